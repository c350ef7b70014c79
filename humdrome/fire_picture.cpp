// The fire pictures: the heat map's source, filter and the picture it burns.
#include "humdrome/fire_picture.h"

namespace humdrome {

namespace {

// Animates a heat map and uses it to light a loaded picture. ShowFirePicture keeps heat, source
// row, picture and output in one buffer, and each frame sets the heat ceiling, feeds the source,
// filters the heat and composites before it waits and draws. The ceiling and the carried heat live
// on from frame to frame.
constexpr int32_t FIRE_CELLS = FIRE_W * FIRE_H;  // 10,250
constexpr int32_t FIRE_BUFFER_WORDS = 32001;
constexpr int32_t SOURCE_PAIR_LAST = 205;        // j = 1, 3, ..., 205

}  // namespace

// Between the two ramps, and at frame == fadeIn, the last ceiling is simply returned, so the
// caller must pass it back in. With fadeIn 64 it climbs to 252 and holds; with 1000 frames it
// falls from 254 at frame 746 to 1 at frame 999.
int16_t FireCeiling(int32_t frame, int16_t fadeIn, int16_t frames, int16_t maxHeat) {
  if (frame < fadeIn) maxHeat = pc::Narrow16(4 * frame);
  if (frame > fadeIn && frames - frame < 255) maxHeat = pc::Narrow16(frames - frame);
  return maxHeat;
}

void FeedFireSource(FirePicture& fire) {
  uint8_t* b = fire.Bytes();
  for (int32_t j = 1; j <= SOURCE_PAIR_LAST; j += 2) {
    // The byte about to become the first of the next pair still holds last
    // frame's average; past the last pair it is the never-written 10457.
    fire.sourceHeat = pc::ToInt16(static_cast<long double>(b[FIRE_SOURCE_OFFSET + 2 + j]) +
                                  static_cast<long double>(pc::Rnd()) * 64.0L - 32.0L);
    if (fire.sourceHeat < 64)
      fire.sourceHeat = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 16.0L + 64.0L);
    // The ceiling comes after the floor of 64 and overrides it; otherwise the source could never
    // go dark during the fades.
    if (fire.sourceHeat > fire.maxHeat) fire.sourceHeat = fire.maxHeat;
    if (fire.sourceHeat > 255) fire.sourceHeat = 255;
    b[FIRE_SOURCE_OFFSET + j] = static_cast<uint8_t>((fire.sourceHeat + fire.heatCarry) / 2);
    b[FIRE_SOURCE_OFFSET + 1 + j] = static_cast<uint8_t>(fire.sourceHeat);
    fire.heatCarry = fire.sourceHeat;

    const int32_t k = pc::ToInt32(static_cast<long double>(pc::Rnd()) * 10250.0L);
    int16_t s = pc::ToInt16(static_cast<long double>(b[k]) +
                            static_cast<long double>(pc::Rnd()) * (fire.maxHeat / 16));
    // Saturate before narrowing, or a sum of 260 would wrap to 4 and leave a dark spot.
    if (s > 255) s = 255;
    b[k] = static_cast<uint8_t>(s);
  }
}

void FilterFireHeat(FirePicture& fire) {
  uint8_t* b = fire.Bytes();
  // Every read lies at or after i, so it sees the values of before the pass.
  for (int32_t i = 0; i < FIRE_CELLS; ++i) {
    // Averages the cell with the three below it; for the bottom row these lie in the source row.
    int32_t v = (b[i] + b[i + 204] + b[i + 205] + b[i + 206]) / 4;
    if (v > 1) v = v - 1;
    b[i] = static_cast<uint8_t>(v);
  }
}

void CompositeFirePicture(FirePicture& fire) {
  uint8_t* b = fire.Bytes();
  uint8_t* out = b + FIRE_OUTPUT_OFFSET + 4;
  const uint8_t* picture = b + FIRE_PICTURE_OFFSET + 4;
  for (int32_t i = 0; i < FIRE_CELLS; ++i)
    out[i] = static_cast<uint8_t>((int32_t{picture[i]} * b[i]) / 256);
}

void ShowFirePicture(const std::string& file, int16_t fadeIn, int16_t frames) {
  FirePicture fire;
  fire.fireBuffer.Allocate(0, FIRE_BUFFER_WORDS - 1);
  pc::LoadMemoryImage(file, fire.fireBuffer.BytesFrom(FIRE_PICTURE_OFFSET / 2), true);
  // The capture gives the output block its header; compositing writes only the pixels after it.
  pc::CaptureImageBlock(0, 0, FIRE_W - 1, FIRE_H - 1, fire.fireBuffer.BytesFrom(FIRE_OUTPUT_OFFSET / 2));
  fire.frame = 0;
  fire.startTime = pc::Timer();
  fire.maxHeat = 0;

  for (;;) {
    fire.maxHeat = FireCeiling(fire.frame, fadeIn, frames, fire.maxHeat);
    FeedFireSource(fire);
    pc::CheckKeyTrap();
    FilterFireHeat(fire);
    pc::CheckKeyTrap();
    CompositeFirePicture(fire);
    pc::WaitWhileClockWithin(fire.startTime, static_cast<long double>(fire.frame) * FIRE_FRAME_TIME);
    pc::WaitRetraceSet();
    pc::DrawImageBlock(FIRE_LEFT, FIRE_TOP, fire.fireBuffer.BytesFrom(FIRE_OUTPUT_OFFSET / 2));
    fire.frame = fire.frame + 1;
    const std::string key = pc::InKey();
    if (!key.empty() || fire.frame >= frames) break;
  }
  fire.fireBuffer.Release();
}

}  // namespace humdrome
