// The real executable, run headless on scripts: exit status, the rate on
// standard output, and the captured frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/tests/support/script_run.h"

namespace gleamspin {
namespace {

// Runs the program beside teapot.plg on `script`; what it writes to
// standard error lands in `out` too.
script_run::Run RunGleamspin(const std::string& script) {
  script_run::Options options;
  options.errIntoOut = true;
  return script_run::RunScript(GLEAMSPIN_EXE, script, options);
}

// The 64,000 bytes of video memory of a capture.
std::vector<uint8_t> Frame(const script_run::Run& run, const std::string& name) {
  std::vector<uint8_t> bytes = run.Idx(name);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
  bytes.resize(64000);
  return bytes;
}

// The filter of `mode` applied to an unfiltered frame, with the random
// source where the program leaves it after start-up.
std::vector<uint8_t> Filtered(const std::vector<uint8_t>& frame, int16_t mode) {
  pc::HeadlessScope scope;
  Gleamspin g;
  for (int i = 0; i <= 2000; ++i) g.fifthTable(i) = pc::ToInt16(static_cast<long double>(i) / 5);
  for (int i = 0; i < 65 * 65; ++i) pc::Rnd();  // the ground texture's draws
  std::copy(frame.begin(), frame.end(), g.Pixels());
  g.effectMode = mode;
  FilterFrame(g);
  return {g.Pixels(), g.Pixels() + 64000};
}

TEST(EndToEnd, BStepsThroughTheThreeFiltersAndBack) {
  const std::string captures =
      "after put 1 capture f1\nafter put 2 capture f2\nafter put 3 capture f3\n"
      "after put 4 capture f4\nafter put 5 capture f5\n"
      "before poll 6 key esc\nbefore wait 1 key enter\n";
  const script_run::Run filtered = RunGleamspin(
      "before poll 2 key b\nbefore poll 3 key b\nbefore poll 4 key b\nbefore poll 5 key b\n" + captures);
  // Another key is read and ignored.
  const script_run::Run plain = RunGleamspin("before poll 3 key x\n" + captures);
  ASSERT_EQ(filtered.status, 0) << filtered.out;
  ASSERT_EQ(plain.status, 0) << plain.out;

  EXPECT_EQ(Frame(filtered, "f1"), Frame(plain, "f1"));
  for (int16_t mode : {1, 2, 3}) {
    const std::string name = "f" + std::to_string(mode + 1);
    const std::vector<uint8_t> shown = Frame(filtered, name);
    EXPECT_NE(shown, Frame(plain, name)) << name;
    EXPECT_EQ(shown, Filtered(Frame(plain, name), mode)) << name;
  }
  EXPECT_EQ(Frame(filtered, "f5"), Frame(plain, "f5"));
}

TEST(EndToEnd, EscInTheFirstFrameShowsOneFrameAndEnds) {
  const script_run::Run run = RunGleamspin("before poll 1 key esc\nafter put 1 capture one\n"
                                           "after put 2 capture two\nbefore wait 1 key enter\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.HasIdx("one"));
  EXPECT_FALSE(run.HasIdx("two"));
  // One frame within one clock step: the rate of one frame in one step.
  EXPECT_EQ(run.out, " 18 \n");
}

// The headless machine takes about a millisecond of virtual time a frame
// (the 64,000-pixel put), so the printed rate lies near 1000.
void ExpectRateNear1000(const script_run::Run& run) {
  EXPECT_EQ(run.status, 0) << run.out;
  const int rate = std::atoi(run.out.c_str());
  EXPECT_GT(rate, 900) << run.out;
  EXPECT_LT(rate, 1100) << run.out;
}

TEST(EndToEnd, PrintsTheFrameRate) {
  ExpectRateNear1000(RunGleamspin("limit 30\nbefore poll 600 key esc\nbefore wait 1 key enter\n"));
}

TEST(EndToEnd, RateStaysSoundAcrossMidnight) {
  ExpectRateNear1000(RunGleamspin("clock 86399.8\nlimit 30\nbefore poll 600 key esc\nbefore wait 1 key enter\n"));
}

TEST(EndToEnd, WaitsForAKeyAfterTheReport) {
  const script_run::Run run = RunGleamspin("limit 30\nbefore poll 3 key esc\n");
  EXPECT_EQ(run.status, 3) << run.out;
}

}  // namespace
}  // namespace gleamspin
