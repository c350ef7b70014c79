// The strip scroll: its slide frames and the palette fades that follow them.
#include "humdrome/green_scroll.h"

namespace humdrome {

namespace {

// The DAC takes six bits per channel, so 63 is full brightness.
constexpr int16_t WHITE_LEVEL = 63;
constexpr int FADE_STEPS = 64;
constexpr int WHITE_FADE_STEPS = 32;

// Waiting for the clear state first means a call made during a retrace skips the rest of it and
// catches the next start. Two calls in a row therefore span a whole screen refresh.
void WaitRetraceStart() {
  pc::WaitRetraceClear();
  pc::WaitRetraceSet();
}

// A block is 102 words: a 4-byte header and 200 pixels. Column 3 thus starts at word 306.
void DrawStripColumn(pc::DimArray<uint16_t>& strip, int column, int x) {
  pc::DrawImageBlock(x, 0, strip.BytesFrom(STRIP_BLOCK_WORDS * column));
}

// The index is sent once because the DAC moves to the next entry after three data bytes, so the
// order must stay red, green, blue.
void WriteLevels(const PaletteLevels& levels, int first, int last) {
  pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(first));
  for (int c = first; c <= last; ++c) {
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(levels.red(c)));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(levels.green(c)));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(levels.blue(c)));
  }
}

// Works in place on currentPalette, so a later fade carries on from the levels reached here.
// Entries outside first to last keep their colours on screen.
void FadeHalfToTarget(GreenScroll& scene, int first, int last) {
  PaletteLevels& cur = scene.currentPalette;
  const PaletteLevels& target = scene.targetPalette;
  for (int step = 0; step < FADE_STEPS; ++step) {
    for (int c = first; c <= last; ++c) {
      cur.red(c) = FadeLevel(cur.red(c), target.red(c), STRIP_FADE_DIVISOR);
      cur.green(c) = FadeLevel(cur.green(c), target.green(c), STRIP_FADE_DIVISOR);
      cur.blue(c) = FadeLevel(cur.blue(c), target.blue(c), STRIP_FADE_DIVISOR);
    }
    WaitRetraceStart();
    WaitRetraceStart();
    WriteLevels(cur, first, last);
  }
}

}  // namespace

// The fraction is added before rounding: from 0 toward 63 with divisor 12 gives 5.25, so 5. Once
// the share falls below one half the level stands still, as at 58, where 58.42 rounds back to 58.
int16_t FadeLevel(int16_t level, int16_t target, int16_t divisor) {
  const int16_t distance = pc::Sub16(target, level);
  return pc::ToInt16(static_cast<long double>(level) +
                     static_cast<long double>(distance) / static_cast<long double>(divisor));
}

// The picture enters from the right over black. At frame 100, x 0 to 219 are black lines and x 220
// to 319 show picture columns 0 to 99.
void DrawSlideInFrame(GreenScroll& scene, int frame) {
  for (int k = 0; k < STRIP_COLUMNS; ++k) {
    if (k + frame >= STRIP_COLUMNS)
      DrawStripColumn(scene.stripImage1, (k + frame) % STRIP_COLUMNS, k);
    else
      pc::DrawLine(k, 0, k, 199, 0);
  }
}

// At frame 100, x 0 to 219 show columns 100 to 319 of the first picture, and x 220 onward shows
// the second from its column 0.
void DrawSlideAcrossFrame(GreenScroll& scene, int frame) {
  for (int k = 0; k < STRIP_COLUMNS; ++k) {
    if (k + frame >= STRIP_COLUMNS)
      DrawStripColumn(scene.stripImage2, (k + frame) % STRIP_COLUMNS, k);
    else
      DrawStripColumn(scene.stripImage1, k + frame, k);
  }
}

void GreenScrollScene() {
  GreenScroll scene;
  scene.stripImage1.Allocate(0, 32766);
  scene.stripImage2.Allocate(0, 32766);
  scene.paletteWords.Allocate(0, 768);
  scene.targetPalette.Allocate();
  scene.currentPalette.Allocate();
  pc::LoadMemoryImage("Green1.bsv", scene.stripImage1.Bytes(), true);
  pc::LoadMemoryImage("Green2.bsv", scene.stripImage2.Bytes(), true);
  pc::LoadMemoryImage("Palette.bsv", scene.paletteWords.Bytes(), true);

  // The file holds whole planes, not triples: entry 10 takes words 10, 266 and 522.
  for (int i = 0; i <= 255; ++i) {
    scene.targetPalette.red(i) = scene.paletteWords(i);
    scene.targetPalette.green(i) = scene.paletteWords(i + 256);
    scene.targetPalette.blue(i) = scene.paletteWords(i + 512);
  }

  // Both halves get the same ramp, so entries 100 and 228 are both grey 50. The index is sent
  // again each time because the writes jump between halves.
  for (int i = 0; i <= 127; ++i) {
    const auto grey = static_cast<uint8_t>(i / 2);
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    for (int n = 0; n < 3; ++n) pc::OutPort(pc::kDacDataPort, grey);
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i + 128));
    for (int n = 0; n < 3; ++n) pc::OutPort(pc::kDacDataPort, grey);
  }
  // The fades compute from this copy and never read the DAC, so it must match the ramp just
  // written or the first fade step would jump.
  for (int i = 0; i <= 127; ++i) {
    for (int c : {i, i + 128}) {
      scene.currentPalette.red(c) = static_cast<int16_t>(i / 2);
      scene.currentPalette.green(c) = static_cast<int16_t>(i / 2);
      scene.currentPalette.blue(c) = static_cast<int16_t>(i / 2);
    }
  }

  float startTime = pc::Timer();
  // Each frame is timed from the common start, frame 100 at 5 seconds, so one slow frame does not
  // push back the later ones.
  for (int frame = 0; frame < STRIP_COLUMNS; ++frame) {
    pc::WaitWhileClockWithin(startTime, static_cast<long double>(frame) * STRIP_FRAME_TIME);
    DrawSlideInFrame(scene, frame);
  }
  // The clock must restart here, or the second slide's times would already have passed and it
  // would run unpaced.
  startTime = pc::Timer();
  for (int frame = 0; frame < STRIP_COLUMNS; ++frame) {
    pc::WaitWhileClockWithin(startTime, static_cast<long double>(frame) * STRIP_FRAME_TIME);
    DrawSlideAcrossFrame(scene, frame);
  }

  // The upper half gains its colours while the lower half is still grey.
  FadeHalfToTarget(scene, 128, 255);
  FadeHalfToTarget(scene, 0, 127);

  PaletteLevels& cur = scene.currentPalette;
  for (int step = 0; step < WHITE_FADE_STEPS; ++step) {
    for (int c = 0; c <= 255; ++c) {
      cur.red(c) = FadeLevel(cur.red(c), WHITE_LEVEL, WHITE_FADE_DIVISOR);
      cur.green(c) = FadeLevel(cur.green(c), WHITE_LEVEL, WHITE_FADE_DIVISOR);
      cur.blue(c) = FadeLevel(cur.blue(c), WHITE_LEVEL, WHITE_FADE_DIVISOR);
    }
    WaitRetraceStart();
    WaitRetraceStart();
    WriteLevels(cur, 0, 255);
  }

  // Zeros for all 256 entries, three bytes each, black out the picture before the screen is
  // cleared.
  pc::OutPort(pc::kDacWriteIndexPort, 0);
  for (int n = 0; n < 768; ++n) pc::OutPort(pc::kDacDataPort, 0);

  scene.stripImage1.Release();
  scene.stripImage2.Release();
  pc::ClearScreen();
}

}  // namespace humdrome
