// Times the spinner's frame loop on the headless machine, in each filter
// mode, against a yardstick measured in the same run: clearing and copying
// one 64,000-byte frame.
//
// Run from anywhere: it reads teapot.plg from the build's run folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "gleamspin/gleamspin.h"
#include "platform/bench/yardstick.h"
#include "platform/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_Yardstick(benchmark::State& state) { pc::bench::YardstickCase(state, "fps"); }
BENCHMARK(BM_Yardstick);

void BM_FrameLoop(benchmark::State& state) {
  if (chdir(GLEAMSPIN_RUN_DIR) != 0) {
    state.SkipWithError("cannot enter the run folder");
    return;
  }
  const double yardstick = pc::bench::YardstickNs();
  pc::HeadlessScope scope("limit 1000000\n");
  auto g = std::make_unique<gleamspin::Gleamspin>();
  gleamspin::SetUpProgram(*g);
  g->effectMode = static_cast<int16_t>(state.range(0));
  const auto start = Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(gleamspin::RunFrame(*g));
  }
  const double perFrame =
      std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  state.counters["yardsticks_per_frame"] = perFrame / yardstick;
  state.counters["yardstick_ns"] = yardstick;
}
BENCHMARK(BM_FrameLoop)->ArgName("effectMode")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
