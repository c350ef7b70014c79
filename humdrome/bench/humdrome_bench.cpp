// Frames per second of the intro's frame loops on the headless machine,
// where the pacing and retrace waits jump virtual time and so cost no real
// time, next to the yardstick of clearing and copying one 64,000-byte frame.
#include <benchmark/benchmark.h>

#include "humdrome/fire_picture.h"
#include "humdrome/green_scroll.h"
#include "humdrome/mouse_fire.h"
#include "platform/bench/yardstick.h"
#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

void Rate(benchmark::State& state) {
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One fire picture frame at full ceiling: source, filter, composite, draw.
void BM_FirePictureFrame(benchmark::State& state) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  FirePicture fire;
  fire.fireBuffer.Allocate(0, 32000);
  pc::CaptureImageBlock(0, 0, FIRE_W - 1, FIRE_H - 1, fire.fireBuffer.BytesFrom(FIRE_OUTPUT_OFFSET / 2));
  for (int i = 0; i < FIRE_W * FIRE_H; ++i) fire.Bytes()[FIRE_PICTURE_OFFSET + 4 + i] = static_cast<uint8_t>(i);
  fire.maxHeat = 252;
  for (auto _ : state) {
    FeedFireSource(fire);
    FilterFireHeat(fire);
    CompositeFirePicture(fire);
    pc::DrawImageBlock(FIRE_LEFT, FIRE_TOP, fire.fireBuffer.BytesFrom(FIRE_OUTPUT_OFFSET / 2));
  }
  Rate(state);
}
BENCHMARK(BM_FirePictureFrame);

// One frame of the slide across: 320 column blocks drawn onto the screen.
void BM_StripSlideFrame(benchmark::State& state) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  GreenScroll scene;
  scene.stripImage1.Allocate(0, 32766);
  scene.stripImage2.Allocate(0, 32766);
  pc::LoadMemoryImage("Green1.bsv", scene.stripImage1.Bytes(), true);
  pc::LoadMemoryImage("Green2.bsv", scene.stripImage2.Bytes(), true);
  int frame = 0;
  for (auto _ : state) {
    DrawSlideAcrossFrame(scene, frame);
    frame = (frame + 1) % STRIP_COLUMNS;
  }
  Rate(state);
}
BENCHMARK(BM_StripSlideFrame);

// One frame of the dots in the fire: source row, dots, hot spots, filter, draw.
void BM_MouseFireFrame(benchmark::State& state) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  MouseFire scene;
  StartMouseFire(scene);
  for (auto _ : state) {
    FeedMouseFireSource(scene);
    MoveDots(scene, scene.pathX(scene.pathStep), scene.pathY(scene.pathStep));
    DrawHotSpots(scene);
    FilterMouseFire(scene);
    pc::DrawImageBlock(0, 0, scene.screenBuffer.BytesFrom(0));
    scene.pathStep = (scene.pathStep + 1) % PATH_LENGTH;
  }
  Rate(state);
}
BENCHMARK(BM_MouseFireFrame);

void BM_Yardstick_ClearAndCopyFrame(benchmark::State& state) {
  pc::bench::YardstickCase(state, "frames_per_second");
}
BENCHMARK(BM_Yardstick_ClearAndCopyFrame);

}  // namespace

}  // namespace humdrome

BENCHMARK_MAIN();
