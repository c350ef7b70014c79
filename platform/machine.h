// The state of the emulated PC and the interface of the backend that drives
// it.  Programs do not include this: they call the services of platform/pc.h,
// which act on the current machine.  Backends and tests use it directly.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/mouse.h"
#include "platform/scan_codes.h"
#include "platform/video.h"

namespace pc {

class Machine;

// The events a headless script counts (see the README).
enum class Counter { kPoll, kPort60, kPut, kRetrace, kWait, kInput, kCount };

// What a face (window or headless) provides.  Time is in nanoseconds since the
// program started.
class Backend {
 public:
  virtual ~Backend() = default;
  // The machine whose screen is shown and which receives the input.
  virtual void Attach(Machine& machine) = 0;
  virtual int64_t Now() = 0;
  // Seconds since midnight when the program started.
  virtual double StartSecondsSinceMidnight() = 0;
  // Take in pending input and show the screen when a refresh is due.  Called
  // by the services that read input or change the whole screen.
  virtual void Service() = 0;
  // Let time pass until `time` (sleeping or jumping), servicing meanwhile.
  virtual void WaitUntil(int64_t time) = 0;
  // Block until some input arrives (window); the headless face fails here,
  // since its input comes only from the script.
  virtual void WaitForInput(std::string_view what) = 0;
  // A counted event is about to happen / has happened.
  virtual void Before(Counter) {}
  virtual void After(Counter) {}
  // A small fixed cost of virtual time for a read of time-dependent state.
  virtual void Tick(int64_t /*nanoseconds*/) {}
  // Text printed by the program.
  virtual void WriteOut(std::string_view text) = 0;
  virtual void WriteError(std::string_view text) = 0;
  // The mouse driver was called for the first time.
  virtual void MouseInUse() {}
  // A keyboard read that does not wait (the key buffer or port 60h) is about
  // to be served: where a free frame loop shows itself, the window face holds
  // it to the pace of the emulated PC.
  virtual void BeforeKeyRead() {}
};

struct VideoState {
  ScreenMode mode = ScreenMode::kText;
  int textColumns = 80;
  int textRows = 25;
  int width = 0, height = 0;      // pixel modes; 0 in the text mode
  int cellHeight = 8;             // text cell height in a pixel mode
  std::vector<uint8_t> pixels;    // width x height, one byte a pixel
  std::vector<uint8_t> textChars; // textColumns x textRows, in the text mode
  std::vector<uint8_t> textAttrs;
  uint8_t crtcIndex = 0;
  uint8_t maxScanLine = 1;        // CRTC register 9, low 5 bits: lines a row - 1
};

struct DacState {
  std::array<uint8_t, 768> levels{};  // red, green, blue of entries 0..255
  uint8_t writeIndex = 0;
  int component = 0;                  // 0 red, 1 green, 2 blue next
};

struct TextState {
  int row = 1, column = 1;
  int foreground = 7;
  bool echo = true;
  bool echoLineOpen = false;  // the terminal copy has text on its last line
};

inline constexpr size_t kKeyBufferCapacity = 15;  // the BIOS ring holds 15 keys

struct KeyboardState {
  std::deque<uint16_t> buffer;  // each key: low byte character, high byte scan code
  uint8_t port60 = 0;
  bool breakPending = false;    // a `key` press: port 60h turns to the break code
  uint8_t pendingBreak = 0;     // after one read has seen the make code
  uint8_t shiftFlags = 0;
  bool leftShift = false, rightShift = false, ctrl = false, alt = false;
  uint64_t pressCount = 0;      // presses that reached the keyboard handler
  // The key trap.
  bool trapDefined = false, trapOn = false;
  uint8_t trapState = 0, trapScan = 0;
  bool trapNoted = false;       // a matching press waits to be acted on
  bool trapInHandler = false;   // the handler runs: presses are held
};

struct MouseState {
  int buttons = 0;
  int motionX = 0, motionY = 0;  // counts since the last 0Bh call
  int x = 320, y = 100;          // position, 0..639 x 0..199
  bool used = false;
};

// What the pace of a free frame loop is judged by.  Every drawing service
// call and every change of what video memory does not hold (the DAC, the
// CRTC, the text grid, a mode switch) is counted, even one that leaves the
// picture as it was: a loop that redraws the same frame is still a frame
// loop.  Pixels a program writes itself are found by comparing video memory.
// Every wait for the retrace (a read of its bit included), the clock or a
// key is counted too.
struct PaceFacts {
  uint64_t screenChanges = 0;
  uint64_t waits = 0;
};

class Machine {
 public:
  explicit Machine(Backend& backend);

  Backend& backend;
  VideoState video;
  DacState dac;
  TextState text;
  KeyboardState keyboard;
  MouseState mouse;
  PaceFacts pace;
  uint32_t randomSeed;
  std::string transcript;  // everything printed, as sent to standard output
  // The 256-colour screen and DAC as they were when the program last left
  // that mode (for tests that look at a finished run).
  std::vector<uint8_t> lastGraphicsPixels;
  std::array<uint8_t, 768> lastGraphicsDac{};

  // Input from a backend.
  void PressKey(uint8_t scan, bool extended);
  void ReleaseKey(uint8_t scan, bool extended);
  // `key` of a script: a press whose break code shows after one port read.
  void TapKey(uint8_t scan, bool extended);
  // `type` of a script: one character straight into the buffer.
  void TypeCharacter(char c);
  // The release of a key whose make code no port-60h read has seen yet: the
  // make code stays for one read, then the break code shows.
  void ReleaseUnseenKey(uint8_t scan, bool extended);
  void MoveMouse(int dx, int dy);
  void SetMouseButtons(int buttons);

  // Throws KeyTrapSignal when a noted press is to be acted on.
  void CheckTrap() {
    if (keyboard.trapNoted) ActOnTrap();
  }

  bool InRetrace(int64_t time) const;
  int64_t NextRetraceStart(int64_t time) const;
  int64_t RetraceEnd(int64_t time) const;
  // The clock value at a time, and the time of the next clock step.
  float ClockAt(int64_t time) const;
  int64_t NextClockStep(int64_t time) const;

  // Mode changes (no checks).
  void SetMode(ScreenMode mode);
  void LoadDefaultPalette();

  // Printing primitives.
  void PutCharacter(uint8_t ch);
  void LineEnd();
  void Echo(std::string_view text);
  void EchoLineBreak();

 private:
  void Scroll();
  void ActOnTrap();
  int64_t startNs_ = 0;                 // the start as nanoseconds since midnight
  std::array<bool, 256> held_{};        // keys down (extended ones at 128 + scan)
};

// The machine the free functions of pc.h act on.  Inline: the services that
// programs call per pixel (the random source) reach it on every call.
inline Machine* gCurrentMachine = nullptr;
[[noreturn]] void NoCurrentMachine();
inline Machine& CurrentMachine() {
  if (gCurrentMachine == nullptr) NoCurrentMachine();
  return *gCurrentMachine;
}
inline Machine* CurrentMachineOrNull() { return gCurrentMachine; }
inline void SetCurrentMachine(Machine* machine) { gCurrentMachine = machine; }

// This service's machine, trap checked: a press noted by the key trap is
// acted on before the service does anything.
inline Machine& ServiceMachine() {
  Machine& m = CurrentMachine();
  m.CheckTrap();
  return m;
}

// A machine built on a face, attached to it and current while the session
// lasts; the machine that was current before comes back at its end, so
// sessions nest.
class MachineSession {
 public:
  explicit MachineSession(Backend& backend) : machine_(backend), previous_(CurrentMachineOrNull()) {
    backend.Attach(machine_);
    SetCurrentMachine(&machine_);
  }
  ~MachineSession() { SetCurrentMachine(previous_); }
  MachineSession(const MachineSession&) = delete;
  MachineSession& operator=(const MachineSession&) = delete;

  Machine& machine() { return machine_; }

 private:
  Machine machine_;
  Machine* previous_;
};

// Retrace timing: VGA mode 13h refreshes at about 70.09 Hz; the retrace bit
// is set for 2 of the 449 scan lines of a frame.
inline constexpr int64_t kRetracePeriodNs = 14268250;
inline constexpr int64_t kRetraceLengthNs = kRetracePeriodNs * 2 / 449;

// The 8 x 8 font of the graphics modes (also scaled for the text mode).
const std::array<uint8_t, 8>& Glyph(uint8_t ch);

// What a person sees: the screen converted through the DAC (or the text
// palette) into 0xAARRGGBB pixels, one image row per distinct row the CRT
// shows.  Mode 13h gives 320 x 200 (320 x 100 when CRTC register 9 makes each
// row four scan lines tall); the text mode 8 x 16 cells (640 x 400 at 80
// columns); mode 2 640 x 200; mode 12 640 x 480.  Whatever the size, the
// picture fills a 4:3 screen.
struct DisplayImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
void RenderDisplay(const Machine& machine, DisplayImage& out);

// Encode 0xAARRGGBB pixels as a PNG file's bytes (RGB, 8 bits a channel).
std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels);

// Key names of the script and the PC scan code they stand for.
struct KeyName {
  uint8_t scan;
  bool extended;
};
bool LookUpKeyName(std::string_view name, KeyName& key);
// The character a key gives with the shift state: 0 for none (an extended
// key: the buffer then holds 0 and the scan code).
uint8_t KeyCharacter(uint8_t scan, bool extended, uint8_t shiftFlags, bool ctrl, bool alt);
// The main-block scan code that types a character, 0 when none does.
uint8_t ScanCodeOf(char c, bool& needsShift);

}  // namespace pc
