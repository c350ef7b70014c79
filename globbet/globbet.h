// globbet: fifteen glow blobs wandering along circles, each one the same
// precomputed glow sprite added into an off-screen frame with saturation.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace globbet {

inline constexpr int BLOB_COUNT = 15;
inline constexpr int SPRITE_SIZE = 33;
inline constexpr int GLOW_PEAK = 5100;
inline constexpr int GLOW_FALLOFF = 20;
inline constexpr int GLOW_FLOOR = 3;
inline constexpr int BLOB_STEP = 2;
inline constexpr float BLUE_RAMP_DIVISOR = 4.1f;
inline constexpr float PI_APPROX = 3.1415f;

// The frame image: header words 2560 (bits a row) and 200 (rows), then the
// 64,000 pixel bytes; pixel (c, r) is byte 4 + 320 r + c.
inline constexpr long SCREEN_IMAGE_LAST_WORD = 32001;
inline constexpr long FIRST_PIXEL_WORD = 2;

struct Blob {
  int16_t x = 0;        // the sprite's top-left pixel
  int16_t y = 0;
  int16_t heading = 0;  // whole degrees, never reduced to 0..359
  int16_t turn = 0;     // degrees added to heading each frame
};

// The program's module-level data.
struct Globbet {
  pc::DimArray<Blob> blobs{0, BLOB_COUNT};  // element 0 is never used
  pc::DimArray2<int16_t> blobSprite{0, SPRITE_SIZE - 1, 0, SPRITE_SIZE - 1};  // (u, v)
  pc::DimArray<uint16_t> screenImage;  // allocated at start-up
  // Counted in 32 bits: a 16-bit count would wrap after some eight minutes
  // and make the printed rate nonsense.
  int32_t frameCount = 0;
  float startTime = 0.0f;
  int16_t framesPerSecond = 0;
};

// The program's entry.
void BlobMain();

// Start-up, in its order: graphics mode, reseed, blobs placed, frame image
// allocated, blue palette, sprite built (and shown in the top-left corner),
// the clock noted.
void StartBlobs(Globbet& globbet);
void PlaceBlobs(Globbet& globbet);
void WriteBluePalette();
void BuildBlobSprite(Globbet& globbet);

// One blob's step: heading, turn, position.
void MoveBlob(Blob& blob);

// Adds `sprite` into the frame image with its (0, 0) at pixel (x, y),
// saturating at 255.  Sprite rows run on across the image's edges; bytes that
// would fall outside the 64,000 pixel bytes are left alone.
void DrawBlob(Globbet& globbet, const int16_t& x, const int16_t& y,
              const pc::DimArray2<int16_t>& sprite);

// The frame loop, split where a test or a timing needs to hold it:
// ComposeFrame clears the image, moves and draws every blob and writes the
// header; ShowFrame waits for the retrace, copies the image to the screen,
// counts the frame and reads a key, returning true (the loop ends) when one
// was pressed; without a key it lets the retrace that showed the frame run
// out.
void ComposeFrame(Globbet& globbet);
bool ShowFrame(Globbet& globbet);

// After the loop: the rate over the last picture, in colour 255.
void ReportFrameRate(Globbet& globbet);

}  // namespace globbet
