// The CPU time this process has used, all its threads, for the tools and
// tests that hold a window's share of a core to a bound.
#pragma once

#include <ctime>

namespace pc::bench {

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace pc::bench
