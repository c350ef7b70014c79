// The frame loop in the window face, under SDL's dummy video driver and real
// time: it keeps the retrace's 70 frames a second and sleeps through its
// waits instead of spinning a core.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "globbet/globbet.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/bench/cpu_time.h"
#include "platform/machine.h"

namespace globbet {
namespace {

using Clock = std::chrono::steady_clock;
using pc::bench::ProcessCpuSeconds;

// Under the dummy driver the window face still presents through SDL's
// software renderer, which scales every changed picture to the (small,
// unseen) window.  The whole share is reported next to that of a loop that
// shows a changing picture as often but composes nothing, and the loop's own
// work is the time spent composing.
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers make every byte access dearer, the presentation's above all.
constexpr double kOwnShareLimit = 0.10;
constexpr double kTotalShareLimit = 0.30;
#else
constexpr double kOwnShareLimit = 0.10;
constexpr double kTotalShareLimit = 0.10;
#endif

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Timing {
  double framesPerSecond = 0;
  double coreShare = 0;     // of the whole process
  double composeShare = 0;  // of composing the frames
  int32_t shown = 0;        // frames the loop counted
  int steps = 0;            // from one frame to the next
  int oneRetraceSteps = 0;  // the next frame came at the next retrace
  int sharedRetraces = 0;   // the next frame came within the same retrace
  double OneRetraceShare() const { return steps > 0 ? double(oneRetraceSteps) / steps : 0; }
};

// Each frame is placed in the retrace period the face's clock shows when it
// has been shown, so the rate is read in retraces, not only over the wall.
template <class Compose>
Timing TimeFrames(pc::Backend& backend, Globbet& globbet, int frames, Compose compose, bool& keyPressed) {
  Timing timing;
  const Clock::time_point wallStart = Clock::now();
  const double cpuStart = ProcessCpuSeconds();
  double composing = 0;
  int64_t lastRetrace = -1;
  const int32_t countBefore = globbet.frameCount;
  for (int i = 0; i < frames; ++i) {
    const double composeStart = ThreadCpuSeconds();
    compose(i);
    composing += ThreadCpuSeconds() - composeStart;
    keyPressed = ShowFrame(globbet) || keyPressed;
    const int64_t retrace = backend.Now() / pc::kRetracePeriodNs;
    if (i > 0) {
      ++timing.steps;
      timing.oneRetraceSteps += retrace == lastRetrace + 1;
      timing.sharedRetraces += retrace <= lastRetrace;
    }
    lastRetrace = retrace;
  }
  const double wall = Seconds(Clock::now() - wallStart);
  timing.shown = globbet.frameCount - countBefore;
  timing.framesPerSecond = frames / wall;
  timing.coreShare = (ProcessCpuSeconds() - cpuStart) / wall;
  timing.composeShare = composing / wall;
  return timing;
}

// Other work on a busy machine (the tests run side by side) can only hold the
// loop up, so that it misses a retrace now and then; it can never bring two
// frames into one retrace.  So at least three frames in four must come at
// the retrace after the last one (a loop that took two retraces a frame, or
// a frame longer than a retrace, would manage none), and a stretch that a
// busy machine held up more than that is timed again, up to three times.
constexpr double kOneRetraceShare = 0.75;

template <class Compose>
Timing TimeHeldFrames(pc::Backend& backend, Globbet& globbet, int frames, Compose compose, bool& keyPressed) {
  Timing timing;
  for (int attempt = 0; attempt < 3; ++attempt) {
    timing = TimeFrames(backend, globbet, frames, compose, keyPressed);
    EXPECT_LE(timing.sharedRetraces, frames / 100) << "attempt " << attempt;
    if (timing.OneRetraceShare() >= kOneRetraceShare) break;
  }
  return timing;
}

TEST(WindowFace, HoldsTheRetraceRateOnLittleOfOneCore) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<pc::SdlBackend> backend = pc::SdlBackend::Open("globbet", error);
  ASSERT_TRUE(backend) << error;
  pc::MachineSession session(*backend);

  Globbet globbet;
  StartBlobs(globbet);
  bool keyPressed = false;
  const auto blobs = [&](int) { ComposeFrame(globbet); };
  TimeFrames(*backend, globbet, 10, blobs, keyPressed);  // settle into step with the retrace
  constexpr int kFrames = 210;                           // three seconds
  const Timing loop = TimeHeldFrames(*backend, globbet, kFrames, blobs, keyPressed);
  const Timing presentation = TimeHeldFrames(
      *backend, globbet, kFrames,
      [&](int i) {
        globbet.screenImage.Clear();
        globbet.screenImage(0) = 2560;
        globbet.screenImage(1) = 200;
        globbet.screenImage(FIRST_PIXEL_WORD + 100 * 160 + i % 160) = 0xFFFF;
      },
      keyPressed);
  backend->Close();

  std::printf(
      "window face: %.2f frames a second, %.1f%% of frames one retrace after the last, "
      "%.1f%% of one core in all, composing %.2f%%; a loop that composes nothing: %.2f frames a second, "
      "%.1f%%\n",
      loop.framesPerSecond, 100 * loop.OneRetraceShare(), 100 * loop.coreShare, 100 * loop.composeShare,
      presentation.framesPerSecond, 100 * presentation.coreShare);
  RecordProperty("frames_per_second", std::to_string(loop.framesPerSecond));
  RecordProperty("core_percent", std::to_string(100 * loop.coreShare));
  RecordProperty("compose_core_percent", std::to_string(100 * loop.composeShare));
  RecordProperty("presentation_core_percent", std::to_string(100 * presentation.coreShare));
  EXPECT_FALSE(keyPressed);
  EXPECT_EQ(loop.shown, kFrames);
  // One frame a retrace: never faster than the retrace's 70.09 a second, and
  // at all but the retraces that other work took.
  for (const Timing* t : {&loop, &presentation}) {
    EXPECT_LT(t->framesPerSecond, 70.09 + 1.0);
    EXPECT_GE(t->OneRetraceShare(), kOneRetraceShare);
  }
  EXPECT_LT(loop.composeShare, kOwnShareLimit);
  EXPECT_LT(loop.coreShare, kTotalShareLimit);
}

// utime + stime of a process, in seconds.
double ChildCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

// The real executable, started as a user would (no script), left to run with
// no key pressed and ended by the window's close (SIGTERM becomes the quit).
TEST(WindowFace, RealExecutableIdlesBetweenFramesAndEndsOnClose) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    unsetenv("VGA_SCRIPT");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::freopen("/dev/null", "w", stdout);
    execl(GLOBBET_EXECUTABLE, GLOBBET_EXECUTABLE, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up
  const double cpuStart = ChildCpuSeconds(pid);
  const Clock::time_point wallStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double cpu = ChildCpuSeconds(pid) - cpuStart;
  const double wall = Seconds(Clock::now() - wallStart);
  int status = 0;
  // Still running: no key was pressed.
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
  kill(pid, SIGTERM);
  pid_t done = 0;
  for (int i = 0; i < 100 && done == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = waitpid(pid, &status, WNOHANG);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "globbet did not end within 5 s of SIGTERM";
  }
  std::printf("real executable: %.3f s of CPU in %.3f s = %.1f%% of one core\n", cpu, wall,
              100 * cpu / wall);
  ASSERT_GE(cpuStart, 0);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(cpu / wall, kTotalShareLimit);
}

}  // namespace
}  // namespace globbet
