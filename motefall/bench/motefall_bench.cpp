// Times the fountain's frame loop on the headless machine (the retrace waits
// jump virtual time, so only the work of a frame is measured), in flight and
// on the turntable, against a yardstick measured in the same run: clearing
// and copying one 64,000-byte frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "motefall/motefall.h"
#include "platform/bench/yardstick.h"
#include "platform/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_Yardstick(benchmark::State& state) { pc::bench::YardstickCase(state, "fps"); }
BENCHMARK(BM_Yardstick);

// range(0): 0 flight, 1 turntable.
void BM_FountainFrame(benchmark::State& state) {
  const double yardstick = pc::bench::YardstickNs();
  pc::HeadlessScope scope("limit 100000000\n");
  auto m = std::make_unique<motefall::Motefall>();
  motefall::StartFountain(*m);
  // Let the cloud spread out before timing it.
  for (int k = 0; k < 200; ++k) motefall::RunFountainFrame(*m);
  m->turntable = static_cast<int16_t>(state.range(0));
  const auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(motefall::RunFountainFrame(*m));
  const double perFrame = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                          static_cast<double>(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["yardsticks_per_frame"] = perFrame / yardstick;
  state.counters["yardstick_ns"] = yardstick;
}
BENCHMARK(BM_FountainFrame)->ArgName("turntable")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
