// The window face.  Real time drives the machine; the window shows its screen
// at the display's refresh, on its own schedule, so a program that runs as fast
// as it can is never held back by presentation, and every wait sleeps.

#include "platform/backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/backends/sdl/frame_pace.h"
#include "platform/backends/sdl/presenter.h"
#include "platform/backends/sdl/sdl_keys.h"
#include "platform/errors.h"

namespace pc {

SdlBackend::~SdlBackend() = default;

namespace {

constexpr int kDefaultWidth = 960;  // 4:3, three times the 320 x 240 square-pixel size
constexpr int kDefaultHeight = 720;
constexpr int kDefaultRefreshHz = 60;
constexpr int64_t kMillisecond = 1000000;
// Service() is called from every key poll and image put; events are taken in
// no more often than this, so a tight loop pays only for a clock read.
constexpr int64_t kPumpIntervalNs = 2 * kMillisecond;
// Longest single sleep of a wait: input stays lively while time passes.
constexpr int64_t kLongestSleepNs = 5 * kMillisecond;
// The end of a wait is met by yielding rather than by a sleep that the
// scheduler may overshoot.
constexpr int64_t kYieldStretchNs = 100000;

constexpr const char* kNoDisplay = "there is no display to show it on (DISPLAY and WAYLAND_DISPLAY lead to none)";

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// VGA_SPEED=host lets free frame loops run as fast as this computer can.
bool HostSpeedAsked() {
  const char* speed = std::getenv("VGA_SPEED");
  return speed != nullptr && std::strcmp(speed, "host") == 0;
}

int ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

double LocalSecondsSinceMidnight(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto whole = std::chrono::system_clock::from_time_t(seconds);
  const double fraction = std::chrono::duration<double>(when - whole).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::clamp(fraction, 0.0, 0.999999);
}

// What the picture on the window was made from: RenderDisplay reads only this.
struct ShownScreen {
  bool valid = false;
  ScreenMode mode = ScreenMode::kText;
  int textColumns = 0, textRows = 0, width = 0, height = 0;
  uint8_t maxScanLine = 0;
  std::vector<uint8_t> pixels, textChars, textAttrs;
  std::array<uint8_t, 768> levels{};

  bool Matches(const Machine* machine) const;
  void Take(const Machine* machine);
};

class SdlWindow final : public SdlBackend {
 public:
  SdlWindow() : start_(std::chrono::steady_clock::now()), hostSpeed_(HostSpeedAsked()) {
    startOfDay_ = LocalSecondsSinceMidnight(std::chrono::system_clock::now());
  }
  ~SdlWindow() override { Close(); }

  bool Start(std::string_view title, std::string& error);

  void Attach(Machine& machine) override {
    machine_ = &machine;
    redraw_ = true;
  }
  void Close() override;

  int64_t Now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_)
        .count();
  }
  double StartSecondsSinceMidnight() override { return startOfDay_; }

  void Service() override {
    const int64_t now = Now();
    if (now - lastPump_ >= kPumpIntervalNs) Pump(now);
  }
  void WaitUntil(int64_t time) override;
  void WaitForInput(std::string_view what) override;
  void WriteOut(std::string_view text) override { Write(stdout, text); }
  void WriteError(std::string_view text) override { Write(stderr, text); }
  void MouseInUse() override;
  void BeforeKeyRead() override;
  void After(Counter counter) override {
    if (counter == Counter::kPort60) unseenPress_ = false;
  }

 private:
  static void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
  void Pump(int64_t now);
  // Returns true when the event was keyboard or mouse input.
  bool Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void ReadRefreshRate();
  void PresentIfDue(int64_t now);
  void Present();
  void SetRelativeMouse(bool on);
  void HandleKey(const SDL_KeyboardEvent& event);

  std::chrono::steady_clock::time_point start_;
  const bool hostSpeed_;
  FramePace pace_;
  double startOfDay_ = 0;
  Machine* machine_ = nullptr;
  SDL_Window* window_ = nullptr;
  Presenter presenter_;
  bool sdlStarted_ = false;
  int64_t lastPump_ = -kPumpIntervalNs;
  int64_t refreshPeriod_ = 1000000000 / kDefaultRefreshHz;
  int64_t nextPresent_ = 0;
  bool redraw_ = true;           // the window needs drawing even if the screen is unchanged
  DisplayImage image_;
  ShownScreen shown_;
  int buttons_ = 0;
  bool mouseUsed_ = false;
  bool focused_ = false;
  bool relative_ = false;
  // The last key event was a press whose make code no port-60h read has seen.
  bool unseenPress_ = false;
  PcKey unseenKey_;
};

bool SdlWindow::Start(std::string_view title, std::string& error) {
#ifdef __linux__
  // Sleeps end when asked, not up to 50 us late: the retrace waits aim at
  // windows shorter than the default slack.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // A mouse-driven program keeps its window on screen when focus moves away.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Without a display named, only the console could show a window: SDL would
  // otherwise probe Wayland, whose library complains on standard error, and
  // settle on its offscreen driver, an invisible window nobody can answer.
  // A driver asked for by name (the tests' dummy one) is used as asked.
  const bool driverAsked = EnvironmentSet("SDL_VIDEODRIVER");
  const bool displayNamed = EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
  if (!driverAsked && !displayNamed) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (started != 0) {
    error = driverAsked || displayNamed ? SDL_GetError() : kNoDisplay;
    return false;
  }
  sdlStarted_ = true;
  // Characters come from the machine's own keyboard tables, never from the
  // host's input method.
  SDL_StopTextInput();
  const std::string name(title);
  // A driver without a display (dummy, offscreen) still scales every
  // presentation in software; nobody sees that window, so keep it small.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool unseen = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  if (unseen && !driverAsked) {
    error = kNoDisplay;
    return false;
  }
  window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             unseen ? 320 : kDefaultWidth, unseen ? 240 : kDefaultHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // A new window often gets the focus only later (or never, when the window
  // manager keeps it with the terminal): until it does, the pointer stays free.
  focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  if (!presenter_.Start(window_, error)) return false;
  ReadRefreshRate();
  return true;
}

void SdlWindow::Close() {
  machine_ = nullptr;
  if (relative_) SetRelativeMouse(false);
  presenter_.Close();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

void SdlWindow::ReadRefreshRate() {
  // The mode the display runs now: the window's own display mode is the one
  // it would switch to in full screen, whose rate may differ.
  SDL_DisplayMode mode{};
  int hz = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
  if (hz <= 0 && display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
  if (hz <= 0) hz = kDefaultRefreshHz;
  refreshPeriod_ = 1000000000 / hz;
}

void SdlWindow::SetRelativeMouse(bool on) {
  if (!sdlStarted_) return;
  // Not every driver has a relative mode (the dummy one has none): the
  // motion then comes as plain window motion, which still counts.
  relative_ = SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0 && on;
}

void SdlWindow::MouseInUse() {
  mouseUsed_ = true;
  if (focused_) SetRelativeMouse(true);
}

void SdlWindow::Pump(int64_t now) {
  lastPump_ = now;
  if (!sdlStarted_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  PresentIfDue(Now());
}

bool SdlWindow::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEndSignal{0};
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key);
      return true;
    case SDL_MOUSEMOTION:
      if (machine_ != nullptr) machine_->MoveMouse(event.motion.xrel, event.motion.yrel);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = ButtonBit(event.button.button);
      if (bit == 0) return true;
      buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
      if (machine_ != nullptr) machine_->SetMouseButtons(buttons_);
      return true;
    }
    default:
      return false;
  }
}

void SdlWindow::HandleKey(const SDL_KeyboardEvent& event) {
  const PcKey key = PcKeyFor(event.keysym.scancode);
  if (key.scan == 0 || machine_ == nullptr) return;
  const bool unseen = unseenPress_ && unseenKey_.scan == key.scan && unseenKey_.extended == key.extended;
  unseenPress_ = false;
  // A held key repeats its make code, as the PC keyboard's typematic does.
  if (event.type == SDL_KEYDOWN) {
    machine_->PressKey(key.scan, key.extended);
    unseenPress_ = true;
    unseenKey_ = key;
  } else if (unseen) {
    // Pressed and released between two reads of port 60h (often in one
    // batch of events): the program still sees the make code once.
    machine_->ReleaseUnseenKey(key.scan, key.extended);
  } else {
    machine_->ReleaseKey(key.scan, key.extended);
  }
}

void SdlWindow::BeforeKeyRead() {
  if (hostSpeed_ || machine_ == nullptr) return;
  const int64_t now = Now();
  const int64_t until = pace_.HoldUntil(*machine_, now);
  if (until > now) WaitUntil(until);
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw ProgramEndSignal{0};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      if (relative_) SetRelativeMouse(false);
      // Buttons held as the focus left would otherwise stay down for good.
      if (buttons_ != 0 && machine_ != nullptr) machine_->SetMouseButtons(0);
      buttons_ = 0;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      if (mouseUsed_) SetRelativeMouse(true);
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      ReadRefreshRate();
      redraw_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      redraw_ = true;
      break;
    default:
      break;
  }
}

void SdlWindow::PresentIfDue(int64_t now) {
  if (!presenter_.Started() || now < nextPresent_) return;
  // Keep in step with the refresh; after a long gap start afresh instead of
  // catching up with a burst.
  nextPresent_ += refreshPeriod_;
  if (nextPresent_ <= now) nextPresent_ = now + refreshPeriod_;
  Present();
}

bool ShownScreen::Matches(const Machine* machine) const {
  if (machine == nullptr) return !valid;
  const VideoState& v = machine->video;
  return valid && v.mode == mode && v.textColumns == textColumns && v.textRows == textRows && v.width == width &&
         v.height == height && v.maxScanLine == maxScanLine && v.pixels == pixels && v.textChars == textChars &&
         v.textAttrs == textAttrs && machine->dac.levels == levels;
}

void ShownScreen::Take(const Machine* machine) {
  valid = machine != nullptr;
  if (!valid) return;
  const VideoState& v = machine->video;
  mode = v.mode;
  textColumns = v.textColumns;
  textRows = v.textRows;
  width = v.width;
  height = v.height;
  maxScanLine = v.maxScanLine;
  pixels = v.pixels;
  textChars = v.textChars;
  textAttrs = v.textAttrs;
  levels = machine->dac.levels;
}

void SdlWindow::Present() {
  // An unchanged screen costs one comparison: the window keeps its picture.
  if (!redraw_ && shown_.Matches(machine_)) return;
  redraw_ = false;
  shown_.Take(machine_);
  if (machine_ != nullptr) {
    RenderDisplay(*machine_, image_);
  } else {
    image_ = DisplayImage{};
  }

  // A picture that could not be shown is tried again at the next refresh.
  if (!presenter_.Show(image_)) redraw_ = true;
}

void SdlWindow::WaitUntil(int64_t time) {
  for (;;) {
    int64_t now = Now();
    if (now >= time) return;
    Service();
    now = Now();
    const int64_t remaining = time - now;
    if (remaining <= 0) return;
    if (remaining <= kYieldStretchNs) {
      std::this_thread::yield();
      continue;
    }
    int64_t sleep = std::min(remaining - kYieldStretchNs / 2, kLongestSleepNs);
    // Wake for a due presentation, and for the next look at the input.
    if (presenter_.Started()) sleep = std::min(sleep, std::max<int64_t>(nextPresent_ - now, 0));
    if (sleep <= 0) {
      // A presentation is due: take it, and the input, before sleeping.
      Pump(now);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(sleep));
  }
}

void SdlWindow::WaitForInput(std::string_view /*what*/) {
  if (!sdlStarted_) {
    // No window any more: nothing can arrive.
    throw ProgramEndSignal{0};
  }
  for (;;) {
    const int64_t now = Now();
    PresentIfDue(now);
    const int64_t untilPresent = std::max<int64_t>(nextPresent_ - Now(), 0);
    const int timeoutMs = static_cast<int>(std::clamp<int64_t>((untilPresent + kMillisecond - 1) / kMillisecond, 1, 100));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) continue;
    bool input = Handle(event);
    while (SDL_PollEvent(&event)) input = Handle(event) || input;
    lastPump_ = Now();
    PresentIfDue(lastPump_);
    if (input) return;
  }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(std::string_view title, std::string& error) {
  auto window = std::make_unique<SdlWindow>();
  if (!window->Start(title, error)) return nullptr;
  return window;
}

}  // namespace pc
