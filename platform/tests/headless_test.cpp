// Drives the fixture program through scripts, as CI drives the real programs.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/pc.h"
#include "platform/tests/support/script_run.h"

namespace {

script_run::Run RunFixture(const std::string& script) { return script_run::RunScript(FIXTURE_PATH, script); }

TEST(HeadlessFixture, KeysAnswersAndCaptures) {
  const std::string script =
      "# answers, keys and captures\n"
      "before input 1 type \"Ada\\r\"\n"
      "before input 2 type \"12\\r\"\n"
      "after put 3 capture frame3\n"
      "before poll 5 key b\n"
      "before poll 7 key esc\n"
      "before wait 1 key enter\n"
      "after wait 1 capture bye\n";
  const script_run::Run r = RunFixture(script);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Your name? Ada\nHow many? 12\nkey  98 \nbye Ada\ndone\n");
  const std::vector<uint8_t> idx = r.Idx("frame3");
  ASSERT_EQ(idx.size(), 64000u + 768u);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(idx[100 * 320 + x], 1);
  EXPECT_EQ(idx[100 * 320 + 12], 0);
  EXPECT_EQ(idx[2 * 320 + 160], 2);  // the third frame's dot
  EXPECT_EQ(idx[64000 + 3], 63);     // DAC entry 1 red
  const std::vector<uint8_t> png = r.Png("frame3");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_TRUE(r.HasPng("bye"));
  // Every run of the same script gives the same bytes.
  const script_run::Run again = RunFixture(script);
  EXPECT_EQ(again.Idx("frame3"), idx);
  EXPECT_EQ(again.Png("frame3"), png);
}

TEST(HeadlessFixture, TextModeCaptureWritesTheGrid) {
  const script_run::Run r = RunFixture(
      "before input 1 type \"Bo\\r\"\nbefore input 2 type \"1\\r\"\nbefore poll 1 key esc\n"
      "before wait 1 key enter\nafter input 2 capture prompt\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.Txt("prompt").substr(0, 26), "Your name? Bo\nHow many? 1\n");
}

TEST(HeadlessFixture, HangGuardFailsInsteadOfWaiting) {
  // No key for the final wait: the run fails at once with status 3.
  script_run::Run r = RunFixture("before input 1 type \"x\\r\"\nbefore input 2 type \"1\\r\"\nbefore poll 2 key esc\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("waits for a key press"), std::string::npos);
  // No Esc at all: the time limit ends the retrace-paced loop.
  r = RunFixture("limit 5\nbefore input 1 type \"x\\r\"\nbefore input 2 type \"1\\r\"\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("limit"), std::string::npos);
  // A malformed script is refused before the program starts.
  r = RunFixture("before frobnicate 1 key esc\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("script line 1"), std::string::npos);
}

TEST(HeadlessFixture, ErrorStopShowsMessageWaitsAndExitsNonZero) {
  const script_run::Run r = RunFixture(
      "before input 1 type \"fail\\r\"\nbefore input 2 type \"1\\r\"\nbefore poll 1 key esc\n"
      "before wait 1 key enter\nbefore wait 2 key enter\nafter wait 1 capture stop\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("File not found\n\nHit any key to return to system"), std::string::npos);
  EXPECT_EQ(r.err, "File not found\n");
}

}  // namespace

namespace {

void StopsInTheGraphicsMode() {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetTextEcho(false);  // the stop's lines reach the terminal all the same
  pc::ToInt16(40000.0L);
}

TEST(ErrorStop, FromTheGraphicsModeRestoresTheStartUpTextMode) {
  const pc::HeadlessResult r = pc::RunHeadless(StopsInTheGraphicsMode, "before wait 1 key enter\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.transcript, "Overflow\n\nHit any key to return to system\n");
  EXPECT_EQ(r.errorOutput, "Overflow\n");
  EXPECT_TRUE(r.endedInText80);
  ASSERT_EQ(r.screen.size(), 64000u);
  // The message stands on the screen at the top left, in the graphics mode.
  int ink = 0;
  for (int i = 0; i < 320 * 8; ++i) ink += r.screen[i] != 0;
  EXPECT_GT(ink, 0);
}

}  // namespace
