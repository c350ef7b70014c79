// Times the walker's drawing and frame loop headless (no presentation), at
// strip widths 1, 5 and 50 from a few places, next to a yardstick measured in
// the same run: clearing and copying one 64,000-byte frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "kro/kro.h"
#include "platform/bench/yardstick.h"
#include "platform/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

double yardstickNs = 0;

void Yardstick(benchmark::State& state) { pc::bench::YardstickCase(state, "fps"); }

struct Place {
  int32_t x, y;
  int16_t heading;
};
// The start corner, facing the slabs; among the low blocks; by the tower,
// facing the long way across the level.
constexpr Place kPlaces[] = {{32768, 40960, 450}, {13 * 4096 + 2048, 11 * 4096, 1350},
                             {6 * 4096 + 2048, 9 * 4096, 450}, {18 * 4096, 18 * 4096, 225}};

void SetUpWalker(kro::Kro& k, const Place& p, int16_t width) {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  kro::BuildTables(k);
  kro::ReadLevel(k);
  k.turnStep = 5;
  k.walkStep = 1;
  kro::StartWalk(k);
  k.posX = p.x;
  k.posY = p.y;
  k.heading = p.heading;
  k.columnWidth = width;
  k.eyeLevel = k.standEyeLevel =
      pc::Mul16(kro::STAND_EYE_FACTOR, kro::HeightAt(k, kro::CellOf(p.x), kro::CellOf(p.y)));
}

void Report(benchmark::State& state, double totalNs) {
  const double perFrame = totalNs / static_cast<double>(state.iterations());
  state.counters["fps"] = 1e9 / perFrame;
  state.counters["x_yardstick"] = perFrame / yardstickNs;
}

void BM_RenderView(benchmark::State& state) {
  pc::HeadlessScope scope;
  kro::Kro k;
  SetUpWalker(k, kPlaces[state.range(1)], static_cast<int16_t>(state.range(0)));
  const auto t0 = Clock::now();
  for (auto _ : state) {
    kro::RenderView(k);
    benchmark::DoNotOptimize(scope.machine().video.pixels.data());
  }
  Report(state, std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
}

// Whole frames: draw, read the keys and the mouse, move (here a held
// forward key with a turn now and then), fall and land.
void BM_FrameLoop(benchmark::State& state) {
  pc::HeadlessScope scope;
  kro::Kro k;
  SetUpWalker(k, kPlaces[0], static_cast<int16_t>(state.range(0)));
  pc::Machine& m = scope.machine();
  int frame = 0;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    if (frame % 64 == 0) m.PressKey(kro::SCAN_UP, true);
    if (frame % 64 == 40) m.PressKey(kro::SCAN_LEFT, true);
    ++frame;
    if (kro::RunFrame(k)) state.SkipWithError("Esc read");
  }
  Report(state, std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
}

}  // namespace

BENCHMARK(Yardstick);
BENCHMARK(BM_RenderView)->ArgsProduct({{1, 5, 50}, {0, 1, 2, 3}})->ArgNames({"width", "place"});
BENCHMARK(BM_FrameLoop)->Arg(1)->Arg(5)->Arg(50)->ArgName("width");

int main(int argc, char** argv) {
  yardstickNs = pc::bench::YardstickNs();
  std::printf("yardstick (64,000-byte clear + copy): %.0f ns, %.0f per second\n", yardstickNs,
              1e9 / yardstickNs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
