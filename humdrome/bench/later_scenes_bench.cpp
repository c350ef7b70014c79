// Frames per second of the blob scroller, dot morph and goodbye rings frame
// loops on the headless machine (their pacing waits jump virtual time and
// cost no real time), next to the yardstick of clearing and copying one
// 64,000-byte frame.
#include <benchmark/benchmark.h>

#include "humdrome/blob_scroller.h"
#include "humdrome/dot_morph.h"
#include "humdrome/goodbye_rings.h"
#include "humdrome/table_trig.h"
#include "platform/bench/yardstick.h"
#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

void Rate(benchmark::State& state) {
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A blob scroller frame with all four blobs and the text in view.
void BM_BlobScrollerFrame(benchmark::State& state) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  BlobScroller scene;
  StartBlobScroller(scene);
  while (scene.f < 942) ComposeBlobScrollerFrame(scene);
  for (auto _ : state) {
    if (scene.f >= 1370) scene.f = 942;
    ComposeBlobScrollerFrame(scene);
    ShowBlobScrollerFrame(scene);
  }
  Rate(state);
}
BENCHMARK(BM_BlobScrollerFrame);

// A dot morph frame with all 84 balls: turns, sprites, trails and the copy.
void BM_DotMorphFrame(benchmark::State& state) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  TrigTables tables;
  BuildTables(tables);
  DotMorph scene;
  StartDotMorph(scene);
  for (auto _ : state) {
    if (scene.frameCount >= 1400) scene.frameCount = 1000;
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
  }
  Rate(state);
}
BENCHMARK(BM_DotMorphFrame);

// A goodbye frame while the text runs: rings, metaballs, scroller, copy.
void BM_GoodbyeRingsFrame(benchmark::State& state) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  GoodbyeRings scene;
  StartGoodbyeRings(scene);
  for (auto _ : state) {
    if (scene.frameCount >= 215) scene.frameCount = 0;
    ComposeGoodbyeFrame(scene);
    ShowGoodbyeFrame(scene);
  }
  Rate(state);
}
BENCHMARK(BM_GoodbyeRingsFrame);

void BM_Yardstick_ClearAndCopyFrame(benchmark::State& state) {
  pc::bench::YardstickCase(state, "frames_per_second");
}
BENCHMARK(BM_Yardstick_ClearAndCopyFrame);

}  // namespace

}  // namespace humdrome

BENCHMARK_MAIN();
