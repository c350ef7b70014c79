// The real executable, run headless on scripts: questions, walking, jumping,
// dashing, strip width, horizon, mouse and the closing lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/support/script_run.h"

namespace {

class EndToEndTest : public ::testing::Test {
 protected:
  // Runs the program beside its palette, or in a folder without one; what it
  // writes to standard error lands in `out` too. Screen() reads this run.
  const script_run::Run& Start(const std::string& script, bool withoutDataFiles = false) {
    script_run::Options options;
    options.errIntoOut = true;
    options.emptyWorkDir = withoutDataFiles;
    run_ = script_run::RunScript(KRO_EXECUTABLE, script, options);
    return run_;
  }
  // The 64,000 screen bytes of a capture.
  std::vector<uint8_t> Screen(const std::string& name) {
    std::vector<uint8_t> bytes = run_.Idx(name);
    EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
    bytes.resize(64000);
    return bytes;
  }
  static int StripWidth(const std::vector<uint8_t>& s) {
    // The widest w such that every row is uniform within strips of w columns.
    for (int w = 50; w > 1; --w) {
      bool uniform = true;
      for (int y = 0; y < 200 && uniform; ++y)
        for (int x = 1; x < 320 && uniform; ++x)
          if (x % w != 0 && s[y * 320 + x] != s[y * 320 + x - 1]) uniform = false;
      if (uniform) return w;
    }
    return 1;
  }
  static int Count(const std::vector<uint8_t>& s, int colour) {
    int n = 0;
    for (uint8_t p : s) n += p == colour;
    return n;
  }
  script_run::Run run_;
};

const char* kClosing =
    "Thanks...\nRefer to the README!!.TXT file to get\nhelp and see what the controls are.\n";

TEST_F(EndToEndTest, AQuestionAnsweredBadlyIsAskedAgainAndEscPrintsTheClosingLines) {
  const script_run::Run& run = Start(
      "limit 60\n"
      "before wait 1 key enter\n"
      "before input 1 type \"fast\\r\"\n"
      "before input 2 type \"3\\r\"\n"
      "before input 3 type \"2\\r\"\n"
      "after port60 3 capture first\n"
      "before port60 4 key esc\n");
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  const size_t title = out.find("KRO RAYCASTER ENGINE");
  const size_t credit = out.find("HEIGHTFIELD WALKER FOR VGA");
  const size_t turn = out.find("How fast do you want to turn(1-5)? ");
  const size_t redo = out.find("Redo from start");
  const size_t turnAgain = out.find("How fast do you want to turn(1-5)? ", turn + 1);
  const size_t walk = out.find("How fast do you want to walk(1-5)? ");
  const size_t closing = out.find(kClosing);
  ASSERT_NE(title, std::string::npos) << out;
  ASSERT_NE(credit, std::string::npos) << out;
  ASSERT_NE(redo, std::string::npos) << out;
  ASSERT_NE(turnAgain, std::string::npos) << out;
  ASSERT_NE(walk, std::string::npos) << out;
  ASSERT_NE(closing, std::string::npos) << out;
  EXPECT_LT(title, turn);
  EXPECT_LT(turn, redo);
  EXPECT_LT(redo, turnAgain);
  EXPECT_LT(turnAgain, walk);
  EXPECT_LT(walk, closing);
  EXPECT_EQ(out.substr(closing), kClosing);
  // The first frames: falling from high above, the floor is drawn below the sky.
  const std::vector<uint8_t> first = Screen("first");
  EXPECT_GT(Count(first, 20), 1000);
  EXPECT_EQ(StripWidth(first), 5);
}

TEST_F(EndToEndTest, WalkTurnJumpDashStripWidthAndHorizon) {
  const script_run::Run& run = Start(
      "limit 120\n"
      "before wait 1 key enter\n"
      "before input 1 type \"3\\r\"\n"
      "before input 2 type \"3\\r\"\n"
      "after port60 15 capture landed\n"
      "before port60 16 key p\n"
      "after port60 17 capture dashed\n"
      "before port60 18 hold up\n"
      "before port60 30 release up\n"
      "after port60 30 capture walked\n"
      "before port60 31 hold left\n"
      "before port60 45 release left\n"
      "after port60 45 capture turned\n"
      "before port60 46 key a\n"
      "after port60 52 capture jumping\n"
      "before port60 82 hold kpminus\n"
      "before port60 90 release kpminus\n"
      "after port60 91 capture coarse\n"
      "before port60 92 hold kpplus\n"
      "before port60 110 release kpplus\n"
      "after port60 111 capture fine\n"
      "before port60 112 hold pgup\n"
      "before port60 130 release pgup\n"
      "after port60 131 capture lookup\n"
      "before port60 132 hold pgdn\n"
      "before port60 180 release pgdn\n"
      "after port60 181 capture lookdown\n"
      "before port60 182 key esc\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(kClosing), std::string::npos);

  const auto landed = Screen("landed"), walked = Screen("walked"), turned = Screen("turned"),
             jumping = Screen("jumping"), dashed = Screen("dashed"), coarse = Screen("coarse"),
             fine = Screen("fine"), lookUp = Screen("lookup"), lookDown = Screen("lookdown");
  // Each key changed the view: standing still, nothing else would.
  EXPECT_NE(landed, dashed);
  EXPECT_NE(dashed, walked);
  EXPECT_NE(walked, turned);
  EXPECT_NE(turned, jumping);
  // Width 5 + 8 frames of keypad minus, then 18 frames of plus down to the clamp at 1.
  EXPECT_EQ(StripWidth(landed), 5);
  EXPECT_EQ(StripWidth(coarse), 13);
  EXPECT_EQ(StripWidth(fine), 1);
  // Page Up moves the horizon down the screen: more sky; Page Down less.
  EXPECT_GT(Count(lookUp, 20), Count(fine, 20));
  EXPECT_LT(Count(lookDown, 20), Count(fine, 20));
}

TEST_F(EndToEndTest, MouseTurnsWalksAndLooks) {
  const script_run::Run& run = Start(
      "limit 60\n"
      "before wait 1 key enter\n"
      "before input 1 type \"1\\r\"\n"
      "before input 2 type \"5\\r\"\n"
      "after port60 15 capture still\n"
      "before port60 16 mouse 300 0\n"
      "after port60 17 capture turned\n"
      "before port60 18 buttons 1\n"
      "before port60 25 buttons 0\n"
      "after port60 26 capture walked\n"
      "before port60 27 mouse 0 60\n"
      "after port60 28 capture looked\n"
      "before port60 29 key esc\n");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto still = Screen("still"), turned = Screen("turned"), walked = Screen("walked"),
             looked = Screen("looked");
  EXPECT_NE(still, turned);
  EXPECT_NE(turned, walked);
  // Moved toward the user: horizonY grows, so the sky grows.
  EXPECT_GT(Count(looked, 20), Count(walked, 20));
}

TEST_F(EndToEndTest, MissingPaletteStopsBeforeTheTitle) {
  const script_run::Run& run = Start("limit 60\nbefore wait 1 key enter\n", true);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("File not found"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("KRO RAYCASTER ENGINE"), std::string::npos) << run.out;
}

}  // namespace
