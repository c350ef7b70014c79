// Texts turned into columns of glyph pixels, and the scroller that draws them
// through a band whose height swells and shrinks along the width.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/dim_array.h"

namespace humdrome {

inline constexpr int GLYPH_TABLE_COLUMNS = 4096;                    // 512 characters
inline constexpr int GLYPH_TABLE_CHARACTERS = GLYPH_TABLE_COLUMNS / 8;

// How the capture colours the characters: one foreground colour the scene
// set before the capture, or the running colour that climbs and falls by 8.
enum class GlyphColourRule { kFixed, kRunning };

struct GlyphScroller {
  std::array<std::string, 2> scrollLines;
  // (column, row): a character's eight columns, each of its eight rows; the
  // colour index of the pixel, 0 for the background.
  pc::DimArray2<int16_t> glyphColumns;
  int16_t glyphCount = 0;
  int16_t textColour = 32;
  int16_t colourStep = 1;

  // Zero-filled room for 512 characters.
  void Allocate() { glyphColumns.Allocate(0, GLYPH_TABLE_COLUMNS - 1, 0, 7); }
  void Release() {
    glyphColumns.Release();
    scrollLines = {};
  }
};

// Prints each character of both texts into the top-left text cell of the
// 256-colour screen and reads the cell back, eight columns a character.
void CaptureGlyphs(GlyphScroller& scroller, GlyphColourRule rule);

// The band's height at an even screen column k (9 to 40).
int32_t BulgeHeight(int32_t k);

// Draws the glyph columns in view in frame f into a 320 x 200 ImageBlock
// (header included, pixel (x, y) at byte 4 + 320 y + x).  Colour 0 of a
// glyph leaves the picture's pixel as it was.
void DrawBulgeScroller(const GlyphScroller& scroller, int32_t f, std::span<uint8_t> image);

}  // namespace humdrome
