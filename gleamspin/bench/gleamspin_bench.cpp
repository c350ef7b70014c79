// Times the spinner's frame loop on the headless machine, in each filter
// mode, against a yardstick measured in the same run: clearing and copying
// one 64,000-byte frame.
//
// Run from anywhere: it reads teapot.plg from the build's run folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "gleamspin/gleamspin.h"
#include "platform/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds for one memset and one memcpy of a 64,000-byte frame (the
// best of several batches, as the frame loop is timed on a warm cache too).
double YardstickNs() {
  static const double ns = [] {
    std::vector<uint8_t> frame(pc::kScreenBytes), screen(pc::kScreenBytes);
    double best = 1e30;
    for (int batch = 0; batch < 20; ++batch) {
      const auto start = Clock::now();
      constexpr int kReps = 500;
      for (int i = 0; i < kReps; ++i) {
        std::memset(frame.data(), i & 0xFF, frame.size());
        benchmark::ClobberMemory();
        std::memcpy(screen.data(), frame.data(), frame.size());
        benchmark::ClobberMemory();
      }
      const double each = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kReps;
      best = std::min(best, each);
    }
    return best;
  }();
  return ns;
}

void BM_Yardstick(benchmark::State& state) {
  std::vector<uint8_t> frame(pc::kScreenBytes), screen(pc::kScreenBytes);
  for (auto _ : state) {
    std::memset(frame.data(), 0, frame.size());
    benchmark::ClobberMemory();
    std::memcpy(screen.data(), frame.data(), frame.size());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Yardstick);

void BM_FrameLoop(benchmark::State& state) {
  if (chdir(GLEAMSPIN_RUN_DIR) != 0) {
    state.SkipWithError("cannot enter the run folder");
    return;
  }
  const double yardstick = YardstickNs();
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
