// The moire rings and metaballs in four quadrants under the goodbye scroller.
#pragma once

#include <cstdint>
#include <span>

#include "humdrome/blob_scroller.h"
#include "humdrome/glyph_scroller.h"
#include "platform/dim_array.h"

namespace humdrome {

inline constexpr int32_t QUADRANT_WIDTH = 160;
inline constexpr int32_t QUADRANT_HEIGHT = 100;
inline constexpr int32_t RING_PERIOD = 6;
inline constexpr float RING_Y_SCALE = 1.2f;
inline constexpr int32_t RING_COLOUR_BASE = 240;
inline constexpr int32_t METABALL_RADIUS = 48;
inline constexpr int32_t METABALL_DIVISOR = 32;
inline constexpr int32_t METABALL_CAP = 159;
inline constexpr int32_t GLYPH_COLOUR = 159;
inline constexpr int32_t FADE_TARGET = -4;
inline constexpr int32_t FADE_DIVISOR = 12;
inline constexpr float GOODBYE_FRAME_TIME = 0.05f;
inline constexpr int MOVING_BLOB_COUNT = 6;

extern const char* const GOODBYE_TEXT;

// Everything the scene allocates and keeps while it runs.
struct GoodbyeRings {
  GlyphScroller glyphs;
  pc::DimArray<int16_t> paletteRed, paletteGreen, paletteBlue;  // currentPalette
  pc::DimArray<BlobState> movingBlobs;
  pc::DimArray<uint16_t> screenBuffer;
  pc::DimArray2<int16_t> ringTable;  // (dx, dy)
  pc::DimArray2<int16_t> metaField;  // (dx, dy)
  int32_t frameCount = 0;
  int32_t scrollPos = 0;
  float startTime = 0;

  std::span<uint8_t> Image() { return screenBuffer.BytesFrom(0); }
};

void GoodbyeRingsScene();

// The steps of the scene, for a test to drive one at a time.
void FillRingTable(pc::DimArray2<int16_t>& ringTable);
void FillMetaField(pc::DimArray2<int16_t>& metaField);
// One step of the palette toward FADE_TARGET.
int16_t FadeLevel(int16_t level);
void StartGoodbyeRings(GoodbyeRings& scene);
// Frame steps 1 to 6: speeds, blobs, rings, metaballs, text.
void ComposeGoodbyeFrame(GoodbyeRings& scene);
// Frame steps 7 to 10: pacing, retrace, fade, copy.  True when it faded.
bool ShowGoodbyeFrame(GoodbyeRings& scene);

}  // namespace humdrome
