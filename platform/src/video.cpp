// The display services: modes, pixels, lines, boxes, image blocks, the DAC
// and CRTC ports, the retrace bit, and the conversion of the screen into what
// a person sees.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/video.h"

namespace pc {

namespace {

bool HasPixels(const Machine& m) { return m.video.width > 0; }

void Plot(Machine& m, int x, int y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < m.video.width && y < m.video.height) {
    m.video.pixels[static_cast<size_t>(y) * m.video.width + x] = colour;
  }
}

uint8_t PixelColour(const Machine& m, int colour) {
  if (m.video.mode == ScreenMode::kMono640x200) return static_cast<uint8_t>(colour & 1);
  if (m.video.mode == ScreenMode::kColour640x480) return static_cast<uint8_t>(colour & 15);
  return static_cast<uint8_t>(colour);
}

// The text-mode colours (attribute palette), 0xRRGGBB.
constexpr uint32_t kTextColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

uint32_t DacColour(const std::array<uint8_t, 768>& levels, int i) {
  auto level8 = [](uint8_t v) -> uint32_t { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return 0xFF000000u | (level8(levels[i * 3]) << 16) | (level8(levels[i * 3 + 1]) << 8) |
         level8(levels[i * 3 + 2]);
}

}  // namespace

void SetScreenMode(ScreenMode mode) {
  Machine& m = ServiceMachine();
  m.EchoLineBreak();
  m.SetMode(mode);
  m.backend.Service();
}

void SetTextWidth(int columns) {
  Machine& m = ServiceMachine();
  if (columns != 40 && columns != 80) ErrorStop(kIllegalFunctionCall);
  if (m.video.mode == ScreenMode::kText) {
    m.video.textColumns = columns;
    m.SetMode(ScreenMode::kText);  // setting the width clears the text screen
  } else if (m.video.mode == ScreenMode::kGraphics256 && columns != 40) {
    ErrorStop(kIllegalFunctionCall);
  }
}

ScreenMode CurrentScreenMode() { return CurrentMachine().video.mode; }

void SetPixel(int x, int y, int colour) {
  Machine& m = ServiceMachine();
  ++m.pace.screenChanges;
  Plot(m, x, y, PixelColour(m, colour));
}

int ReadPixel(int x, int y) {
  Machine& m = ServiceMachine();
  if (x < 0 || y < 0 || x >= m.video.width || y >= m.video.height) return -1;
  return m.video.pixels[static_cast<size_t>(y) * m.video.width + x];
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Machine& m = ServiceMachine();
  ++m.pace.screenChanges;
  if (!HasPixels(m)) return;
  const uint8_t c = PixelColour(m, colour);
  if (y1 == y2) {
    if (y1 < 0 || y1 >= m.video.height) return;
    const int a = std::max(std::min(x1, x2), 0), b = std::min(std::max(x1, x2), m.video.width - 1);
    if (a <= b) std::memset(&m.video.pixels[static_cast<size_t>(y1) * m.video.width + a], c, b - a + 1);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= m.video.width) return;
    const int a = std::max(std::min(y1, y2), 0), b = std::min(std::max(y1, y2), m.video.height - 1);
    for (int y = a; y <= b; ++y) m.video.pixels[static_cast<size_t>(y) * m.video.width + x1] = c;
    return;
  }
  // Bresenham from the first point; pixels off the screen are skipped.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy, x = x1, y = y1;
  for (;;) {
    Plot(m, x, y, c);
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  Machine& m = ServiceMachine();
  ++m.pace.screenChanges;
  if (!HasPixels(m)) return;
  const uint8_t c = PixelColour(m, colour);
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), m.video.width - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), m.video.height - 1);
  if (left > right) return;
  const size_t width = static_cast<size_t>(right - left + 1);
  uint8_t* p = &m.video.pixels[static_cast<size_t>(top) * m.video.width + left];
  for (int y = top; y <= bottom; ++y, p += m.video.width) {
    if (width <= 8) {
      // Narrow strips are the common case of a strip caster: a call to
      // memset per row would cost more than the bytes.
      for (size_t i = 0; i < width; ++i) p[i] = c;
    } else {
      std::memset(p, c, width);
    }
  }
}

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void ClearScreen() {
  Machine& m = ServiceMachine();
  std::fill(m.video.pixels.begin(), m.video.pixels.end(), 0);
  std::fill(m.video.textChars.begin(), m.video.textChars.end(), ' ');
  std::fill(m.video.textAttrs.begin(), m.video.textAttrs.end(), 7);
  m.text.row = 1;
  m.text.column = 1;
  ++m.pace.screenChanges;
  m.EchoLineBreak();
  m.backend.Service();
}

void CaptureImageBlock(int x1, int y1, int x2, int y2, std::span<uint8_t> block) {
  Machine& m = ServiceMachine();
  if (m.video.mode != ScreenMode::kGraphics256) ErrorStop(kIllegalFunctionCall);
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left < 0 || top < 0 || right >= m.video.width || bottom >= m.video.height) ErrorStop(kIllegalFunctionCall);
  const int w = right - left + 1, h = bottom - top + 1;
  if (block.size() < 4 + static_cast<size_t>(w) * h) ErrorStop(kIllegalFunctionCall);
  const uint16_t bits = static_cast<uint16_t>(w * 8);
  block[0] = static_cast<uint8_t>(bits & 0xFF);
  block[1] = static_cast<uint8_t>(bits >> 8);
  block[2] = static_cast<uint8_t>(h & 0xFF);
  block[3] = static_cast<uint8_t>(h >> 8);
  for (int y = 0; y < h; ++y) {
    std::memcpy(&block[4 + static_cast<size_t>(y) * w],
                &m.video.pixels[static_cast<size_t>(top + y) * m.video.width + left], w);
  }
}

void DrawImageBlock(int x, int y, std::span<const uint8_t> block) {
  Machine& m = ServiceMachine();
  m.backend.Before(Counter::kPut);
  if (m.video.mode != ScreenMode::kGraphics256 || block.size() < 4) ErrorStop(kIllegalFunctionCall);
  const int w = (block[0] | (block[1] << 8)) / 8;
  const int h = block[2] | (block[3] << 8);
  if (w > 0 && h > 0) {
    if (x < 0 || y < 0 || x + w > m.video.width || y + h > m.video.height) ErrorStop(kIllegalFunctionCall);
    if (block.size() < 4 + static_cast<size_t>(w) * h) ErrorStop(kIllegalFunctionCall);
    if (x == 0 && w == m.video.width) {
      std::memcpy(&m.video.pixels[static_cast<size_t>(y) * m.video.width], &block[4], static_cast<size_t>(w) * h);
    } else {
      for (int row = 0; row < h; ++row) {
        std::memcpy(&m.video.pixels[static_cast<size_t>(y + row) * m.video.width + x],
                    &block[4 + static_cast<size_t>(row) * w], w);
      }
    }
    ++m.pace.screenChanges;
    // Virtual time: 1 ms for a whole screen's worth of pixels.
    m.backend.Tick(static_cast<int64_t>(w) * h * 1000000 / kScreenBytes);
  }
  m.backend.Service();
  m.backend.After(Counter::kPut);
}

std::span<uint8_t> VideoMemory() {
  Machine& m = CurrentMachine();
  if (m.video.mode != ScreenMode::kGraphics256) return {};
  return {m.video.pixels.data(), m.video.pixels.size()};
}

void SetPaletteEntry(int index, int32_t value) {
  Machine& m = ServiceMachine();
  if (index < 0 || index > 255) ErrorStop(kIllegalFunctionCall);
  m.dac.levels[index * 3 + 0] = static_cast<uint8_t>(value & 0x3F);
  m.dac.levels[index * 3 + 1] = static_cast<uint8_t>((value >> 8) & 0x3F);
  m.dac.levels[index * 3 + 2] = static_cast<uint8_t>((value >> 16) & 0x3F);
  ++m.pace.screenChanges;
}

// ---------------------------------------------------------------- ports

void OutPort(uint16_t port, uint8_t value) {
  Machine& m = ServiceMachine();
  switch (port) {
    case kDacWriteIndexPort:
      m.dac.writeIndex = value;
      m.dac.component = 0;
      break;
    case kDacDataPort:
      m.dac.levels[m.dac.writeIndex * 3 + m.dac.component] = value & 0x3F;
      ++m.pace.screenChanges;
      if (++m.dac.component == 3) {
        m.dac.component = 0;
        m.dac.writeIndex = static_cast<uint8_t>(m.dac.writeIndex + 1);
      }
      break;
    case kCrtcIndexPort:
      m.video.crtcIndex = value;
      break;
    case kCrtcDataPort:
      if (m.video.crtcIndex == kCrtcMaxScanLine) m.video.maxScanLine = value;
      ++m.pace.screenChanges;
      break;
    default:
      break;
  }
}

uint8_t InPort(uint16_t port) {
  Machine& m = ServiceMachine();
  switch (port) {
    case kInputStatusPort:
      ++m.pace.waits;  // a program that reads the retrace bit paces itself by it
      m.backend.Service();
      m.backend.Tick(1000);
      return m.InRetrace(m.backend.Now()) ? kRetraceBit : 0;
    case kKeyboardDataPort: {
      m.backend.BeforeKeyRead();
      m.backend.Before(Counter::kPort60);
      m.backend.Service();
      m.backend.Tick(1000);
      m.CheckTrap();
      const uint8_t v = m.keyboard.port60;
      if (m.keyboard.breakPending) {
        m.keyboard.port60 = m.keyboard.pendingBreak;
        m.keyboard.breakPending = false;
      }
      m.backend.After(Counter::kPort60);
      return v;
    }
    default:
      return port == kDacDataPort ? 0 : 0xFF;
  }
}

void WaitRetraceSet() {
  Machine& m = ServiceMachine();
  ++m.pace.waits;
  m.backend.Before(Counter::kRetrace);
  m.backend.Service();
  const int64_t t = m.backend.Now();
  if (!m.InRetrace(t)) m.backend.WaitUntil(m.NextRetraceStart(t));
  m.CheckTrap();
  m.backend.After(Counter::kRetrace);
}

void WaitRetraceClear() {
  Machine& m = ServiceMachine();
  ++m.pace.waits;
  m.backend.Before(Counter::kRetrace);
  m.backend.Service();
  const int64_t t = m.backend.Now();
  if (m.InRetrace(t)) m.backend.WaitUntil(m.RetraceEnd(t));
  m.CheckTrap();
  m.backend.After(Counter::kRetrace);
}

// ---------------------------------------------------------------- display

void RenderDisplay(const Machine& m, DisplayImage& out) {
  const VideoState& v = m.video;
  if (v.mode == ScreenMode::kText) {
    out.width = v.textColumns * 8;
    out.height = v.textRows * 16;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int row = 0; row < v.textRows; ++row) {
      for (int col = 0; col < v.textColumns; ++col) {
        const size_t at = static_cast<size_t>(row) * v.textColumns + col;
        const auto& glyph = Glyph(v.textChars[at]);
        const uint32_t fg = 0xFF000000u | kTextColours[v.textAttrs[at] & 15];
        for (int gy = 0; gy < 16; ++gy) {
          uint32_t* p = &out.pixels[static_cast<size_t>(row * 16 + gy) * out.width + col * 8];
          const uint8_t bits = glyph[gy / 2];
          for (int gx = 0; gx < 8; ++gx) p[gx] = (bits & (0x80 >> gx)) ? fg : 0xFF000000u;
        }
      }
    }
    return;
  }
  uint32_t palette[256];
  if (v.mode == ScreenMode::kMono640x200) {
    palette[0] = 0xFF000000u;
    palette[1] = DacColour(m.dac.levels, 15);
  } else {
    for (int i = 0; i < 256; ++i) palette[i] = DacColour(m.dac.levels, i);
  }
  // The CRT shows 400 scan lines in the 200-line modes (480 in mode 12); each
  // pixel row takes maxScanLine + 1 of them, doubled once more in 13h's
  // double scan.  Rows past video memory show black.
  const int scanLines = v.mode == ScreenMode::kColour640x480 ? 480 : 400;
  int linesPerRow = (v.maxScanLine & 0x1F) + 1;
  if (v.mode == ScreenMode::kMono640x200) linesPerRow = 2;
  const int rows = std::max(1, scanLines / linesPerRow);
  out.width = v.width;
  out.height = std::min(rows, scanLines);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  uint32_t* dst = out.pixels.data();
  for (int row = 0; row < out.height; ++row, dst += out.width) {
    if (row >= v.height) {
      std::fill(dst, dst + out.width, 0xFF000000u);
      continue;
    }
    const uint8_t* src = &v.pixels[static_cast<size_t>(row) * v.width];
    // Eight indices a load: this loop is the whole cost of a presentation.
    int x = 0;
    for (; x + 8 <= v.width; x += 8) {
      uint64_t w;
      std::memcpy(&w, src + x, 8);
      dst[x + 0] = palette[w & 0xFF];
      dst[x + 1] = palette[(w >> 8) & 0xFF];
      dst[x + 2] = palette[(w >> 16) & 0xFF];
      dst[x + 3] = palette[(w >> 24) & 0xFF];
      dst[x + 4] = palette[(w >> 32) & 0xFF];
      dst[x + 5] = palette[(w >> 40) & 0xFF];
      dst[x + 6] = palette[(w >> 48) & 0xFF];
      dst[x + 7] = palette[w >> 56];
    }
    for (; x < v.width; ++x) dst[x] = palette[src[x]];
  }
}

}  // namespace pc
