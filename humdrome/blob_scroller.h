// The wobbling metaballs with trails and mirrored complements under the two
// bulging scroll texts.
#pragma once

#include <cstdint>
#include <span>

#include "humdrome/glyph_scroller.h"
#include "platform/dim_array.h"

namespace humdrome {

// One moving blob: its centre swings along two phases.
struct BlobState {
  int16_t x;
  int16_t y;
  float angA;
  float angB;
  float spdA;
  float spdB;
  int16_t radA;
  int16_t radB;
};
static_assert(sizeof(BlobState) == 24);

// The centre of this frame, then the phases advance.
void MoveBlob(BlobState& blob);

inline constexpr int32_t BLOB_SCENE_FRAMES = 1600;
inline constexpr int32_t BLOB_SCENE_RATE = 25;
inline constexpr int BLOB_COUNT = 4;
inline constexpr int BLOB_JOIN_PERIOD = 314;

extern const char* const BLOB_SCROLL_TEXT_1;
extern const char* const BLOB_SCROLL_TEXT_2;

// Everything the scene allocates and keeps while it runs.
struct BlobScroller {
  GlyphScroller glyphs;
  pc::DimArray<BlobState> metaBlobs;
  int16_t lastBlob = 0;
  pc::DimArray2<int16_t> blobField;  // (x distance, y distance) in cells
  pc::DimArray2<int16_t> waveY;      // (amplitude, cell row)
  pc::DimArray2<int16_t> waveX;      // (amplitude, cell column)
  int16_t waveAmp = 0;
  pc::DimArray<uint16_t> screenBuffer;
  int32_t f = 0;
  float startTime = 0;

  std::span<uint8_t> Image() { return screenBuffer.BytesFrom(0); }
};

void BlobScrollerScene();

// The steps of the scene, for a test to drive one at a time.
void WriteBlobScrollerPalette();
void FillBlobField(pc::DimArray2<int16_t>& blobField);
void FillWaveTables(pc::DimArray2<int16_t>& waveY, pc::DimArray2<int16_t>& waveX);
void StartBlobScroller(BlobScroller& scene);
// Frame steps up to the scroller: reveal, blobs, wobble, field pass, text.
void ComposeBlobScrollerFrame(BlobScroller& scene);
// Pacing, retrace and the copy to the screen.
void ShowBlobScrollerFrame(BlobScroller& scene);

}  // namespace humdrome
