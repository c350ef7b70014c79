// The dots chasing a recorded path through a full-screen fire, and the wipe
// to black that ends it (and the blob scroller).
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace humdrome {

inline constexpr int DOT_COUNT = 100;
inline constexpr int32_t PATH_LENGTH = 1000;
// The source row lies behind the 320 x 200 image, as the row below it.
inline constexpr int32_t FIRE_SOURCE_ROW = 64004;
inline constexpr int32_t SCREEN_BUFFER_WORDS = 32163;  // 64,326 bytes

struct MouseFire {
  pc::DimArray<int16_t> pathX, pathY;    // 0 to 999
  pc::DimArray<int32_t> dotX, dotY;      // 0 to 99
  pc::DimArray<float> dotVX, dotVY;      // 0 to 99
  pc::DimArray<uint16_t> screenBuffer;   // the image and the source row
  int32_t pathStep = 0;
  int16_t heatCarry = 0;

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(screenBuffer.Data()); }
};

// Start steps: the arrays, the dots' random places (200 draws), the path
// files, the captured screen and the palette.
void StartMouseFire(MouseFire& scene);
void WriteMouseFirePalette();
// The frame steps before the retrace wait.
void FeedMouseFireSource(MouseFire& scene);
void MoveDots(MouseFire& scene, int32_t mx, int32_t my);
void DrawHotSpots(MouseFire& scene);
void FilterMouseFire(MouseFire& scene);

void MouseFireScene();

// One of the wipe's 20 steps, k = 0 to 19, without its retrace wait.
void BlindsWipeStep(int k);
void BlindsWipe();

}  // namespace humdrome
