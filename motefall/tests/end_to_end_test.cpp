// The real executable, run headless on a script: its exit status, what it
// prints and the frames it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/support/script_run.h"

namespace {

script_run::Run RunMotefall(const std::string& script) { return script_run::RunScript(MOTEFALL_EXECUTABLE, script); }

// A capture's 64,000 pixels and 768 DAC levels.
std::vector<uint8_t> Capture(const script_run::Run& run, const std::string& name) {
  const std::vector<uint8_t> bytes = run.Idx(name);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
  EXPECT_TRUE(run.HasPng(name)) << name;
  return bytes;
}

int LitPixels(const std::vector<uint8_t>& frame, int firstRow, int lastRow) {
  int lit = 0;
  for (int i = 320 * firstRow; i < 320 * (lastRow + 1); ++i) lit += frame[i] != 0;
  return lit;
}

TEST(MotefallEndToEnd, FountainTurntableAndRateReport) {
  // Space read in frame 61 makes frames 62 on the turntable (turntable frame
  // k is frame 61 + k); space read in frame 372 lets the cloud fly on.
  const script_run::Run run = RunMotefall(
      "limit 120\n"
      "after put 1 capture first\n"
      "after put 60 capture flight60\n"
      "before poll 61 key space\n"
      "after put 191 capture turn130\n"
      "after put 192 capture turn131\n"
      "after put 371 capture turn310\n"
      "before poll 372 key space\n"
      "after put 380 capture flight380\n"
      "after put 381 capture flight381\n"
      "before poll 400 key esc\n"
      "before wait 1 capture rate\n"
      "before wait 1 key enter\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, " 71 \n");  // 400 frames at the 70 Hz refresh

  const auto first = Capture(run, "first");
  EXPECT_EQ(LitPixels(first, 0, 99), 0);
  EXPECT_EQ(LitPixels(first, 199, 199), 0);
  EXPECT_EQ(first[320 * 150], 252);  // the floor
  EXPECT_EQ(first[64000 + 3 * 240 + 1], 59);
  // The cloud has risen by frame 60, and sparks and points lie on the floor.
  EXPECT_GT(LitPixels(Capture(run, "flight60"), 0, 99), 100);

  // The frozen cloud turns 2 degrees a frame: after 180 frames the same view
  // comes back exactly (the sparks have all faded by then).
  const auto turn130 = Capture(run, "turn130");
  EXPECT_EQ(turn130, Capture(run, "turn310"));
  EXPECT_NE(turn130, Capture(run, "turn131"));
  // Flying on: the points move again.
  const auto flight380 = Capture(run, "flight380");
  EXPECT_NE(flight380, Capture(run, "flight381"));
  EXPECT_NE(flight380, turn130);

  // The rate is drawn in colour 220 over the last frame.
  const auto rate = Capture(run, "rate");
  int textPixels = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) textPixels += rate[320 * y + x] == 220;
  EXPECT_GT(textPixels, 10);
}

TEST(MotefallEndToEnd, EscInTheFirstFrameAndAMissingClosingKey) {
  const script_run::Run quick = RunMotefall("before poll 1 key esc\nbefore wait 1 key space\n");
  EXPECT_EQ(quick.status, 0) << quick.err;
  EXPECT_EQ(quick.out, " 18 \n");  // less than one clock step counts one step
  // Without the key the closing wait asks for, the headless run says so.
  const script_run::Run stuck = RunMotefall("before poll 3 key esc\n");
  EXPECT_EQ(stuck.status, 3);
}

}  // namespace
