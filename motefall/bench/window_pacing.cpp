// The fountain in the window face, paced by the retrace in real time: runs
// its frame loop for a few seconds and reports the frame rate and the share
// of one core it used.  Exits 1 when the rate is not near the 70 Hz refresh
// or the loop takes MAX_PERCENT of a core or more (10 by default).
//
//   motefall_window_pacing [SECONDS [MAX_PERCENT]]
//   (SDL_VIDEODRIVER=dummy for no display)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "motefall/motefall.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/bench/cpu_time.h"
#include "platform/machine.h"

namespace {


}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const double maxPercent = argc > 2 ? std::atof(argv[2]) : 10.0;
  std::string error;
  std::unique_ptr<pc::SdlBackend> backend = pc::SdlBackend::Open("motefall", error);
  if (!backend) {
    std::fprintf(stderr, "motefall_window_pacing: no window: %s\n", error.c_str());
    return 2;
  }
  pc::MachineSession session(*backend);

  auto m = std::make_unique<motefall::Motefall>();
  motefall::StartFountain(*m);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpuStart = pc::bench::ProcessCpuSeconds();
  int frames = 0;
  double elapsed = 0;
  do {
    motefall::RunFountainFrame(*m);
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  const double cpu = pc::bench::ProcessCpuSeconds() - cpuStart;
  backend->Close();

  const double fps = frames / elapsed;
  const double share = 100.0 * cpu / elapsed;
  std::printf("%d frames in %.3f s: %.2f frames a second, %.1f%% of one core\n", frames, elapsed, fps,
              share);
  return fps > 66.0 && fps < 74.0 && share < maxPercent ? 0 : 1;
}
