// The keyboard, the key trap, the wait for a key and the mouse counters.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/testing.h"

namespace {

constexpr uint8_t kEsc = 0x01, kUp = 0x48, kA = 0x1E;

TEST(Keyboard, ReadWithoutWaiting) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  EXPECT_EQ(pc::InKey(), "");
  m.TapKey(kA, false);
  m.TapKey(kUp, true);
  m.TapKey(kEsc, false);
  EXPECT_EQ(pc::InKey(), "a");
  EXPECT_EQ(pc::InKey(), std::string("\0H", 2));  // zero, then the scan code
  EXPECT_EQ(pc::InKey(), "\x1b");
  EXPECT_EQ(pc::InKey(), "");
}

TEST(Keyboard, ShiftAndCapsLockTurnLettersOver) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  m.PressKey(pc::kScanLeftShift, false);
  m.TapKey(kA, false);
  m.ReleaseKey(pc::kScanLeftShift, false);
  m.TapKey(pc::kScanCapsLock, false);
  m.TapKey(kA, false);
  m.PressKey(pc::kScanRightShift, false);
  m.TapKey(kA, false);
  EXPECT_EQ(pc::InKey(), "A");
  EXPECT_EQ(pc::InKey(), "A");
  EXPECT_EQ(pc::InKey(), "a");
}

TEST(Keyboard, ShiftStateByteFollowsTheKeys) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  EXPECT_EQ(pc::ReadShiftFlags(), 0);
  m.PressKey(pc::kScanLeftShift, false);
  EXPECT_EQ(pc::ReadShiftFlags(), 0x02);
  m.PressKey(pc::kScanRightShift, false);
  m.PressKey(pc::kScanCtrl, false);
  m.PressKey(pc::kScanAlt, false);
  EXPECT_EQ(pc::ReadShiftFlags(), 0x0F);
  m.ReleaseKey(pc::kScanLeftShift, false);
  m.ReleaseKey(pc::kScanRightShift, false);
  m.PressKey(pc::kScanCtrl, true);  // right Ctrl as well
  m.ReleaseKey(pc::kScanCtrl, false);
  EXPECT_EQ(pc::ReadShiftFlags(), 0x0C);  // still held by the right one
  m.ReleaseKey(pc::kScanCtrl, true);
  m.ReleaseKey(pc::kScanAlt, false);
  EXPECT_EQ(pc::ReadShiftFlags(), 0x00);
  m.PressKey(pc::kScanCapsLock, false);
  m.PressKey(pc::kScanCapsLock, false);  // a held lock key repeats without toggling
  m.ReleaseKey(pc::kScanCapsLock, false);
  m.TapKey(pc::kScanNumLock, false);
  m.TapKey(pc::kScanScrollLock, false);
  m.TapKey(pc::kScanInsert, true);
  EXPECT_EQ(pc::ReadShiftFlags(), 0xF0);
  pc::WriteShiftFlags(0x40);
  EXPECT_EQ(pc::ReadShiftFlags(), 0x40);
  m.TapKey(pc::kScanCapsLock, false);  // a written byte is the base of the next change
  EXPECT_EQ(pc::ReadShiftFlags(), 0x00);
  EXPECT_EQ(pc::InKey(), std::string("\0R", 2));  // Insert also enters the buffer
}

TEST(Keyboard, Port60ShowsMakeWhileHeldAndBreakAfter) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  m.PressKey(kUp, true);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x48);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x48);
  m.ReleaseKey(kUp, true);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xC8);
  m.TapKey(kA, false);  // a tap shows its make code to one read, then the break
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x1E);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0x9E);
}

TEST(Keyboard, BufferHoldsFifteenKeys) {
  pc::HeadlessScope scope;
  for (int i = 0; i < 20; ++i) scope.machine().TapKey(kA, false);
  int n = 0;
  while (!pc::InKey().empty()) ++n;
  EXPECT_EQ(n, 15);
}

TEST(KeyTrap, MatchingStateTable) {
  struct Case { uint8_t flags; bool extended; uint8_t state; };
  const Case cases[] = {
      {0x40, false, 0x40},  // Caps Lock alone
      {0x50, false, 0x40},  // Scroll Lock is ignored
      {0xC0, false, 0x40},  // so is Insert
      {0x41, false, 0x43},  // right Shift sets both Shift bits
      {0x42, false, 0x43},  // left Shift too
      {0x44, false, 0x44},  // Ctrl
      {0x48, false, 0x48},  // Alt
      {0x60, false, 0x60},  // Num Lock counts
      {0x40, true, 0xC0},   // after an E0h prefix bit 7 is set
      {0x00, false, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::KeyTrapState(c.flags, c.extended), c.state) << int(c.flags);
}

TEST(KeyTrap, MatchingPressIsTakenOutAndActsAtTheNextCall) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  pc::DefineKeyTrap(0x40, kEsc);
  pc::KeyTrapOn();
  pc::WriteShiftFlags(0x40);
  m.TapKey(kEsc, false);
  EXPECT_TRUE(m.keyboard.buffer.empty());  // no key read will see it
  EXPECT_THROW(pc::SetPixel(0, 0, 1), pc::KeyTrapSignal);
  // The handler runs: further presses are held, never acted on.
  m.TapKey(kEsc, false);
  EXPECT_NO_THROW(pc::InKey());
  EXPECT_NO_THROW(pc::CheckKeyTrap());
  pc::ResumeKeyTrap();
  m.TapKey(kEsc, false);
  EXPECT_THROW(pc::CheckKeyTrap(), pc::KeyTrapSignal);
}

TEST(KeyTrap, OtherStatesAreOrdinaryKeys) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  pc::DefineKeyTrap(0x40, kEsc);
  pc::KeyTrapOn();
  pc::WriteShiftFlags(0x40);
  m.PressKey(pc::kScanLeftShift, false);
  m.TapKey(kEsc, false);  // with Shift held
  m.ReleaseKey(pc::kScanLeftShift, false);
  m.TapKey(pc::kScanNumLock, false);
  m.TapKey(kEsc, false);  // after Num Lock was switched on
  EXPECT_NO_THROW(pc::CheckKeyTrap());
  EXPECT_EQ(pc::InKey(), "\x1b");
  EXPECT_EQ(pc::InKey(), "\x1b");
  pc::KeyTrapOff();
  m.TapKey(pc::kScanNumLock, false);
  m.TapKey(kEsc, false);  // the right state, but the trap is off
  EXPECT_NO_THROW(pc::CheckKeyTrap());
  EXPECT_EQ(pc::InKey(), "\x1b");
}

TEST(KeyWait, NextPressReturnsAndStaysInTheBuffer) {
  pc::HeadlessScope scope("before wait 1 key b\nbefore wait 2 hold lshift\n");
  pc::WaitForKey();
  EXPECT_EQ(pc::InKey(), "b");
  pc::WaitForKey();  // a modifier press counts
  EXPECT_EQ(pc::InKey(), "");
  EXPECT_THROW(pc::WaitForKey(), pc::HeadlessFailure);  // nothing left: fail, never hang
}

TEST(Mouse, CountersClearedByFunction0Bh) {
  pc::HeadlessScope scope("before poll 1 mouse 12 -4\nbefore poll 1 buttons 5\n");
  pc::InKey();
  pc::RegisterImage in, out;
  in.ax = 0x0B;
  pc::CallInterrupt(pc::kMouseInterrupt, in, out);
  EXPECT_EQ(static_cast<int16_t>(out.cx), 12);
  EXPECT_EQ(static_cast<int16_t>(out.dx), -4);
  pc::CallInterrupt(pc::kMouseInterrupt, in, out);
  EXPECT_EQ(out.cx, 0);
  EXPECT_EQ(out.dx, 0);
  in.ax = 3;
  pc::CallInterrupt(pc::kMouseInterrupt, in, out);
  EXPECT_EQ(out.bx, 5);
  EXPECT_EQ(out.ax, 3);
  in.ax = 0;
  pc::CallInterrupt(pc::kMouseInterrupt, in, out);
  EXPECT_EQ(out.ax, 0xFFFF);
  EXPECT_TRUE(scope.machine().mouse.used);
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::CallInterrupt(0x21, in, out); }), "Illegal function call");
}

}  // namespace

namespace {

TEST(KeyTrap, PressesThroughTheKeyboardFollowTheMatchingRule) {
  struct Case { uint8_t flags; uint8_t scan; bool extended; bool fires; };
  const Case cases[] = {
      {0x40, kEsc, false, true},   // Caps Lock alone: the trap's state
      {0x50, kEsc, false, true},   // Scroll Lock on does not matter
      {0xC0, kEsc, false, true},   // nor does Insert
      {0x60, kEsc, false, false},  // Num Lock on does
      {0x00, kEsc, false, false},  // Caps Lock off
      {0x42, kEsc, false, false},  // a Shift held
      {0x40, kUp, false, false},   // another key
      {0x40, kEsc, true, false},   // the same code after an E0h prefix
  };
  for (const Case& c : cases) {
    pc::HeadlessScope scope;
    pc::Machine& m = scope.machine();
    pc::DefineKeyTrap(0x40, kEsc);
    pc::KeyTrapOn();
    pc::WriteShiftFlags(c.flags);
    m.PressKey(c.scan, c.extended);
    if (c.fires) {
      EXPECT_THROW(pc::CheckKeyTrap(), pc::KeyTrapSignal) << int(c.flags);
      EXPECT_TRUE(m.keyboard.buffer.empty());
    } else {
      EXPECT_NO_THROW(pc::CheckKeyTrap()) << int(c.flags);
      EXPECT_EQ(m.keyboard.buffer.size(), 1u) << int(c.flags);
    }
  }
  // A trap on an extended key matches only after the prefix.
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  pc::DefineKeyTrap(0xC0, kUp);
  pc::KeyTrapOn();
  pc::WriteShiftFlags(0x40);
  m.PressKey(kUp, false);  // keypad 8
  EXPECT_NO_THROW(pc::CheckKeyTrap());
  m.PressKey(kUp, true);  // the grey arrow
  EXPECT_THROW(pc::CheckKeyTrap(), pc::KeyTrapSignal);
}

TEST(KeyWait, AKeyAlreadyWaitingDoesNotEndTheWait) {
  pc::HeadlessScope scope;
  scope.machine().TapKey(kA, false);
  EXPECT_THROW(pc::WaitForKey(), pc::HeadlessFailure);  // it waits for the next press
  EXPECT_EQ(pc::InKey(), "a");
}

TEST(Mouse, MotionCountsWrapAsSixteenBitRegisters) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  m.MoveMouse(32767, -32768);
  m.MoveMouse(1, -1);
  pc::RegisterImage in, out;
  in.ax = 0x0B;
  pc::CallInterrupt(pc::kMouseInterrupt, in, out);
  EXPECT_EQ(static_cast<int16_t>(out.cx), -32768);
  EXPECT_EQ(static_cast<int16_t>(out.dx), 32767);
  EXPECT_EQ(m.mouse.x, 639);  // the position stays on the screen
  EXPECT_EQ(m.mouse.y, 0);
}

}  // namespace

// A script's `type`: every character enters the buffer, past the 15-key
// limit; the character's own key gives the scan code (Enter for both line
// ends, none for a character no key types), and port 60h shows the break code
// of the last one at once.
TEST(KeyTyping, ScriptTextGoesStraightIntoTheBuffer) {
  pc::HeadlessScope scope("before poll 1 type \"aA! \\r\\n\\e\\t\\b\xC3\xA9zzzzz\"\n");
  pc::Machine& m = scope.machine();
  m.TapKey(pc::kScanLeftShift, false);  // a break still to show is overtaken by the typing
  const uint64_t presses = m.keyboard.pressCount;
  EXPECT_EQ(pc::InKey(), "a");
  const std::deque<uint16_t> rest = {0x1E41, 0x0221, 0x3920, 0x1C0D, 0x1C0D, 0x011B, 0x0F09, 0x0E08,
                                     0x00C3, 0x00A9, 0x2C7A, 0x2C7A, 0x2C7A, 0x2C7A, 0x2C7A};
  EXPECT_EQ(m.keyboard.buffer, rest);
  EXPECT_EQ(m.keyboard.pressCount - presses, 16u);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xAC);
  EXPECT_EQ(pc::InPort(pc::kKeyboardDataPort), 0xAC);
}
