// The machine's state changes that do not depend on a face: keyboard
// handling, timing, mode switches and the printing primitives.
#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/random.h"

namespace pc {

namespace {

// The DOS timer: 1193180 / 65536 ticks a second, 1573040 ticks a day.  The
// products need 128 bits, a GCC extension.
__extension__ typedef __int128 Int128;
constexpr Int128 kTickNumerator = 1193180;
// Carries the 10^9 of the nanoseconds, so a division by it gives whole ticks: one second is 18.
constexpr Int128 kTickDenominator = static_cast<Int128>(65536) * 1000000000;
constexpr int64_t kTicksPerDay = 1573040;

int64_t TicksAt(int64_t absoluteNs) {
  // One day is 8.64e13 ns, and times 1193180 that is about 1.03e20, past the 9.2e18 that 64 bits
  // hold.
  return static_cast<int64_t>(static_cast<Int128>(absoluteNs) * kTickNumerator / kTickDenominator);
}

// Nanoseconds at which tick `ticks` begins (rounded up).
int64_t TickStart(int64_t ticks) {
  const Int128 num = static_cast<Int128>(ticks) * kTickDenominator;
  // Rounding down would name a moment still inside the tick before. Tick 1 begins at 54925493.2
  // ns, so the answer is 54925494, the first whole nanosecond at which TicksAt gives 1.
  return static_cast<int64_t>((num + kTickNumerator - 1) / kTickNumerator);
}

}  // namespace

void NoCurrentMachine() {
  throw HeadlessFailure{"no machine is current: a platform service was called outside a program"};
}

Machine::Machine(Backend& b) : backend(b), randomSeed(kInitialRandomSeed) {
  const double start = backend.StartSecondsSinceMidnight();
  startNs_ = static_cast<int64_t>(std::llround(start * 1e9));
  SetMode(ScreenMode::kText);
  // Text mode keeps the width it finds and sizes its cell arrays from it, so the width is set here
  // and the mode set again: 80 x 25 makes 2000 cells.
  video.textColumns = 80;
  SetMode(ScreenMode::kText);
}

// ---------------------------------------------------------------- keyboard

uint8_t KeyTrapState(uint8_t shiftFlags, bool extendedPrefix) {
  // Caps Lock (40h) and Num Lock (20h) stay in the state and must match: Ctrl with Num Lock on is
  // 24h, not 04h.
  uint8_t state = shiftFlags & static_cast<uint8_t>(~0x90);  // Scroll Lock, Insert ignored
  if (state & 0x03) state |= 0x03;                           // either Shift sets both
  if (extendedPrefix) state |= 0x80;
  return state;
}

void Machine::PressKey(uint8_t scan, bool extended) {
  KeyboardState& k = keyboard;
  k.port60 = scan;
  k.breakPending = false;
  // Extended keys have the upper 128 slots, so left Ctrl (slot 29) and right Ctrl (slot 157) are
  // tracked apart.
  const int slot = (scan & 0x7F) + (extended ? 128 : 0);
  // Read before the slot is set: a press of a key already down is an auto-repeat.
  const bool repeat = held_[slot];
  held_[slot] = true;

  // Stands before the press count, the flags and the buffer, so a trapped key changes none of
  // them; only port 60h and the held table show it.
  if (k.trapDefined && k.trapOn && scan == k.trapScan &&
      KeyTrapState(k.shiftFlags, extended) == k.trapState) {
    // Taken out of the key stream; while the handler runs it is held.
    if (!k.trapInHandler) k.trapNoted = true;
    return;
  }
  ++k.pressCount;

  // Of the extended keys, only right Ctrl and right Alt act as modifiers; a press handled in this
  // switch puts nothing in the buffer.
  if (!extended || scan == kScanCtrl || scan == kScanAlt) {
    switch (scan) {
      case kScanLeftShift: k.leftShift = true; k.shiftFlags |= 0x02; return;
      case kScanRightShift: k.rightShift = true; k.shiftFlags |= 0x01; return;
      case kScanCtrl: k.ctrl = true; k.shiftFlags |= 0x04; return;
      case kScanAlt: k.alt = true; k.shiftFlags |= 0x08; return;
      // Without the repeat test, a lock key held down would flip its flag at each auto-repeat.
      case kScanCapsLock: if (!repeat) k.shiftFlags ^= 0x40; return;
      case kScanNumLock: if (!repeat) k.shiftFlags ^= 0x20; return;
      case kScanScrollLock: if (!repeat) k.shiftFlags ^= 0x10; return;
      default: break;
    }
  }
  const bool numLock = (k.shiftFlags & 0x20) != 0;
  const bool shifted = (k.shiftFlags & 0x03) != 0;
  // Insert toggles its flag on a press of the key itself (grey key, or the
  // keypad 0 when it acts as Insert).
  if (scan == kScanInsert && !repeat && (extended || numLock == shifted)) k.shiftFlags ^= 0x80;

  const uint8_t ch = KeyCharacter(scan, extended, k.shiftFlags, k.ctrl, k.alt);
  // The character is the low byte and the scan code the high one: 'a' is 1E61h. When the buffer is
  // full the key is dropped, though it has already been counted as a press.
  if (k.buffer.size() < kKeyBufferCapacity) {
    k.buffer.push_back(static_cast<uint16_t>(ch | (scan << 8)));
  }
}

void Machine::ReleaseKey(uint8_t scan, bool extended) {
  KeyboardState& k = keyboard;
  k.port60 = static_cast<uint8_t>(scan | 0x80);
  k.breakPending = false;
  // Cleared before the switch, because the Ctrl and Alt cases read the table to see whether the
  // other key of the pair is still down.
  held_[(scan & 0x7F) + (extended ? 128 : 0)] = false;
  switch (scan) {
    case kScanLeftShift:
      if (!extended) { k.leftShift = false; k.shiftFlags &= ~0x02; }
      break;
    case kScanRightShift:
      if (!extended) { k.rightShift = false; k.shiftFlags &= ~0x01; }
      break;
    // Ctrl and Alt come in pairs (the right ones extended): the flag stays
    // while the other key of the pair is still down.
    case kScanCtrl:
      k.ctrl = held_[kScanCtrl] || held_[128 + kScanCtrl];
      if (!k.ctrl) k.shiftFlags &= ~0x04;
      break;
    case kScanAlt:
      k.alt = held_[kScanAlt] || held_[128 + kScanAlt];
      if (!k.alt) k.shiftFlags &= ~0x08;
      break;
    default: break;
  }
}

void Machine::TapKey(uint8_t scan, bool extended) {
  PressKey(scan, extended);
  ReleaseUnseenKey(scan, extended);
}

void Machine::ReleaseUnseenKey(uint8_t scan, bool extended) {
  // ReleaseKey puts the break code on the port, so the make code is saved and brought back. After
  // a tap of Esc the port shows 01h, with 81h pending.
  const uint8_t make = keyboard.port60;
  ReleaseKey(scan, extended);
  // Port 60h keeps showing the make code until one read has seen it.
  keyboard.port60 = make;
  keyboard.breakPending = true;
  keyboard.pendingBreak = static_cast<uint8_t>(scan | 0x80);
}

// As if typed slowly enough for the program to keep up: the 15-key limit
// does not cut a script's text short.  Port 60h shows the key's break code.
void Machine::TypeCharacter(char c) {
  bool shift = false;
  uint8_t scan = ScanCodeOf(c, shift);
  // The key table has no line feed, so both line ends are typed as Enter, 1C0Dh.
  if (c == '\r' || c == '\n') scan = kScanEnter, c = '\r';
  keyboard.buffer.push_back(static_cast<uint16_t>(static_cast<uint8_t>(c) | (scan << 8)));
  keyboard.port60 = static_cast<uint8_t>(scan | 0x80);
  keyboard.breakPending = false;
  ++keyboard.pressCount;
}

void Machine::MoveMouse(int dx, int dy) {
  // The driver keeps its counts in 16-bit registers.
  mouse.motionX = static_cast<int16_t>(static_cast<uint16_t>(mouse.motionX + dx));
  // Wraps and does not clamp: a count of 32767 plus 1 becomes -32768.
  mouse.motionY = static_cast<int16_t>(static_cast<uint16_t>(mouse.motionY + dy));
  // Added in 64 bits so that a very large step cannot overflow before the clamp to 0..639.
  mouse.x = static_cast<int>(std::clamp<int64_t>(int64_t{mouse.x} + dx, 0, 639));
  mouse.y = static_cast<int>(std::clamp<int64_t>(int64_t{mouse.y} + dy, 0, 199));
}

// Keeps the three button bits, 0 to 2.
void Machine::SetMouseButtons(int buttons) { mouse.buttons = buttons & 7; }

void Machine::ActOnTrap() {
  KeyboardState& k = keyboard;
  if (k.trapNoted && k.trapOn && !k.trapInHandler) {
    // Both flags must change before the throw, since nothing after it runs. trapInHandler then
    // blocks a second signal until ResumeKeyTrap.
    k.trapNoted = false;
    k.trapInHandler = true;
    throw KeyTrapSignal{};
  }
}

// ---------------------------------------------------------------- timing

bool Machine::InRetrace(int64_t time) const { return time % kRetracePeriodNs < kRetraceLengthNs; }

// Strictly later than `time`: at the exact start of a retrace this gives the next one, a full
// period on.
int64_t Machine::NextRetraceStart(int64_t time) const {
  return (time / kRetracePeriodNs + 1) * kRetracePeriodNs;
}

// The end of the retrace in the current period, which already lies in the past when `time` is
// behind it.
int64_t Machine::RetraceEnd(int64_t time) const {
  return (time / kRetracePeriodNs) * kRetracePeriodNs + kRetraceLengthNs;
}

float Machine::ClockAt(int64_t time) const {
  // The remainder takes the clock back to 0 at midnight, the jump ClockElapsed makes up for.
  const int64_t ticks = TicksAt(startNs_ + time) % kTicksPerDay;
  return static_cast<float>(static_cast<long double>(ticks) * 65536.0L / 1193180.0L);
}

int64_t Machine::NextClockStep(int64_t time) const {
  const int64_t ticks = TicksAt(startNs_ + time);
  // Taking startNs_ off returns to the backend's time scale. The result is later than `time`, so a
  // loop that waits for it moves forward.
  return TickStart(ticks + 1) - startNs_;
}

// ---------------------------------------------------------------- video modes

void Machine::SetMode(ScreenMode mode) {
  // The last 256-colour picture and its palette are copied here, before the steps below clear the
  // pixels and load the default colours. Setting the same mode again saves nothing.
  if (video.mode == ScreenMode::kGraphics256 && mode != ScreenMode::kGraphics256) {
    lastGraphicsPixels = video.pixels;
    lastGraphicsDac = dac.levels;
  }
  const int previousColumns = video.textColumns;
  ++pace.screenChanges;
  video.mode = mode;
  video.crtcIndex = 0;
  video.pixels.clear();
  video.textChars.clear();
  video.textAttrs.clear();
  switch (mode) {
    case ScreenMode::kGraphics256:
      video.width = 320; video.height = 200; video.cellHeight = 8;
      video.textColumns = 40; video.textRows = 25; video.maxScanLine = 1;
      text.foreground = 15;
      break;
    case ScreenMode::kMono640x200:
      video.width = 640; video.height = 200; video.cellHeight = 8;
      video.textColumns = 80; video.textRows = 25; video.maxScanLine = 1;
      text.foreground = 1;
      break;
    case ScreenMode::kColour640x480:
      video.width = 640; video.height = 480; video.cellHeight = 16;
      video.textColumns = 80; video.textRows = 30; video.maxScanLine = 0;
      text.foreground = 15;
      break;
    case ScreenMode::kText:
      video.width = 0; video.height = 0; video.cellHeight = 16;
      // The text mode keeps the width of the mode before it until it is set.
      video.textColumns = previousColumns;
      video.textRows = 25; video.maxScanLine = 15;
      text.foreground = 7;
      break;
  }
  // In text mode width and height are 0, so no pixels are held.
  video.pixels.assign(static_cast<size_t>(video.width) * video.height, 0);
  if (mode == ScreenMode::kText) {
    video.textChars.assign(static_cast<size_t>(video.textColumns) * video.textRows, ' ');
    video.textAttrs.assign(video.textChars.size(), 7);
  }
  text.row = 1;
  text.column = 1;
  // The palette is reset at each mode set, so a program's own colours have to be loaded after it.
  LoadDefaultPalette();
  dac.writeIndex = 0;
  dac.component = 0;
}

void Machine::LoadDefaultPalette() {
  static const uint8_t kBasic[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  auto& l = dac.levels;
  // The tables below fill 16 + 16 + 216 = 248 entries; the last eight keep this black.
  l.fill(0);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) l[i * 3 + c] = kBasic[i][c];
  // Sixteen greys on the 0..63 scale: step 1 is 63 / 15 = 4, step 15 is 63.
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) l[(16 + i) * 3 + c] = static_cast<uint8_t>(i * 63 / 15);
  // 216 entries: 24 hues at 9 strengths, bright to dark.
  for (int j = 0; j < 216; ++j) {
    // For j = 30 the hue is 6 and the strength 1: v is 56, h is 1.5, so sector 1 with f = 0.5
    // gives red 28, green 56, blue 0 in entry 62.
    const int hue = j % 24, strength = j / 24;
    const double v = 63.0 * (9 - strength) / 9.0;
    const double h = hue / 4.0;  // 0..6 around the colour circle
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    double rgb[3];
    const double up = v * f, down = v * (1 - f);
    switch (sector) {
      case 0: rgb[0] = v; rgb[1] = up; rgb[2] = 0; break;
      case 1: rgb[0] = down; rgb[1] = v; rgb[2] = 0; break;
      case 2: rgb[0] = 0; rgb[1] = v; rgb[2] = up; break;
      case 3: rgb[0] = 0; rgb[1] = down; rgb[2] = v; break;
      case 4: rgb[0] = up; rgb[1] = 0; rgb[2] = v; break;
      default: rgb[0] = v; rgb[1] = 0; rgb[2] = down; break;
    }
    for (int c = 0; c < 3; ++c) l[(32 + j) * 3 + c] = static_cast<uint8_t>(std::lround(rgb[c]));
  }
}

// ---------------------------------------------------------------- text

void Machine::PutCharacter(uint8_t ch) {
  // A column one past the width marks a full row. Filling the last cell of the bottom row
  // therefore does not scroll until another character follows.
  if (text.column > video.textColumns) {
    // Deferred wrap: the row is full, the next character starts a new one.
    text.row++;
    text.column = 1;
    if (text.row > video.textRows) {
      Scroll();
      text.row = video.textRows;
    }
  }
  const int col = text.column - 1, row = text.row - 1;
  if (video.mode == ScreenMode::kText) {
    const size_t at = static_cast<size_t>(row) * video.textColumns + col;
    video.textChars[at] = ch;
    video.textAttrs[at] = static_cast<uint8_t>(text.foreground & 0x0F);
    ++pace.screenChanges;
  } else {
    const auto& glyph = Glyph(ch);
    const uint8_t colour = video.mode == ScreenMode::kMono640x200
                               ? static_cast<uint8_t>(text.foreground & 1)
                               : static_cast<uint8_t>(text.foreground);
    const int repeat = video.cellHeight / 8;
    for (int gy = 0; gy < video.cellHeight; ++gy) {
      const int y = row * video.cellHeight + gy;
      if (y >= video.height) break;
      const uint8_t bits = glyph[gy / repeat];
      uint8_t* p = &video.pixels[static_cast<size_t>(y) * video.width + col * 8];
      // The highest bit is the leftmost pixel. Clear bits write 0, so the new character replaces
      // all of the old cell.
      for (int gx = 0; gx < 8; ++gx) p[gx] = (bits & (0x80 >> gx)) ? colour : 0;
    }
  }
  text.column++;
  if (text.echo) {
    const char c = static_cast<char>(ch);
    Echo(std::string_view(&c, 1));
  }
}

void Machine::LineEnd() {
  // From the full-row column this still moves down one row only, so a line that exactly fills the
  // width gets no blank line after it. Unlike the deferred wrap, it scrolls at once.
  text.row++;
  text.column = 1;
  if (text.row > video.textRows) {
    Scroll();
    text.row = video.textRows;
  }
  if (text.echo) {
    Echo("\n");
  }
}

void Machine::Echo(std::string_view s) {
  // back() below needs at least one character.
  if (s.empty()) return;
  transcript.append(s);
  backend.WriteOut(s);
  text.echoLineOpen = s.back() != '\n';
}

void Machine::EchoLineBreak() {
  // Acts only when the last echoed text did not end its line, so repeated calls add no blank
  // lines.
  if (text.echoLineOpen) Echo("\n");
}

void Machine::Scroll() {
  ++pace.screenChanges;
  if (video.mode == ScreenMode::kText) {
    const size_t rowBytes = video.textColumns;
    // Source and target overlap by all but one row, which memmove allows and memcpy does not.
    std::memmove(video.textChars.data(), video.textChars.data() + rowBytes,
                 video.textChars.size() - rowBytes);
    std::memmove(video.textAttrs.data(), video.textAttrs.data() + rowBytes,
                 video.textAttrs.size() - rowBytes);
    std::fill(video.textChars.end() - rowBytes, video.textChars.end(), ' ');
    // The new row gets attribute 7, whatever the current foreground is.
    std::fill(video.textAttrs.end() - rowBytes, video.textAttrs.end(), 7);
    return;
  }
  const size_t band = static_cast<size_t>(video.cellHeight) * video.width;
  // Only whole text rows move. In the 320 x 200 mode a band is 8 x 320 = 2560 bytes of 64000, so
  // 61440 move up and the last 2560 are cleared.
  const size_t area = std::min(video.pixels.size(), band * video.textRows);
  std::memmove(video.pixels.data(), video.pixels.data() + band, area - band);
  std::fill(video.pixels.begin() + (area - band), video.pixels.begin() + area, 0);
}

}  // namespace pc
