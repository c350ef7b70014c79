// Frames per second of the frame loop on the headless machine, where the
// retrace wait jumps virtual time and so costs no real time, next to the
// yardstick of clearing and copying one 64,000-byte frame.
#include <benchmark/benchmark.h>

#include "globbet/globbet.h"
#include "platform/bench/yardstick.h"
#include "platform/testing.h"

namespace {

void BM_FrameLoop(benchmark::State& state) {
  pc::HeadlessScope scope;
  globbet::Globbet globbet;
  globbet::StartBlobs(globbet);
  for (auto _ : state) {
    globbet::ComposeFrame(globbet);
    benchmark::DoNotOptimize(globbet::ShowFrame(globbet));
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLoop);

void BM_Yardstick_ClearAndCopyFrame(benchmark::State& state) {
  pc::bench::YardstickCase(state, "frames_per_second");
}
BENCHMARK(BM_Yardstick_ClearAndCopyFrame);

}  // namespace

BENCHMARK_MAIN();
