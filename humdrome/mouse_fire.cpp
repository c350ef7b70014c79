// The dots in the fire: their path, the fire's source and filter, and the blinds wipe.
#include "humdrome/mouse_fire.h"

#include <cmath>
#include <string>

namespace humdrome {

namespace {

constexpr int32_t PICTURE_BYTES = 64000;
constexpr int32_t IMAGE_PIXELS = 4;       // header words 2560, 200 come first
constexpr int32_t ROW_BYTES = 320;
constexpr int32_t BELOW_RIGHT = 321;      // the lower-right neighbour, read ahead
constexpr int BLINDS_STEPS = 20;

// Nothing checks the range here, so callers must keep x within 0 to 319 and y within 0 to 199.
uint8_t& Pixel(uint8_t* b, int32_t x, int32_t y) { return b[IMAGE_PIXELS + ROW_BYTES * y + x]; }

}  // namespace

// Heat runs from black to red, then to yellow, then toward white, each range starting with the
// previous channels full. Entry 80 is red 63 with green 32. Only entries 0 to 127 are set, which
// matches the cap on the source heat.
void WriteMouseFirePalette() {
  for (int i = 0; i <= 63; ++i) pc::SetPaletteEntry(i, i);
  for (int i = 0; i <= 31; ++i) pc::SetPaletteEntry(64 + i, 63 + 256 * (2 * i));
  for (int i = 0; i <= 31; ++i) pc::SetPaletteEntry(96 + i, 63 + 256 * 63 + 65536 * (2 * i));
}

void StartMouseFire(MouseFire& scene) {
  scene.pathX.Allocate(0, PATH_LENGTH - 1);
  scene.pathY.Allocate(0, PATH_LENGTH - 1);
  scene.dotX.Allocate(0, DOT_COUNT - 1);
  scene.dotY.Allocate(0, DOT_COUNT - 1);
  scene.dotVX.Allocate(0, DOT_COUNT - 1);
  scene.dotVY.Allocate(0, DOT_COUNT - 1);
  for (int i = 0; i < DOT_COUNT; ++i) {
    // These random positions may lie on the border; MoveDots clamps them before the first drawing.
    scene.dotX(i) = pc::ToInt32(static_cast<long double>(pc::Rnd()) * 319.0L);
    scene.dotY(i) = pc::ToInt32(static_cast<long double>(pc::Rnd()) * 199.0L);
  }
  pc::LoadMemoryImage("MouseX.bsv", scene.pathX.Bytes(), true);
  pc::LoadMemoryImage("MouseY.bsv", scene.pathY.Bytes(), true);
  scene.screenBuffer.Allocate(0, SCREEN_BUFFER_WORDS - 1);
  // The capture also writes the block header that the later DrawImageBlock calls need; the fire
  // steps change only pixels behind it.
  pc::CaptureImageBlock(0, 0, 319, 199, scene.screenBuffer.BytesFrom(0));
  WriteMouseFirePalette();
  scene.pathStep = 0;
  scene.heatCarry = 0;
}

// Each pair of pixels takes a random walk of up to 15 from its own last heat, read at x + 1. Heat
// under 10 is rekindled to between 10 and 40, so the source does not die out.
void FeedMouseFireSource(MouseFire& scene) {
  uint8_t* source = scene.Bytes() + FIRE_SOURCE_ROW;
  for (int32_t x = 1; x <= 319; x += 2) {
    int16_t c = source[x + 1];
    c = pc::ToInt16(static_cast<long double>(c) + static_cast<long double>(pc::Rnd()) * 30.0L - 15.0L);
    if (c < 10) c = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 30.0L + 10.0L);
    if (c > 127) c = 127;
    // The odd pixel is the mean of this pair's heat and the previous one's, which smooths the row:
    // 100 after 60 gives 80, then 100. The carry survives between calls, so the first pair blends
    // with the last of the frame before.
    source[x] = static_cast<uint8_t>((c + scene.heatCarry) / 2);
    source[x + 1] = static_cast<uint8_t>(c);
    scene.heatCarry = c;
  }
}

// Each velocity eases by an eightieth toward the unit direction from the path point to the dot,
// and subtracting it pulls the dot toward the point. From rest at (100, 100) with offsets 30 and
// 40, d is 51, the moves are 0.59 and 0.78, and the dot lands on (99, 99).
void MoveDots(MouseFire& scene, int32_t mx, int32_t my) {
  for (int i = 0; i < DOT_COUNT; ++i) {
    const int32_t dx = pc::Sub32(scene.dotX(i), mx);
    const int32_t dy = pc::Sub32(scene.dotY(i), my);
    const long double ldx = dx, ldy = dy;
    // Adding 1 keeps the divisor above zero when a dot sits exactly on the path point.
    const int16_t d = pc::ToInt16(sqrtl(ldx * ldx + ldy * ldy) + 1.0L);
    scene.dotVX(i) = static_cast<float>(scene.dotVX(i) + (ldx / d - scene.dotVX(i)) / 80.0L);
    scene.dotVY(i) = static_cast<float>(scene.dotVY(i) + (ldy / d - scene.dotVY(i)) / 80.0L);
    scene.dotX(i) = pc::ToInt32(static_cast<long double>(scene.dotX(i)) - scene.dotVX(i) * 80.0L);
    scene.dotY(i) = pc::ToInt32(static_cast<long double>(scene.dotY(i)) - scene.dotVY(i) * 80.0L);
    // The one-pixel margin keeps all four neighbours drawn by DrawHotSpots inside the picture.
    if (scene.dotX(i) < 1) scene.dotX(i) = 1;
    if (scene.dotX(i) > 318) scene.dotX(i) = 318;
    if (scene.dotY(i) < 1) scene.dotY(i) = 1;
    if (scene.dotY(i) > 198) scene.dotY(i) = 198;
  }
}

// The spots are written as heat into the fire's own buffer, so this must come before the filter,
// which spreads them into flames.
void DrawHotSpots(MouseFire& scene) {
  uint8_t* b = scene.Bytes();
  for (int i = 0; i < DOT_COUNT; ++i) {
    const int32_t x = scene.dotX(i), y = scene.dotY(i);
    Pixel(b, x, y) = 95;
    Pixel(b, x, y - 1) = 63;
    Pixel(b, x, y + 1) = 63;
    Pixel(b, x - 1, y) = 63;
    Pixel(b, x + 1, y) = 63;
  }
}

void FilterMouseFire(MouseFire& scene) {
  uint8_t* b = scene.Bytes();
  // Two of the three lower neighbours come from the running values, the
  // third is read ahead; every write lies behind what is still to be read.
  int32_t r1 = 0, r2 = 0;
  // At each pixel r1, r2 and q hold the bytes 319, 320 and 321 ahead: lower left, below and lower
  // right. The last pixel reads index 64324, so the buffer must reach past the picture.
  for (int32_t a = IMAGE_PIXELS; a < IMAGE_PIXELS + PICTURE_BYTES; ++a) {
    const int32_t p = b[a];
    const int32_t q = b[a + BELOW_RIGHT];
    // With 40 here and 80, 90, 100 below, 310 / 4 gives 77, stored as 76, so heat climbs and
    // cools.
    int32_t v = (r1 + p + r2 + q) / 4;
    r1 = r2;
    r2 = q;
    // Zero is left alone, since one less would wrap to 255 in the byte.
    if (v > 0) v = v - 1;
    b[a] = static_cast<uint8_t>(v);
  }
}

void MouseFireScene() {
  MouseFire scene;
  StartMouseFire(scene);
  for (;;) {
    FeedMouseFireSource(scene);
    pc::CheckKeyTrap();
    MoveDots(scene, scene.pathX(scene.pathStep), scene.pathY(scene.pathStep));
    DrawHotSpots(scene);
    pc::CheckKeyTrap();
    FilterMouseFire(scene);
    pc::CheckKeyTrap();
    pc::WaitRetraceSet();
    pc::DrawImageBlock(0, 0, scene.screenBuffer.BytesFrom(0));
    scene.pathStep = scene.pathStep + 1;
    const std::string key = pc::InKey();
    // Testing the step here, before the next pass, keeps the path from being read beyond its last
    // entry.
    if (!key.empty() || scene.pathStep >= PATH_LENGTH) break;
  }
  BlindsWipe();
  scene.pathX.Release();
  scene.pathY.Release();
  scene.dotX.Release();
  scene.dotY.Release();
  scene.dotVX.Release();
  scene.dotVY.Release();
  scene.screenBuffer.Release();
}

void BlindsWipeStep(int k) {
  for (int i = k; i <= 319; i += BLINDS_STEPS) {
    pc::DrawLine(0, i, 319, i, 0);
    pc::DrawLine(i, 0, i, 199, 0);
  }
}

// Steps 0 to 19 together cover each row and column, so the screen ends black after twenty
// retraces.
void BlindsWipe() {
  for (int k = 0; k < BLINDS_STEPS; ++k) {
    pc::WaitRetraceClear();
    pc::WaitRetraceSet();
    BlindsWipeStep(k);
  }
}

}  // namespace humdrome
