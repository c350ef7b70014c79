// Writes the intro's twelve data files into the current directory: the six
// title pictures, the two strip pictures and their palette, the recorded
// path of the dots and the figure of the dot morph.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "humdrome/coord_figure.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace humdrome {
namespace {

constexpr int TITLE_W = 205, TITLE_H = 50;
constexpr int SCREEN_W = 320, SCREEN_H = 200;
constexpr int PATH_POINTS = 1000;
constexpr double TWO_PI = 6.283185307179586;

void PutWord(std::vector<uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

bool WriteImage(const char* name, const std::vector<uint8_t>& data) {
  const std::vector<uint8_t> file = pc::MakeMemoryImage(data);
  if (pc::WriteWholeFile(name, file)) return true;
  std::fprintf(stderr, "make_intro_data: cannot write %s\n", name);
  return false;
}

// A coverage map of a text in the 8 x 8 font, each font pixel sx wide and sy
// tall, centred in a w x h picture.
std::vector<float> TextCoverage(const std::string& text, int sx, int sy, int w, int h) {
  std::vector<float> cover(static_cast<size_t>(w) * h, 0.0f);
  const int textW = static_cast<int>(text.size()) * 8 * sx;
  const int left = (w - textW) / 2, top = (h - 8 * sy) / 2;
  for (size_t n = 0; n < text.size(); ++n) {
    const auto& glyph = pc::Glyph(static_cast<uint8_t>(text[n]));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        if (!(glyph[row] & (0x80 >> col))) continue;
        for (int dy = 0; dy < sy; ++dy)
          for (int dx = 0; dx < sx; ++dx) {
            const int x = left + (static_cast<int>(n) * 8 + col) * sx + dx;
            const int y = top + row * sy + dy;
            if (x >= 0 && x < w && y >= 0 && y < h) cover[static_cast<size_t>(y) * w + x] = 1.0f;
          }
      }
  }
  return cover;
}

// Thickens the strokes by a pixel up and down, and sideways by `across`
// (0 for narrow letters, whose gaps would close), so the letters carry more
// of the fire's heat.
std::vector<float> Dilate(const std::vector<float>& in, int w, int h, int across) {
  std::vector<float> out(in.size(), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0.0f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -across; dx <= across; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && xx < w && yy >= 0 && yy < h) v = std::max(v, in[static_cast<size_t>(yy) * w + xx]);
        }
      out[static_cast<size_t>(y) * w + x] = v;
    }
  return out;
}

// A small box blur: softens the square steps of the enlarged font.
std::vector<float> Blur(const std::vector<float>& in, int w, int h, int radius) {
  std::vector<float> out(in.size(), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum = 0.0f;
      int count = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          const int xx = x + dx, yy = y + dy;
          ++count;
          if (xx >= 0 && xx < w && yy >= 0 && yy < h) sum += in[static_cast<size_t>(yy) * w + xx];
        }
      out[static_cast<size_t>(y) * w + x] = sum / static_cast<float>(count);
    }
  return out;
}

// A title picture: bright letters (colour indices up to 255, lighter at the
// top of each letter) inside a faint glow, so the fire shows them well under
// any of the ramps.
std::vector<uint8_t> TitlePicture(const std::string& text, int sx, int sy) {
  const std::vector<float> letters =
      Blur(Dilate(TextCoverage(text, sx, sy, TITLE_W, TITLE_H), TITLE_W, TITLE_H, sx >= 3 ? 1 : 0),
           TITLE_W, TITLE_H, 1);
  const std::vector<float> glow = Blur(letters, TITLE_W, TITLE_H, 3);
  const int top = (TITLE_H - 8 * sy) / 2;
  std::vector<uint8_t> data;
  PutWord(data, TITLE_W * 8);
  PutWord(data, TITLE_H);
  for (int y = 0; y < TITLE_H; ++y)
    for (int x = 0; x < TITLE_W; ++x) {
      const size_t i = static_cast<size_t>(y) * TITLE_W + x;
      const double shade = 1.0 - 0.25 * std::clamp((y - top) / (8.0 * sy), 0.0, 1.0);
      const double body = letters[i] * 255.0 * shade;
      const double halo = glow[i] * 110.0;
      data.push_back(static_cast<uint8_t>(std::lround(std::clamp(std::max(body, halo), 0.0, 255.0))));
    }
  return data;
}

// The strip pictures use the lower half of the palette (0 to 127) for sky
// and the upper half (128 to 255) for everything green, each half dark to
// bright, so that the grey ramp shows them as a fair black-and-white picture.
uint8_t Sky(int level) { return static_cast<uint8_t>(std::clamp(level, 0, 127)); }
uint8_t Green(int level) { return static_cast<uint8_t>(128 + std::clamp(level, 0, 127)); }

// A hash-based value noise, so the pictures need no random source.
double Noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

using Picture = std::vector<uint8_t>;  // SCREEN_W x SCREEN_H, row after row

// Rolling hills under an evening sky with a low sun.
Picture HillsPicture() {
  Picture p(static_cast<size_t>(SCREEN_W) * SCREEN_H);
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      int level = 30 + y * 70 / 120;
      const double sunD = std::hypot(x - 232.0, (y - 70.0) * 1.1);
      if (sunD < 22) level = 127;
      else if (sunD < 40) level = std::max(level, static_cast<int>(127 - (sunD - 22) * 2.5));
      p[static_cast<size_t>(y) * SCREEN_W + x] = Sky(level);
    }
  // Four ridges, the far ones dim, the near ones bright and textured.
  for (int layer = 0; layer < 4; ++layer) {
    const double base = 95 + layer * 28;
    const double amp = 18 - layer * 2;
    for (int x = 0; x < SCREEN_W; ++x) {
      const double top = base - amp * std::sin(x / (38.0 + layer * 9) + layer * 1.7) -
                         6 * std::sin(x / 13.0 + layer);
      for (int y = std::max(0, static_cast<int>(top)); y < SCREEN_H; ++y) {
        const double depth = (y - top) / 60.0;
        int level = 30 + layer * 25 - static_cast<int>(depth * 25) +
                    static_cast<int>(Noise(x / 2, y / 2 + layer * 97) * 12);
        if (y - top < 2) level += 25;  // a lit rim along each ridge
        p[static_cast<size_t>(y) * SCREEN_W + x] = Green(level);
      }
    }
  }
  return p;
}

// The name in tall green letters above a green grid floor, under a sky.
Picture TitleFloorPicture() {
  Picture p(static_cast<size_t>(SCREEN_W) * SCREEN_H);
  const int horizon = 120;
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      uint8_t c;
      if (y < horizon) {
        int level = 20 + y * 90 / horizon;
        if (Noise(x, y) > 0.995) level = 127;  // a few stars
        c = Sky(level);
      } else {
        const double dz = 1.0 / ((y - horizon + 4) / 80.0);  // distance of the row
        const double wx = (x - 160) * dz / 40.0;
        const double fx = wx - std::floor(wx), fz = dz * 1.5 - std::floor(dz * 1.5);
        const bool line = fx < 0.06 || fx > 0.94 || fz < 0.08;
        const int fade = static_cast<int>((y - horizon) * 1.1);
        c = line ? Green(40 + fade) : Green(4 + fade / 5);
      }
      p[static_cast<size_t>(y) * SCREEN_W + x] = c;
    }
  const std::vector<float> text = Blur(TextCoverage("HUMDROME", 4, 7, SCREEN_W, 90), SCREEN_W, 90, 1);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      const float a = text[static_cast<size_t>(y) * SCREEN_W + x];
      if (a <= 0.05f) continue;
      const int level = static_cast<int>((60 + (90 - y) * 0.75) * a);
      p[static_cast<size_t>(y + 18) * SCREEN_W + x] = Green(level);
    }
  return p;
}

// 320 column blocks of 1 x 200, one for each picture column.
std::vector<uint8_t> StripImage(const Picture& p) {
  std::vector<uint8_t> data;
  for (int c = 0; c < SCREEN_W; ++c) {
    PutWord(data, 8);
    PutWord(data, SCREEN_H);
    for (int y = 0; y < SCREEN_H; ++y) data.push_back(p[static_cast<size_t>(y) * SCREEN_W + c]);
  }
  return data;
}

// Red levels of the 256 entries, then green, then blue: the sky dark navy to
// pale cyan (0 to 127), the greens dark to bright lime (128 to 255).
std::vector<uint8_t> PlanarPalette() {
  int levels[3][256];
  for (int i = 0; i < 128; ++i) {
    levels[0][i] = i * 40 / 127;
    levels[1][i] = 6 + i * 52 / 127;
    levels[2][i] = 18 + i * 45 / 127;
    const int j = i;
    levels[0][128 + i] = j * j * 44 / (127 * 127);
    levels[1][128 + i] = 6 + j * 57 / 127;
    levels[2][128 + i] = j * j * 22 / (127 * 127);
  }
  std::vector<uint8_t> data;
  for (auto& plane : levels)
    for (int level : plane) PutWord(data, level);
  return data;
}

// The recorded path: a looping, swinging curve over the whole screen.
void PathTables(std::vector<uint8_t>& xs, std::vector<uint8_t>& ys) {
  for (int n = 0; n < PATH_POINTS; ++n) {
    const double t = TWO_PI * n / PATH_POINTS;
    const double x = 160 + 110 * std::sin(2 * t) + 25 * std::sin(7 * t);
    const double y = 100 + 62 * std::sin(3 * t + 0.7) + 16 * std::cos(5 * t);
    PutWord(xs, static_cast<int>(std::clamp(std::lround(x), 8L, 311L)));
    PutWord(ys, static_cast<int>(std::clamp(std::lround(y), 8L, 191L)));
  }
}

// Every file is written even when one fails; non-zero when any failed.
int WriteIntroData() {
  struct Title {
    const char* file;
    const char* text;
    int sx, sy;
  };
  const Title titles[] = {
      {"Pelmin.bsv", "Pelmin", 4, 5},         {"presents.bsv", "presents", 3, 4},
      {"Humdrome.bsv", "Humdrome", 3, 5},     {"dedicate.bsv", "dedicated to", 2, 4},
      {"inspired.bsv", "inspired by", 2, 4},  {"OneLady.bsv", "One Lady", 3, 5},
  };
  bool ok = true;
  for (const Title& t : titles) ok = WriteImage(t.file, TitlePicture(t.text, t.sx, t.sy)) && ok;
  ok = WriteImage("Green1.bsv", StripImage(HillsPicture())) && ok;
  ok = WriteImage("Green2.bsv", StripImage(TitleFloorPicture())) && ok;
  ok = WriteImage("Palette.bsv", PlanarPalette()) && ok;
  std::vector<uint8_t> xs, ys;
  PathTables(xs, ys);
  ok = WriteImage("MouseX.bsv", xs) && ok;
  ok = WriteImage("MouseY.bsv", ys) && ok;
  std::vector<uint8_t> figure;
  for (int16_t w : MakeCoordFigure()) PutWord(figure, w);
  ok = WriteImage("Coord.bsv", figure) && ok;
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace humdrome

int main() { return humdrome::WriteIntroData(); }
