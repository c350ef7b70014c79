// Frames per second of the tracer's frame loop on the headless machine, both
// builds, 1, 10 and 50 spheres, smoothing off and on, next to the yardstick of
// clearing and copying one 64,000-byte frame measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "orbtrace/tracer.h"
#include "platform/bench/yardstick.h"
#include "platform/testing.h"

namespace {

using namespace orbtrace;

template <const BuildSettings& build>
void BM_Frame(benchmark::State& state) {
  pc::HeadlessScope scope("clock 45000.0");
  Orbtrace tracer(build);
  AllocateFrameImage(tracer);
  FillSquareTable(tracer);
  if (build.middleTerm == MiddleTerm::kTableSums) {
    FillZTable(tracer);
    FillProductTable(tracer);
  }
  tracer.sphereCount = static_cast<int16_t>(state.range(0));
  tracer.antialias = static_cast<float>(state.range(1));
  AllocateSpheres(tracer);
  tracer.shadeScale = build.shadeScale;
  tracer.shadeBase = build.shadeBase;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  CreateSpheres(tracer);
  tracer.lightPosition = build.lightPosition;
  tracer.eyePosition = {0, 0, EYE_Z};
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(ShowNextFrame(tracer));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["frames_per_second"] = frames / seconds;
  // How many 64,000-byte clear-and-copy frames one traced frame costs.
  state.counters["yardsticks_per_frame"] = seconds / frames / (pc::bench::YardstickNs() * 1e-9);
}

void Scenes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"spheres", "smooth"});
  for (int spheres : {1, 10, 50})
    for (int smooth : {0, 1}) b->Args({spheres, smooth});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK_TEMPLATE(BM_Frame, kOrbtraceBuild)->Apply(Scenes);
BENCHMARK_TEMPLATE(BM_Frame, kOrbtrace2Build)->Apply(Scenes);

void BM_Yardstick_ClearAndCopyFrame(benchmark::State& state) {
  pc::bench::YardstickCase(state, "frames_per_second");
}
BENCHMARK(BM_Yardstick_ClearAndCopyFrame);

}  // namespace

BENCHMARK_MAIN();
