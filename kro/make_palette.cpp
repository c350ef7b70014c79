// Writes "kro.pal", the walker's palette: a memory-image file of 768 16-bit
// words, red, green and blue levels (0..63) of colours 0 to 255.
//
// The picture shades by walking a ramp of 16 entries down from its top, one
// entry every eight ray steps, and turns black past its bottom; so each ramp
// 16k..16k+15 runs from dark to bright.  Entry 20 (inside the wall ramp) is
// the sky: the wall ramp passes through the dusk blue there, so far walls
// melt into the sky before they fade out.  Entries 20..29 and 51..63 also
// colour the title's gradients, and 25 the speed questions.
//
// Usage: kro_make_palette <output file>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace {

struct Rgb {
  double r, g, b;
};

std::array<Rgb, 256> palette{};

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A ramp 16k..16k+15 from a dim shade of `top` up to `top`; the curve keeps
// the near entries apart enough to show depth and the far ones dim.
void Ramp(int k, Rgb top, Rgb darkTint) {
  for (int j = 0; j < 16; ++j) {
    const double t = j / 15.0;
    const double light = 0.20 + 0.80 * std::pow(t, 1.15);
    const Rgb lit{top.r * light, top.g * light, top.b * light};
    // The dark end leans toward the tint (the night), the bright end is pure.
    palette[16 * k + j] = Mix(darkTint, lit, 0.6 + 0.4 * t);
  }
}

// Walls: night greys up to the sky at 20, then a warm stone that stands
// apart from the sky's blue.
void WallRamp() {
  const Rgb night{3, 3, 7};
  const Rgb dusk{9, 10, 17};
  const Rgb sky{13, 20, 37};
  const Rgb darkStone{21, 21, 24};
  const Rgb stone{50, 48, 45};
  for (int j = 0; j <= 3; ++j) palette[16 + j] = Mix(night, dusk, j / 3.0);
  palette[20] = sky;
  for (int j = 5; j < 16; ++j) palette[16 + j] = Mix(darkStone, stone, std::pow((j - 5) / 10.0, 0.9));
}

// A ramp through key colours (entry within the ramp, colour), each segment
// mixed linearly, the dark end leaning toward the tint as in Ramp.
void KeyedRamp(int k, const std::array<std::pair<int, Rgb>, 4>& keys, Rgb darkTint) {
  for (int j = 0; j < 16; ++j) {
    size_t s = 0;
    while (s + 2 < keys.size() && j > keys[s + 1].first) ++s;
    const double t = double(j - keys[s].first) / (keys[s + 1].first - keys[s].first);
    palette[16 * k + j] = Mix(darkTint, Mix(keys[s].second, keys[s + 1].second, t), 0.6 + 0.4 * j / 15.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
    return 2;
  }
  const Rgb dusk{3, 4, 10};
  for (int j = 1; j < 16; ++j) palette[j] = {j * 2.0, j * 2.0, j * 2.2};  // unused greys
  palette[0] = {0, 0, 0};
  WallRamp();                                 // 16..31: walls, stone floors, sky at 20
  Ramp(2, {60, 47, 26}, dusk);                // 32..47: sandstone tiles (45: slab tops)
  Ramp(3, {24, 52, 22}, dusk);                // 48..63: grass
  Ramp(4, {58, 22, 18}, dusk);                // 64..79: red brick
  Ramp(5, {18, 46, 52}, dusk);                // 80..95: (unused) water
  Ramp(6, {58, 34, 12}, dusk);                // 96..111: copper rims (110)
  // 112..127: pale sandstone, cream at 127 over a warmer 124 for the low
  // blocks; at every distance it stays warm, apart from the grey walls.
  KeyedRamp(7, {{{0, {8, 6, 4}}, {6, {30, 24, 15}}, {12, {54, 46, 31}}, {15, {63, 61, 50}}}}, dusk);
  for (int i = 128; i < 256; ++i) palette[i] = palette[i - 128];

  std::vector<uint8_t> words;
  words.reserve(1536);
  for (const Rgb& c : palette) {
    for (double level : {c.r, c.g, c.b}) {
      const int v = std::clamp(static_cast<int>(std::lround(level)), 0, 63);
      words.push_back(static_cast<uint8_t>(v));
      words.push_back(0);
    }
  }
  const std::vector<uint8_t> file = pc::MakeMemoryImage(words);
  if (!pc::WriteWholeFile(argv[1], file)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
