// The real executable on headless scripts: exit status, the rate on standard
// output, and the frames captured.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "platform/tests/support/script_run.h"

namespace {

// Whether a line of `text` begins with what `pattern` matches.
bool SomeLineStartsWith(const std::string& text, const std::string& pattern) {
  const std::regex start("^" + pattern);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, start)) return true;
  return false;
}

// A key ends the loop (an extended one too), the rate goes to standard output,
// a key ends the closing wait; frames are captured as PNG and index files.
TEST(GlobbetEndToEnd, AKeyEndsTheLoopAndTheRateIsPrintedOverTheLastFrame) {
  const script_run::Run run = script_run::RunScript(GLOBBET_EXECUTABLE,
                                                    "limit 60\n"
                                                    "before put 1 capture start\n"
                                                    "after put 2 capture frame2\n"
                                                    "after put 70 capture frame70\n"
                                                    "after put 210 capture frame210\n"
                                                    "before poll 210 key up\n"
                                                    "before wait 1 key space\n"
                                                    "after wait 1 capture closing\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(SomeLineStartsWith(run.out, " (6[89]|7[0-2]) ")) << run.out;
  for (const char* name : {"start", "frame2", "frame70", "frame210"}) {
    EXPECT_FALSE(run.Png(name).empty()) << name;
    EXPECT_EQ(run.Idx(name).size(), 64768u) << name;  // the screen and the DAC
  }
  // The closing wait is still in the graphics mode, the report over the
  // picture: the program never switches back itself.
  EXPECT_FALSE(run.Idx("closing").empty());
  EXPECT_FALSE(run.HasTxt("closing"));
  EXPECT_NE(run.Idx("frame2"), run.Idx("frame70"));
  EXPECT_EQ(run.err, "");
}

// Without a key for the closing wait the headless run stops (status 3): the
// program does wait after its report.
TEST(GlobbetEndToEnd, WaitsForAKeyAfterTheReport) {
  const script_run::Run run = script_run::RunScript(GLOBBET_EXECUTABLE, "limit 60\nbefore poll 5 key space\n");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_TRUE(SomeLineStartsWith(run.out, " [0-9]+ ")) << run.out;
}

}  // namespace
