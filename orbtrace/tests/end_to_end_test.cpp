// Both real executables on headless scripts: the answers typed, frames
// captured, Esc, the rate on standard output, an error stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/support/script_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline, so lines compare without it; a last line with no newline still
  // counts, and empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = Lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line after the last "TRACING!" line: where the rate is printed.
std::string LineAfterTracing(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  // The search runs on reverse iterators, so one step back from the match is the next line of the
  // text. A match at rbegin is the last line and has no successor, hence the empty result.
  const auto tracing = std::find(lines.rbegin(), lines.rend(), "TRACING!");
  if (tracing == lines.rend() || tracing == lines.rbegin()) return "";
  return *(tracing - 1);
}

// A space, digits, a point, digits and perhaps a space: a real as printed.
bool IsPrintedReal(const std::string& line) {
  // Index 0 is the leading space. For " 18.2 " the digits take i from 1 to 3, the point moves it
  // to 4, the second digits to 5, and the one trailing space ends the line.
  size_t i = 1;
  const auto digits = [&] {
    const size_t from = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    return i > from;
  };
  // The order of the tests matters: each length check comes before the index it guards, and i
  // moves on as the parts are matched.
  if (line.empty() || line[0] != ' ' || !digits() || i == line.size() || line[i++] != '.' || !digits()) return false;
  return i == line.size() || (line[i] == ' ' && i + 1 == line.size());
}

class OrbtraceEndToEnd : public ::testing::TestWithParam<const char*> {
 protected:
  script_run::Run Run(const std::string& script) const { return script_run::RunScript(GetParam(), script); }
};

// Five spheres, smoothed; frames 1, 30 and 60 captured; Esc ends.
const char* const kFiveSpheres =
    "limit 120\n"
    "clock 40000.0\n"
    "before input 1 type \"5\\r\"\n"
    "before input 2 type \"y\\r\"\n"
    "after put 1 capture f1\n"
    "after put 30 capture f30\n"
    "after put 60 capture f60\n"
    "before poll 60 key esc\n"
    "before wait 1 key enter\n";

TEST_P(OrbtraceEndToEnd, FiveSpheresSmoothedAndTheRateAsAReal) {
  // ShowNextFrame polls the keyboard before it draws, so the Esc given at poll 60 still lets put
  // 60 happen and f60 be captured.
  const script_run::Run run = Run(kFiveSpheres);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "number of spheres? 5")) << run.out;
  EXPECT_TRUE(HasLine(run.out, "antialias? y/n  y")) << run.out;
  const std::string rate = LineAfterTracing(run.out);
  EXPECT_TRUE(IsPrintedReal(rate)) << "rate line '" << rate << "'";
  for (const char* name : {"f1", "f30", "f60"}) {
    EXPECT_FALSE(run.Png(name).empty()) << name;
    // A capture is 320 x 200 colour indexes followed by 256 palette entries of three bytes each.
    EXPECT_EQ(run.Idx(name).size(), 64000u + 768u) << name;
  }
  EXPECT_NE(run.Idx("f1"), run.Idx("f60")) << "the spheres did not move between frames 1 and 60";
  const std::vector<uint8_t> f30 = run.Idx("f30");
  ASSERT_EQ(f30.size(), 64000u + 768u);
  EXPECT_EQ(f30[64000 + 3 * 255], 63) << "colour 255 is white";
  EXPECT_EQ(f30[64000 + 3 * 128 + 2], 32) << "colour 128 is grey 32";
  // The frame image is 100 rows high, so row 150 lies below anything it covers.
  EXPECT_EQ(f30[320 * 150 + 7], 0) << "the rows under the frame stay undrawn";

  // The same script gives the same bytes.
  const script_run::Run again = Run(kFiveSpheres);
  EXPECT_EQ(again.Idx("f60"), run.Idx("f60")) << "two runs of one script differ";
}

// A malformed count, then none; "N" leaves smoothing off; black frames.
TEST_P(OrbtraceEndToEnd, AMalformedCountIsAskedAgainAndNoSpheresDrawNothing) {
  // The rejected answer uses up input 1, so the count is input 2 and the smoothing question input
  // 3.
  const script_run::Run run = Run(
      "limit 60\n"
      "before input 1 type \"many\\r\"\n"
      "before input 2 type \"0\\r\"\n"
      "before input 3 type \"N\\r\"\n"
      "after put 3 capture empty\n"
      "before poll 3 key esc\n"
      "before wait 1 key enter\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "Redo from start")) << run.out;
  const std::vector<uint8_t> empty = run.Idx("empty");
  // The first 32,000 bytes are the 320 x 100 pixels of the frame; the rest of the screen and the
  // palette are not compared.
  ASSERT_GE(empty.size(), 32000u);
  EXPECT_EQ(std::count(empty.begin(), empty.begin() + 32000, 0), 32000);
}

// An impossible count: the error stop, still in the text mode.
TEST_P(OrbtraceEndToEnd, AnImpossibleCountStopsBeforeTheDisplayChanges) {
  const script_run::Run run = Run(
      "limit 60\n"
      "before input 1 type \"3640\\r\"\n"
      "before input 2 type \"y\\r\"\n"
      "before wait 1 key enter\n");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(HasLine(run.out, "Subscript out of range")) << run.out;
  EXPECT_EQ(run.out.find("TRACING!"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Builds, OrbtraceEndToEnd, ::testing::Values(ORBTRACE_EXE, ORBTRACE2_EXE),
                         [](const ::testing::TestParamInfo<const char*>& build) {
                           // The file name becomes part of the test name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return std::filesystem::path(build.param).filename().string();
                         });

}  // namespace
