// The window face under SDL's dummy video driver: it must open where no
// display exists, pace waits on real time without burning a core, end the
// program when the window closes, and carry keys and the mouse to the machine.

#include "platform/backends/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <span>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/bench/cpu_time.h"
#include "platform/pc.h"

namespace {

using pc::bench::ProcessCpuSeconds;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time over wall time while `body` runs.
template <class F>
double CpuShare(F&& body, double* wallOut = nullptr) {
  const double cpu0 = ProcessCpuSeconds();
  const double wall0 = WallSeconds();
  body();
  const double wall = WallSeconds() - wall0;
  if (wallOut != nullptr) *wallOut = wall;
  return (ProcessCpuSeconds() - cpu0) / wall;
}

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    backend_ = pc::SdlBackend::Open("platform test", error);
    ASSERT_NE(backend_, nullptr) << error;
    session_ = std::make_unique<pc::MachineSession>(*backend_);
    machine_ = &session_->machine();
  }
  void TearDown() override {
    if (backend_ != nullptr) backend_->Close();
    session_.reset();
    backend_.reset();
  }

  // Service() takes in events at most every 2 ms: let that pass first.
  void ServiceSoon() {
    SDL_Delay(3);
    backend_->Service();
  }
  void PushKey(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushButton(uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // The window the backend opened (the test has no other).
  static SDL_Window* OurWindow() {
    for (Uint32 id = 1; id < 1000; ++id) {
      if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
  }

  std::unique_ptr<pc::SdlBackend> backend_;
  std::unique_ptr<pc::MachineSession> session_;
  pc::Machine* machine_ = nullptr;
};

TEST(SdlBackendOpen, FailsWithSdlsReasonWhenNoDriverStarts) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  auto backend = pc::SdlBackend::Open("platform test", error);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EQ(backend, nullptr);
  EXPECT_FALSE(error.empty());
  // SDL was shut down again: a later window opens normally.
  error.clear();
  backend = pc::SdlBackend::Open("platform test", error);
  EXPECT_NE(backend, nullptr) << error;
}

TEST_F(SdlBackendTest, ClockRunsOnRealTimeFromTheOpening) {
  const int64_t t0 = backend_->Now();
  EXPECT_GE(t0, 0);
  EXPECT_LT(t0, 2'000'000'000);
  SDL_Delay(50);
  const int64_t t1 = backend_->Now();
  EXPECT_GE(t1 - t0, 45'000'000);
  EXPECT_LT(t1 - t0, 1'000'000'000);
  const double start = backend_->StartSecondsSinceMidnight();
  EXPECT_GE(start, 0.0);
  EXPECT_LT(start, 86400.0);
}

TEST_F(SdlBackendTest, RetracePacedLoopHoldsSeventyHertzAndSleeps) {
  int frames = 0;
  double wall = 0;
  const double share = CpuShare(
      [&] {
        const int64_t end = backend_->Now() + 3'000'000'000;
        while (backend_->Now() < end) {
          pc::WaitRetraceSet();
          pc::WaitRetraceClear();
          ++frames;
        }
      },
      &wall);
  const double rate = frames / wall;
  std::printf("retrace-paced loop: %.1f frames/s, %.2f%% of one core\n", rate, share * 100);
  EXPECT_GT(rate, 63.0);
  EXPECT_LT(rate, 71.0);
  EXPECT_LT(share, 0.10);
}

TEST_F(SdlBackendTest, ClockPacedWaitSleeps) {
  double wall = 0;
  const double share = CpuShare(
      [&] {
        for (int i = 0; i < 3; ++i) pc::WaitWhileClockWithin(pc::Timer(), 0.5L);
      },
      &wall);
  std::printf("clock-paced waits: %.2f s, %.2f%% of one core\n", wall, share * 100);
  // Each wait lasts past half a second, by at most about two clock steps.
  EXPECT_GT(wall, 1.5);
  EXPECT_LT(wall, 1.5 + 3 * 0.12);
  EXPECT_LT(share, 0.10);
}

TEST_F(SdlBackendTest, WaitUntilEndsOnTimeWithoutSpinning) {
  // A wait never ends early.  How late it ends also depends on when the host
  // runs this thread again, which a busy machine can put off: one of a few
  // waits on time shows what the wait itself does; a fault in it shows in all.
  bool onTime = false;
  std::string tries;
  for (int attempt = 0; attempt < 5 && !onTime; ++attempt) {
    const int64_t target = backend_->Now() + 100'000'000;
    const double share = CpuShare([&] { backend_->WaitUntil(target); });
    const int64_t late = backend_->Now() - target;
    EXPECT_GE(late, 0);
    onTime = late < 5'000'000 && share < 0.10;
    tries += " late " + std::to_string(late) + " ns, share " + std::to_string(share) + ";";
  }
  EXPECT_TRUE(onTime) << tries;
}

TEST_F(SdlBackendTest, QuitEndsTheProgramCleanly) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  SDL_Delay(3);
  try {
    backend_->Service();
    FAIL() << "SDL_QUIT did not end the program";
  } catch (const pc::ProgramEndSignal& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsTheProgram) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(OurWindow());
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  SDL_Delay(3);
  EXPECT_THROW(backend_->Service(), pc::ProgramEndSignal);
}

TEST_F(SdlBackendTest, PhysicalKeysReachTheKeyboardAsPcScanCodes) {
  struct Case {
    SDL_Scancode code;
    uint8_t scan;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},  {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},    {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_RETURN, 0x1C},  {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_L, 0x26},
      {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_Z, 0x2C},     {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_SLASH, 0x35},   {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_F1, 0x3B},
      {SDL_SCANCODE_F10, 0x44},     {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_UP, 0x48},      {SDL_SCANCODE_DOWN, 0x50},     {SDL_SCANCODE_LEFT, 0x4B},
      {SDL_SCANCODE_RIGHT, 0x4D},   {SDL_SCANCODE_INSERT, 0x52},   {SDL_SCANCODE_DELETE, 0x53},
      {SDL_SCANCODE_HOME, 0x47},    {SDL_SCANCODE_END, 0x4F},      {SDL_SCANCODE_PAGEUP, 0x49},
      {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_PLUS, 0x4E},
      {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_KP_7, 0x47},    {SDL_SCANCODE_KP_PERIOD, 0x53},
  };
  for (const Case& c : cases) {
    machine_->keyboard.buffer.clear();
    PushKey(c.code, true);
    ServiceSoon();
    EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), c.scan) << SDL_GetScancodeName(c.code);
    ASSERT_EQ(machine_->keyboard.buffer.size(), 1u) << SDL_GetScancodeName(c.code);
    EXPECT_EQ(machine_->keyboard.buffer.front() >> 8, c.scan) << SDL_GetScancodeName(c.code);
    PushKey(c.code, false);
    ServiceSoon();
    EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), c.scan | 0x80) << SDL_GetScancodeName(c.code);
  }
}

TEST_F(SdlBackendTest, KeysGiveTheirCharactersAndModifiersTheirState) {
  auto tap = [&](SDL_Scancode code) {
    PushKey(code, true);
    PushKey(code, false);
  };
  tap(SDL_SCANCODE_A);
  PushKey(SDL_SCANCODE_LSHIFT, true);
  tap(SDL_SCANCODE_A);
  PushKey(SDL_SCANCODE_LSHIFT, false);
  tap(SDL_SCANCODE_UP);  // extended: no character
  ServiceSoon();
  ASSERT_EQ(pc::InKey(), "a");
  ASSERT_EQ(pc::InKey(), "A");
  ASSERT_EQ(pc::InKey(), std::string("\0H", 2));
  EXPECT_EQ(pc::InKey(), "");

  // With Num Lock on, the keypad 8 is a digit, while the grey Up stays an arrow.
  tap(SDL_SCANCODE_NUMLOCKCLEAR);
  tap(SDL_SCANCODE_KP_8);
  tap(SDL_SCANCODE_UP);
  ServiceSoon();
  EXPECT_EQ(pc::ReadShiftFlags() & 0x20, 0x20);
  EXPECT_EQ(pc::InKey(), "8");
  EXPECT_EQ(pc::InKey(), std::string("\0H", 2));

  PushKey(SDL_SCANCODE_RCTRL, true);
  PushKey(SDL_SCANCODE_RSHIFT, true);
  ServiceSoon();
  EXPECT_EQ(pc::ReadShiftFlags() & 0x05, 0x05);
  PushKey(SDL_SCANCODE_RCTRL, false);
  PushKey(SDL_SCANCODE_RSHIFT, false);
  ServiceSoon();
  EXPECT_EQ(pc::ReadShiftFlags() & 0x0F, 0);
}

TEST_F(SdlBackendTest, HeldKeyRepeatsItsMakeCode) {
  PushKey(SDL_SCANCODE_X, true);
  PushKey(SDL_SCANCODE_X, true, true);
  PushKey(SDL_SCANCODE_X, true, true);
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x2D);
  EXPECT_EQ(machine_->keyboard.buffer.size(), 3u);
  PushKey(SDL_SCANCODE_X, false);
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xAD);
}

TEST_F(SdlBackendTest, ATapWithinOneBatchShowsItsMakeCodeToOnePort60Read) {
  // Pressed and released before the program looked: the make code once,
  // then the break code, as a tap of the headless machine gives them.
  PushKey(SDL_SCANCODE_LEFT, true);
  PushKey(SDL_SCANCODE_LEFT, false);
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x4B);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xCB);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xCB);

  // Read between the press and the release: the release shows at once.
  PushKey(SDL_SCANCODE_P, true);
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x19);
  PushKey(SDL_SCANCODE_P, false);
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x99);

  // Two taps in one batch: port 60h shows the last of them, and the key
  // buffer keeps every press.
  machine_->keyboard.buffer.clear();
  for (SDL_Scancode code : {SDL_SCANCODE_A, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_PAGEUP}) {
    PushKey(code, true);
    PushKey(code, false);
  }
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x49);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xC9);
  EXPECT_EQ(pc::InKey(), "a");
  EXPECT_EQ(pc::InKey(), "-");
  EXPECT_EQ(pc::InKey(), std::string("\0I", 2));
  // The release of a key other than the one pressed last is a plain release.
  PushKey(SDL_SCANCODE_UP, true);
  PushKey(SDL_SCANCODE_DOWN, true);
  PushKey(SDL_SCANCODE_UP, false);
  ServiceSoon();
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xC8);
  PushKey(SDL_SCANCODE_DOWN, false);
  ServiceSoon();
}

// A free frame loop (a change of the screen, then a keyboard read that does
// not wait) at the emulated PC's pace: one frame a retrace period, asleep.
// `frame` runs one frame; the rate and the share of a core come back.
template <class Frame>
std::pair<double, double> FreeLoopRate(Frame frame) {
  int frames = 0;
  double elapsed = 0;
  const double share = CpuShare([&] {
    frame();  // the first frame starts the count
    const double start = WallSeconds();
    do {
      frame();
      ++frames;
      elapsed = WallSeconds() - start;
    } while (elapsed < 1.5);
  });
  return {frames / elapsed, share};
}

TEST_F(SdlBackendTest, FreeFrameLoopsAreHeldToTheRetracePeriodAsleep) {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const std::span<uint8_t> screen = pc::VideoMemory();
  int i = 0;
  struct Case {
    const char* what;
    std::function<void()> frame;
  };
  const Case cases[] = {
      {"video memory, then the key buffer",
       [&] {
         screen[static_cast<size_t>(i++ % 64000)] ^= 1;
         pc::InKey();
       }},
      // Only the first read after the change is held: the others go on.
      {"boxes, then port 60h, then the key buffer emptied",
       [&] {
         pc::FillBox(0, 0, i++ % 320, 10, 3);
         pc::InPort(pc::kKeyboardDataPort);
         for (int read = 0; read < 3; ++read) pc::InKey();
       }},
      {"the palette", [&] {
         pc::SetPaletteEntry(1, i++ % 64);
         pc::InKey();
       }},
  };
  for (const Case& c : cases) {
    const auto [rate, share] = FreeLoopRate(c.frame);
    std::printf("%s: %.2f frames a second, %.2f%% of one core\n", c.what, rate, share * 100);
    // Never above the retrace rate; below it only by what a busy machine's
    // late wake-ups cost (each late frame starts the count afresh).
    EXPECT_GT(rate, 63.0) << c.what;
    EXPECT_LT(rate, 70.09 * 1.01) << c.what;
    EXPECT_LT(share, 0.10) << c.what;
  }
  // Reads with nothing changed are not held.
  EXPECT_GT(FreeLoopRate([] { pc::InKey(); }).first, 10000.0);
}

TEST(SdlBackendOpen, RunsFreeWithHostSpeed) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("VGA_SPEED", "host", 1);
  std::string error;
  auto backend = pc::SdlBackend::Open("platform test", error);
  unsetenv("VGA_SPEED");
  ASSERT_NE(backend, nullptr) << error;
  pc::MachineSession session(*backend);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  int i = 0;
  const double rate = FreeLoopRate([&] {
    pc::SetPixel(i++ % 320, 0, 1);
    pc::InKey();
  }).first;
  backend->Close();
  EXPECT_GT(rate, 1000.0);
}

// No display: the program stops before its first step, with one message
// that names what is missing and the two ways on, and a failing status.
TEST(SdlBackendOpen, WithoutADisplayTheProgramStopsWithAClearMessage) {
  int errorPipe[2];
  ASSERT_EQ(pipe(errorPipe), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VGA_SCRIPT"}) unsetenv(name);
    dup2(errorPipe[1], 2);
    close(errorPipe[0]);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "r", stdin);
    execl(FIXTURE_PATH, FIXTURE_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errorPipe[1]);
  const double start = WallSeconds();
  int status = 0;
  pid_t done = 0;
  while (done == 0 && WallSeconds() - start < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = waitpid(pid, &status, WNOHANG);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  std::string message;
  char buffer[512];
  ssize_t n;
  while ((n = read(errorPipe[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<size_t>(n));
  close(errorPipe[0]);
  ASSERT_NE(done, 0) << "still running after 5 s without a display";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  for (const char* part : {"no display", "desktop session", "VGA_SCRIPT"}) {
    EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
  }
}

TEST_F(SdlBackendTest, MouseMotionAndButtonsReachTheDriver) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 7;
  motion.motion.yrel = -4;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  motion.motion.xrel = 2;
  motion.motion.yrel = 9;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_RIGHT, true);
  ServiceSoon();
  EXPECT_EQ(machine_->mouse.motionX, 9);
  EXPECT_EQ(machine_->mouse.motionY, 5);
  EXPECT_EQ(machine_->mouse.buttons, 3);
  PushButton(SDL_BUTTON_LEFT, false);
  PushButton(SDL_BUTTON_MIDDLE, true);
  ServiceSoon();
  EXPECT_EQ(machine_->mouse.buttons, 6);
  // Switching relative mode on where the driver has none must do no harm.
  backend_->MouseInUse();
  ServiceSoon();
}

TEST_F(SdlBackendTest, RelativeMouseFromTheFirstDriverCallWhileTheWindowHasFocus) {
  auto focus = [&](bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.windowID = SDL_GetWindowID(OurWindow());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ServiceSoon();
  };
  // The dummy driver never gives its window the input focus.
  ASSERT_EQ(SDL_GetWindowFlags(OurWindow()) & SDL_WINDOW_INPUT_FOCUS, 0u);
  backend_->MouseInUse();
  EXPECT_FALSE(SDL_GetRelativeMouseMode()) << "the pointer was taken from a window without focus";
  focus(true);
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
  focus(false);
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  focus(true);
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
}

TEST_F(SdlBackendTest, FocusAloneDoesNotTakeThePointer) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  event.window.windowID = SDL_GetWindowID(OurWindow());
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  ServiceSoon();
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  backend_->MouseInUse();  // focused now: taken at once
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
}

TEST_F(SdlBackendTest, WaitForKeyBlocksAsleepUntilAPress) {
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_K;
    SDL_PushEvent(&event);
  });
  double wall = 0;
  const double share = CpuShare([] { pc::WaitForKey(); }, &wall);
  typist.join();
  std::printf("wait for a key: %.2f s, %.2f%% of one core\n", wall, share * 100);
  EXPECT_GT(wall, 0.35);
  EXPECT_LT(share, 0.10);
  EXPECT_EQ(pc::InKey(), "k");  // the key stayed in the buffer for the read
}

// The window's picture read back from wherever the window face drew it: the
// renderer's output, or the window surface when it has no renderer.
struct ShownPicture {
  SDL_Window* window;
  void Size(int& width, int& height) const {
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
      SDL_GetRendererOutputSize(renderer, &width, &height);
      return;
    }
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    width = surface != nullptr ? surface->w : 0;
    height = surface != nullptr ? surface->h : 0;
  }
  uint32_t At(int x, int y) const {
    uint32_t pixel = 0;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
      const SDL_Rect one{x, y, 1, 1};
      EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
      return pixel & 0xFFFFFF;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
      ADD_FAILURE() << "no surface pixel " << x << "," << y;
      return 0;
    }
    const auto* row = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
  }
};

// Both ways of presenting (the dummy driver has no GPU, so the window face
// takes the window surface unless the renderer is forced): the same picture.
class PresentationTest : public SdlBackendTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (*GetParam() != '\0') setenv("VGA_PRESENT", GetParam(), 1);
    SdlBackendTest::SetUp();
    unsetenv("VGA_PRESENT");
  }
};

TEST_P(PresentationTest, ScreenFillsTheLargest43RectangleWithBlackBars) {
  SDL_Window* window = OurWindow();
  ASSERT_NE(window, nullptr);
  const ShownPicture shown{window};
  EXPECT_EQ(SDL_GetRenderer(window) != nullptr, std::string(GetParam()) == "renderer");

  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetPaletteEntry(5, 63 + 256 * 32);  // orange
  pc::FillBox(0, 0, 319, 199, 5);
  pc::SetPixel(0, 0, 0);  // one black pixel in the top left corner
  pc::SetPixel(319, 100, 0);  // and one at the right edge

  auto presentNow = [&] {
    // A refresh is at most a sixtieth of a second away.
    backend_->WaitUntil(backend_->Now() + 40'000'000);
  };
  auto isOrange = [&](uint32_t p) { return (p >> 16) > 240 && ((p >> 8) & 255) > 110 && ((p >> 8) & 255) < 150; };

  presentNow();
  int w = 0, h = 0;
  shown.Size(w, h);
  ASSERT_EQ(w * 3, h * 4);
  EXPECT_TRUE(isOrange(shown.At(w / 2, h / 2))) << std::hex << shown.At(w / 2, h / 2);
  EXPECT_EQ(shown.At(0, 0), 0u);  // pixel (0, 0) is black: the block it covers
  EXPECT_TRUE(isOrange(shown.At(w - 1, h - 1)));

  // A wide window: bars left and right, the picture 4:3 in the middle, each
  // source pixel 2.5 screen pixels wide and 3 tall.
  SDL_SetWindowSize(window, 1200, 600);
  presentNow();
  shown.Size(w, h);
  ASSERT_EQ(w, 1200);
  ASSERT_EQ(h, 600);
  const int left = (1200 - 800) / 2;
  EXPECT_EQ(shown.At(left - 1, 300), 0u);
  EXPECT_TRUE(isOrange(shown.At(left + 10, 300)));
  EXPECT_TRUE(isOrange(shown.At(left + 799, 599)));
  EXPECT_EQ(shown.At(left + 800, 300), 0u);
  EXPECT_EQ(shown.At(left + 798, 301), 0u);  // the black pixel at the right edge, unmixed
  EXPECT_EQ(shown.At(left + 799, 302), 0u);
  EXPECT_TRUE(isOrange(shown.At(left + 799, 299)));
  EXPECT_TRUE(isOrange(shown.At(left + 799, 303)));

  // A tall one: bars above and below.
  SDL_SetWindowSize(window, 400, 700);
  presentNow();
  shown.Size(w, h);
  ASSERT_EQ(h, 700);
  const int top = (700 - 300) / 2;
  EXPECT_EQ(shown.At(200, top - 1), 0u);
  EXPECT_TRUE(isOrange(shown.At(200, top + 1)));
  EXPECT_EQ(shown.At(200, top + 300), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, PresentationTest, ::testing::Values("", "renderer"),
                         [](const ::testing::TestParamInfo<const char*>& path) {
                           return std::string(*path.param == '\0' ? "Chosen" : path.param);
                         });

}  // namespace
