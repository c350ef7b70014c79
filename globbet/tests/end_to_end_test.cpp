// The real executable on headless scripts: exit status, the rate on standard
// output, and the frames captured.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/support/script_run.h"

namespace {

// The numbers that lines of `text` begin with as the rate is printed: a
// space, the digits, a space.
std::vector<std::string> LeadingNumbers(const std::string& text) {
  std::vector<std::string> numbers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != ' ') continue;
    size_t end = 1;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end > 1 && end < line.size() && line[end] == ' ') numbers.push_back(line.substr(1, end - 1));
  }
  return numbers;
}

// About 70 a second, the retrace's rate: 68 to 72.
bool SomeRateNear70(const std::string& text) {
  for (const std::string& n : LeadingNumbers(text))
    if (n.size() == 2 && std::stoi(n) >= 68 && std::stoi(n) <= 72) return true;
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
  EXPECT_TRUE(SomeRateNear70(run.out)) << run.out;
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
  EXPECT_FALSE(LeadingNumbers(run.out).empty()) << run.out;
}

}  // namespace
