// Start-up of the glow blobs: placing, palette and the glow sprite.
#include <cmath>
#include <cstdlib>

#include "globbet/globbet.h"

namespace globbet {

void PlaceBlobs(Globbet& globbet) {
  for (int i = 1; i <= BLOB_COUNT; ++i) {
    Blob& blob = globbet.blobs(i);
    blob.x = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 298);
    blob.y = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 166);
    blob.heading = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 360);
    blob.turn = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 2);
  }
}

// A ramp of blues from black (colours 1 and 2) to level 62 (colour 255);
// colour 0 keeps the mode's black.
void WriteBluePalette() {
  for (int i = 1; i <= 255; ++i) {
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, 0);
    pc::OutPort(pc::kDacDataPort, 0);
    pc::OutPort(pc::kDacDataPort,
                static_cast<uint8_t>(pc::ToInt16(static_cast<long double>(i) / BLUE_RAMP_DIVISOR)));
  }
}

// Values above 255 are kept: where glows overlap, the drawing saturates them,
// so the core of every blob stays at the brightest blue.
void BuildBlobSprite(Globbet& globbet) {
  for (int u = 0; u <= SPRITE_SIZE - 1; ++u) {
    for (int v = 0; v <= SPRITE_SIZE - 1; ++v) {
      const int16_t du = static_cast<int16_t>(std::abs(u - 16));
      const int16_t dv = static_cast<int16_t>(std::abs(v - 16));
      int16_t value;
      if (du == 0 && dv == 0) {
        value = 255;
      } else {
        const float d =
            static_cast<float>(sqrtl(static_cast<long double>(pc::Add16(pc::Mul16(du, du), pc::Mul16(dv, dv)))));
        value = pc::ToInt16(static_cast<long double>(GLOW_PEAK) / d -
                            static_cast<long double>(d) * GLOW_FALLOFF);
      }
      if (value < GLOW_FLOOR) value = 0;
      // The pattern stands in the top-left corner until the first frame.
      pc::SetPixel(u, v, value);
      globbet.blobSprite(u, v) = value;
    }
  }
}

void StartBlobs(Globbet& globbet) {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::RandomizeFromClock();
  PlaceBlobs(globbet);
  globbet.screenImage.Allocate(0, SCREEN_IMAGE_LAST_WORD);
  WriteBluePalette();
  BuildBlobSprite(globbet);
  globbet.startTime = pc::Timer();
}

}  // namespace globbet
