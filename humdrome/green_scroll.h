// The strip scroll: two full-screen pictures slide across the screen column
// by column under a grey ramp, then the palette fades to the loaded colours
// in two halves, toward white, and goes black.  It draws straight onto the
// screen and reads no key.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace humdrome {

// 0.05 in single precision, used widened: 20 frames a second.
inline constexpr double STRIP_FRAME_TIME = static_cast<double>(0.05f);
inline constexpr int16_t STRIP_FADE_DIVISOR = 12;
inline constexpr int16_t WHITE_FADE_DIVISOR = 8;
inline constexpr int STRIP_COLUMNS = 320;
inline constexpr int STRIP_BLOCK_WORDS = 102;  // an ImageBlock 1 x 200

// Levels red, green, blue of entries 0 to 255.
struct PaletteLevels {
  pc::DimArray<int16_t> red, green, blue;
  void Allocate() {
    red.Allocate(0, 255);
    green.Allocate(0, 255);
    blue.Allocate(0, 255);
  }
};

struct GreenScroll {
  pc::DimArray<uint16_t> stripImage1;  // 0 to 32766
  pc::DimArray<uint16_t> stripImage2;
  pc::DimArray<int16_t> paletteWords;  // 0 to 768
  PaletteLevels targetPalette;
  PaletteLevels currentPalette;
};

// One fade step of a level: the rounded divisor-th of its distance.
int16_t FadeLevel(int16_t level, int16_t target, int16_t divisor);

// Frame `frame` of the slide in / the slide across, drawn on the screen.
void DrawSlideInFrame(GreenScroll& scene, int frame);
void DrawSlideAcrossFrame(GreenScroll& scene, int frame);

void GreenScrollScene();

}  // namespace humdrome
