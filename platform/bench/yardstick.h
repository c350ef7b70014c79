// The yardstick every benchmark sets its frame times against: one memset and
// one memcpy of a 64,000-byte frame, the least a program can spend putting a
// frame on the screen.  Measured in the same run as the frames it is set
// against, so the ratio holds across machines and loads.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/video.h"

namespace pc::bench {

// One clear and one copy of a frame; the byte changes from call to call and
// the barriers keep both stores, so neither can be folded away or hoisted.
inline void ClearAndCopyFrame(std::vector<uint8_t>& frame, std::vector<uint8_t>& screen, int value) {
  std::memset(frame.data(), value & 0xFF, frame.size());
  benchmark::DoNotOptimize(frame.data());
  benchmark::ClobberMemory();
  std::memcpy(screen.data(), frame.data(), frame.size());
  benchmark::DoNotOptimize(screen.data());
  benchmark::ClobberMemory();
}

// Nanoseconds for one clear and copy of a frame: the best of `runs` timed
// runs of `reps` each.  The best, because the frame loops are timed on warm
// caches too, and a run slowed by the rest of the machine says nothing about
// the code.
inline double MeasureYardstickNs(int runs = 20, int reps = 500) {
  std::vector<uint8_t> frame(kScreenBytes), screen(kScreenBytes);
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) ClearAndCopyFrame(frame, screen, i);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ns / reps);
  }
  return best;
}

// The yardstick measured once per process, on first use.
inline double YardstickNs() {
  static const double ns = MeasureYardstickNs();
  return ns;
}

// The yardstick as a benchmark case of its own, so it shows in the table next
// to the frames.  `rateCounter`, when given, names a counter of clear-and-copy
// frames per second.  A bench registers it under its own name:
//   void BM_Yardstick(benchmark::State& state) { pc::bench::YardstickCase(state, "fps"); }
//   BENCHMARK(BM_Yardstick);
inline void YardstickCase(benchmark::State& state, const char* rateCounter = nullptr) {
  std::vector<uint8_t> frame(kScreenBytes), screen(kScreenBytes);
  int i = 0;
  for (auto _ : state) ClearAndCopyFrame(frame, screen, ++i);
  if (rateCounter != nullptr) {
    state.counters[rateCounter] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
}

}  // namespace pc::bench
