// Runs the paced stages of the first half in the window face and reports,
// for each, its frame rate in real time and the share of one core it used.
// Start it with SDL_VIDEODRIVER=dummy to measure without a display.
#include <chrono>
#include <cstdio>
#include <string>

#include "humdrome/fire_picture.h"
#include "humdrome/green_scroll.h"
#include "humdrome/intro.h"
#include "humdrome/mouse_fire.h"
#include "platform/bench/cpu_time.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace humdrome {

namespace {

// `unpaced` is the part of the stage's time that its frames do not take
// (the strip scroll's fades, the wipe after the dots), known from the
// retrace period.
template <class F>
void Measure(const char* what, int frames, double unpaced, F&& stage) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = pc::bench::ProcessCpuSeconds();
  stage();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = pc::bench::ProcessCpuSeconds() - cpuStart;
  std::printf("%-26s %5d frames, %6.2f s: %6.2f frames a second, %5.1f%% of one core\n", what, frames, wall,
              frames / (wall - unpaced), 100.0 * cpu / wall);
  std::fflush(stdout);
}

constexpr double kRetrace = pc::kRetracePeriodNs / 1e9;

void PacingMain() {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  WriteRamp(Ramp::kBlue);
  Measure("fire picture (64, 384)", 384, 0.0, [] { ShowFirePicture("Pelmin.bsv", 64, 384); });
  // 640 slide frames, then 160 fade steps of two retraces.
  Measure("strip scroll slides", 640, 320 * kRetrace, [] { GreenScrollScene(); });
  // 1,000 frames, then the wipe's 20 retraces.
  Measure("dots in the fire", 1000, 20 * kRetrace, [] { MouseFireScene(); });
}

}  // namespace

}  // namespace humdrome

int main() { return pc::RunProgram("humdrome_pacing", humdrome::PacingMain); }
