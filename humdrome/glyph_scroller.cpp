// Glyph columns captured from the screen font, and the bulging scroller.
#include "humdrome/glyph_scroller.h"

#include <cmath>
#include <string>

#include "platform/pc.h"

namespace humdrome {

namespace {

// Turns the terminal copy back on however the capture is left, also when
// the Esc trap jumps out of it: the closing lines must reach the terminal.
struct EchoOffWhileCapturing {
  EchoOffWhileCapturing() { pc::SetTextEcho(false); }
  ~EchoOffWhileCapturing() { pc::SetTextEcho(true); }
  EchoOffWhileCapturing(const EchoOffWhileCapturing&) = delete;
  EchoOffWhileCapturing& operator=(const EchoOffWhileCapturing&) = delete;
};

}  // namespace

void CaptureGlyphs(GlyphScroller& scroller, GlyphColourRule rule) {
  const size_t characters = scroller.scrollLines[0].size() + scroller.scrollLines[1].size();
  if (characters > static_cast<size_t>(GLYPH_TABLE_CHARACTERS)) {
    // The table has room for 512 characters; a longer text is refused before
    // anything is printed rather than cut or written past the table.
    pc::ErrorStop("Scroll text too long: " + std::to_string(characters) +
                  " characters, at most " + std::to_string(GLYPH_TABLE_CHARACTERS));
  }

  // The capture prints hundreds of single characters into an invisible cell
  // only to read their pixels back: keep them out of the terminal copy.
  const EchoOffWhileCapturing echoOff;
  int32_t column = 0;
  scroller.glyphCount = 0;
  for (const std::string& text : scroller.scrollLines) {
    for (const char ch : text) {
      if (rule == GlyphColourRule::kRunning) {
        scroller.textColour = pc::Add16(scroller.textColour, 8 * scroller.colourStep);
        if (scroller.textColour > 224 || scroller.textColour < 32)
          scroller.colourStep = static_cast<int16_t>(-scroller.colourStep);
        pc::SetTextColour(scroller.textColour);
      }
      pc::Locate(1, 1);
      pc::PrintText(std::string(1, ch), true);
      for (int x = 0; x <= 7; ++x) {
        scroller.glyphCount = pc::Add16(scroller.glyphCount, 1);
        for (int y = 0; y <= 7; ++y)
          scroller.glyphColumns(column, y) = static_cast<int16_t>(pc::ReadPixel(x, y));
        ++column;
      }
    }
  }
}

int32_t BulgeHeight(int32_t k) {
  return pc::ToInt32(30.0L * sinl(static_cast<long double>(k) / 100.0L) + 10.0L);
}

void DrawBulgeScroller(const GlyphScroller& scroller, int32_t f, std::span<uint8_t> image) {
  const int32_t scrollPos = 2 * f;
  if (scroller.glyphCount - 160 <= scrollPos) return;
  // The lowest write lies at byte 60 x 640 + 318 + 324 + 40 x 640 < 64,004.
  if (image.size() < 4 + static_cast<size_t>(pc::kScreenBytes)) pc::ErrorStop(pc::kSubscriptOutOfRange);
  uint8_t* const bytes = image.data();
  for (int32_t k = 0; k <= 318; k += 2) {
    const int32_t h = BulgeHeight(k);
    const int32_t g = k / 2 + scrollPos;
    int32_t row = 0;
    int32_t acc = -4;
    int16_t c = scroller.glyphColumns(g, 0);
    int32_t position = (50 - h / 2) * 640 + k + 324;
    for (int32_t n = 0; n <= h; ++n) {
      acc += 8;
      if (acc > h) {
        acc -= h;
        if (row < 7) ++row;
        c = scroller.glyphColumns(g, row);
      }
      if (c != 0) bytes[position] = static_cast<uint8_t>(c);
      position += 640;
    }
  }
}

}  // namespace humdrome
