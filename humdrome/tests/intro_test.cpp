// The intro's sequencer: its ramps, the Esc trap and the ending.
#include "humdrome/intro.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// The divisions cut down rather than round: the expected levels are the entry over 4, and over 8
// for violet's red. Violet entry 12 gives 1, 0, 3 (12 / 8 = 1.5 becomes 1) and blue entry 7 gives
// 1, not 2.
TEST(IntroRamps, EntriesOfTheThreeRamps) {
  struct Case {
    Ramp ramp;
    int entry, red, green, blue;
  };
  const Case cases[] = {
      {Ramp::kBlue, 255, 0, 0, 63},   {Ramp::kGrey, 255, 63, 63, 63}, {Ramp::kViolet, 255, 31, 0, 63},
      {Ramp::kBlue, 0, 0, 0, 0},      {Ramp::kGrey, 0, 0, 0, 0},      {Ramp::kViolet, 0, 0, 0, 0},
      {Ramp::kBlue, 7, 0, 0, 1},      {Ramp::kGrey, 8, 2, 2, 2},      {Ramp::kViolet, 12, 1, 0, 3},
  };
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  for (const Case& c : cases) {
    // RampColour packs the levels with red lowest: violet entry 12 is 1 + 65536 * 3 = 196609.
    EXPECT_EQ(RampColour(c.ramp, c.entry), c.red + 256 * c.green + 65536 * c.blue) << c.entry;
    // WriteRamp must put the same levels into the palette registers, three per entry with red
    // first, so entry 12 is read at 36 to 38.
    WriteRamp(c.ramp);
    const auto& dac = scope.machine().dac.levels;
    EXPECT_EQ(dac[3 * c.entry], c.red);
    EXPECT_EQ(dac[3 * c.entry + 1], c.green);
    EXPECT_EQ(dac[3 * c.entry + 2], c.blue);
  }
}

// The intro started with Num Lock on: it saves that and forces Caps Lock alone.
class IntroTrap : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before StartIntro, which saves the state it finds and then overwrites it.
    scope.machine().keyboard.shiftFlags = 0x20;
    StartIntro(intro);
  }
  void Tap(uint8_t scan) { scope.machine().TapKey(scan, false); }
  // A tap alone throws nothing; the signal comes when CheckKeyTrap is called. Turning it into a
  // bool lets one test ask several times.
  bool Fires() {
    try {
      pc::CheckKeyTrap();
    } catch (const pc::KeyTrapSignal&) {
      return true;
    }
    return false;
  }
  pc::HeadlessScope scope;
  Humdrome intro;
};

TEST_F(IntroTrap, StartForcesCapsLockAlone) {
  EXPECT_EQ(intro.savedShiftFlags, 0x20);
  EXPECT_EQ(pc::ReadShiftFlags(), TRAP_KEY_STATE);
  EXPECT_EQ(pc::CurrentScreenMode(), pc::ScreenMode::kGraphics256);
  EXPECT_EQ(intro.tables.arcTanTable(16384), 8192);
}

TEST_F(IntroTrap, PlainEscFiresAndNeverReachesTheBuffer) {
  Tap(pc::kScanEsc);
  EXPECT_TRUE(Fires());
  EXPECT_TRUE(scope.machine().keyboard.buffer.empty());
}

TEST_F(IntroTrap, EscWithAModifierHeldIsAnOrdinaryKey) {
  for (uint8_t modifier : {pc::kScanLeftShift, pc::kScanRightShift, pc::kScanCtrl, pc::kScanAlt}) {
    SCOPED_TRACE(static_cast<int>(modifier));
    scope.machine().PressKey(modifier, false);
    Tap(pc::kScanEsc);
    // The modifier is up again before Fires asks, so the shift state that counts is the one at the
    // Esc press, not the one at the check.
    scope.machine().ReleaseKey(modifier, false);
    EXPECT_FALSE(Fires());
    while (!pc::InKey().empty()) {
    }
  }
  scope.machine().PressKey(pc::kScanLeftShift, false);
  Tap(pc::kScanEsc);
  scope.machine().ReleaseKey(pc::kScanLeftShift, false);
  EXPECT_EQ(pc::InKey(), "\x1b");
}

TEST_F(IntroTrap, EscAfterCapsLockOrNumLockChangedIsAnOrdinaryKey) {
  Tap(pc::kScanCapsLock);  // Caps Lock off
  Tap(pc::kScanEsc);
  EXPECT_FALSE(Fires());
  // Reading the key also takes it out, so the next InKey can only return the Esc tapped after Num
  // Lock.
  EXPECT_EQ(pc::InKey(), "\x1b");
  Tap(pc::kScanCapsLock);  // on again: the forced state is back
  Tap(pc::kScanNumLock);   // Num Lock on
  Tap(pc::kScanEsc);
  EXPECT_FALSE(Fires());
  EXPECT_EQ(pc::InKey(), "\x1b");
  Tap(pc::kScanNumLock);
  Tap(pc::kScanEsc);
  EXPECT_TRUE(Fires());
}

TEST_F(IntroTrap, EndingRestoresTheShiftStateAndPrintsTheClosingLines) {
  Tap(0x1E);  // a waiting key, thrown away
  EXPECT_THROW(Ending(intro), pc::ProgramEndSignal);
  EXPECT_EQ(pc::ReadShiftFlags(), 0x20);
  EXPECT_TRUE(scope.machine().keyboard.buffer.empty());
  EXPECT_EQ(pc::CurrentScreenMode(), pc::ScreenMode::kText);
  EXPECT_EQ(scope.machine().video.textColumns, 80);
  const std::string& out = scope.machine().transcript;
  EXPECT_NE(out.find(std::string(CLOSING_LINE) + "\n" + CONTACT_LINE + "\n"), std::string::npos) << out;
}

// The Esc is already tapped when the ending begins. ProgramEndSignal has to come out of the call,
// not KeyTrapSignal, and a restart after the closing lines were printed would show them twice.
TEST(IntroEnding, APressDuringTheFallenIntoEndingStartsItAgainOnce) {
  pc::HeadlessScope scope;
  scope.machine().keyboard.shiftFlags = TRAP_KEY_STATE;  // restored state matches the trap
  Humdrome intro;
  StartIntro(intro);
  scope.machine().TapKey(pc::kScanEsc, false);
  EXPECT_THROW(EndingFallenInto(intro), pc::ProgramEndSignal);
  const std::string& out = scope.machine().transcript;
  const size_t first = out.find(CLOSING_LINE);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find(CLOSING_LINE, first + 1), std::string::npos);  // printed once
  EXPECT_EQ(pc::ReadShiftFlags(), TRAP_KEY_STATE);
}

TEST(IntroEnding, EscDuringTheFirstPictureRestoresTheShiftStateAndEnds) {
  // Num Lock on at start; Esc in the first picture, with the forced state.
  pc::HeadlessScope scope("before poll 30 key esc");
  scope.machine().keyboard.shiftFlags = 0x20;
  EXPECT_THROW(IntroMain(), pc::ProgramEndSignal);
  // Esc could fire only because the forced state had replaced 0x20, so reading 0x20 here shows
  // that the ending put it back.
  EXPECT_EQ(pc::ReadShiftFlags(), 0x20);
  EXPECT_EQ(scope.machine().transcript, std::string(CLOSING_LINE) + "\n" + CONTACT_LINE + "\n");
  // Nothing after the first picture ran: its frames are 384 at 0.0264 s.
  EXPECT_LT(scope.Now(), 2'000'000'000);
}

}  // namespace

}  // namespace humdrome
