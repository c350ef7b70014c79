// The rate of a program's frame loop in the window face, in real time (SDL's
// dummy video driver stands in for a display).  A program's pacing tool runs
// its own frames through MeasureWindowRate:
//
//   NAME_window_pacing SECONDS held|host [MAX_PERCENT]
//
// "held": the emulated PC's pace; the loop must come within 3% of the
// retrace's 70.09 frames a second, never above one frame a retrace period,
// sleeping (under MAX_PERCENT of one core, 20 by default).  "host": with
// VGA_SPEED=host the loop must run free, at more than twice that rate.
// Exits 0 when it holds, 1 when not, 2 when no window opens.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backends/sdl/sdl_backend.h"
#include "platform/bench/cpu_time.h"
#include "platform/machine.h"

namespace pc::bench {

struct WindowRate {
  int frames = 0;
  double seconds = 0;
  double corePercent = 0;
  double PerSecond() const { return frames / seconds; }
};

// `frame` runs one frame of the loop.
template <class Frame>
WindowRate TimeFrames(double seconds, Frame& frame) {
  using Clock = std::chrono::steady_clock;
  WindowRate rate;
  const auto start = Clock::now();
  const double cpuStart = ProcessCpuSeconds();
  do {
    frame();
    ++rate.frames;
    rate.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  } while (rate.seconds < seconds);
  rate.corePercent = 100.0 * (ProcessCpuSeconds() - cpuStart) / rate.seconds;
  return rate;
}

// `setUp` starts the program as far as its frame loop; `frame` runs one
// frame.  Both run with the window's machine current.
template <class SetUp, class Frame>
int MeasureWindowRate(const char* name, int argc, char** argv, SetUp setUp, Frame frame) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const bool host = argc > 2 && std::strcmp(argv[2], "host") == 0;
  const double maxPercent = argc > 3 ? std::atof(argv[3]) : 20.0;
  // The window face reads the setting once, as it opens.
  if (host) {
    setenv("VGA_SPEED", "host", 1);
  } else {
    unsetenv("VGA_SPEED");
  }
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::Open(name, error);
  if (!backend) {
    std::fprintf(stderr, "%s: no window: %s\n", name, error.c_str());
    return 2;
  }
  MachineSession session(*backend);
  setUp();
  constexpr double kRetraceRate = 1e9 / static_cast<double>(kRetracePeriodNs);
  bool holds = false;
  // A busy machine can only hold a paced loop up, never speed it: a short
  // stretch is timed again, up to three times.
  for (int attempt = 0; attempt < 3 && !holds; ++attempt) {
    frame();  // the first frame of a stretch starts the count
    const WindowRate rate = TimeFrames(seconds, frame);
    const double perSecond = rate.PerSecond();
    if (host) {
      holds = perSecond > 2 * kRetraceRate;
    } else {
      // At most one frame a retrace period, the first one of the stretch free.
      const bool atMostOneAPeriod = rate.frames <= rate.seconds * kRetraceRate + 1;
      holds = atMostOneAPeriod && perSecond > 0.97 * kRetraceRate && rate.corePercent < maxPercent;
    }
    std::printf("%s, %s: %d frames in %.3f s: %.2f frames a second, %.1f%% of one core%s\n", name,
                host ? "VGA_SPEED=host" : "the PC's pace", rate.frames, rate.seconds, perSecond,
                rate.corePercent, holds ? "" : " (out of bounds)");
  }
  backend->Close();
  return holds ? 0 : 1;
}

}  // namespace pc::bench
