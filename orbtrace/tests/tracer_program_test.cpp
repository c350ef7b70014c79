// The whole program on the headless machine: the questions, the limits of the
// first answer, the frames of both builds and the exit with the rate.
#include <gtest/gtest.h>

#include <string>

#include "orbtrace/tests/tracer_fixture.h"
#include "platform/testing.h"

namespace orbtrace {
namespace {

const pc::ProgramEntry kOrbtrace = TracerEntry<kOrbtraceBuild>;
const pc::ProgramEntry kOrbtrace2 = TracerEntry<kOrbtrace2Build>;

std::string Answers(const std::string& count, const std::string& smooth) {
  return "limit 120\nbefore input 1 type \"" + count + "\\r\"\nbefore input 2 type \"" + smooth +
         "\\r\"\n";
}

// The rate, printed as a real on the line after "TRACING!": a blank, digits,
// a point, digits, a blank.
bool PrintsRate(const std::string& transcript, double* rate = nullptr) {
  const std::string title = "TRACING!\n ";
  const size_t start = transcript.find(title);
  if (start == std::string::npos) return false;
  const size_t first = start + title.size();
  const size_t end = transcript.find(" \n", first);
  if (end == std::string::npos) return false;
  const std::string number = transcript.substr(first, end - first);
  const size_t point = number.find('.');
  if (point == std::string::npos || point == 0 || point + 1 == number.size()) return false;
  for (size_t i = 0; i < number.size(); ++i)
    if (i != point && (number[i] < '0' || number[i] > '9')) return false;
  if (rate) *rate = std::stod(number);
  return true;
}

TEST(AskQuestions, ThePromptsAreShownExactlyAndYTurnsSmoothingOn) {
  struct Case {
    const char* answer;
    float antialias;
  } cases[] = {{"y", 1}, {"Y", 1}, {"yes", 0}, {"n", 0}, {"", 0}, {" y", 0}, {"N", 0}};
  for (const Case& c : cases) {
    pc::HeadlessScope scope(Answers("4", c.answer));
    Orbtrace tracer(kOrbtraceBuild);
    AskQuestions(tracer);
    EXPECT_EQ(tracer.sphereCount, 4);
    EXPECT_EQ(tracer.answer, c.answer);
    EXPECT_EQ(tracer.antialias, c.antialias) << '"' << c.answer << '"';
    EXPECT_EQ(scope.machine().transcript,
              std::string("number of spheres? 4\nantialias? y/n  ") + c.answer + "\n");
  }
}

TEST(AskQuestions, AMalformedCountIsAskedAgain) {
  pc::HeadlessScope scope(
      "before input 1 type \"lots\\r\"\nbefore input 2 type \"12\\r\"\n"
      "before input 3 type \"y\\r\"\n");
  Orbtrace tracer(kOrbtrace2Build);
  AskQuestions(tracer);
  EXPECT_EQ(tracer.sphereCount, 12);
  EXPECT_EQ(tracer.antialias, 1);
  const std::string& out = scope.machine().transcript;
  EXPECT_NE(out.find("Redo from start"), std::string::npos) << out;
  EXPECT_EQ(out, "number of spheres? lots\nRedo from start\nnumber of spheres? 12\nantialias? y/n  y\n");
}

TEST(TracerMain, ACountOutsideTheSphereArrayStopsBeforeTheModeChanges) {
  for (const char* count : {"-1", "3640", "-300"}) {
    for (pc::ProgramEntry entry : {kOrbtrace, kOrbtrace2}) {
      const auto result = pc::RunHeadless(entry, Answers(count, "n") + "before wait 1 key enter\n");
      EXPECT_EQ(result.status, 1) << count;
      EXPECT_NE(result.transcript.find("Subscript out of range"), std::string::npos)
          << result.transcript;
      EXPECT_EQ(result.transcript.find("TRACING!"), std::string::npos);
      EXPECT_TRUE(result.screen.empty()) << "the graphics mode was switched on for " << count;
    }
  }
}

TEST(AllocateSpheres, TheLargestCountIsAccepted) {
  pc::HeadlessScope scope;
  Orbtrace tracer(kOrbtraceBuild);
  tracer.sphereCount = 3639;
  EXPECT_EQ(pc::ErrorStopMessage([&] { AllocateSpheres(tracer); }), "");
  EXPECT_EQ(tracer.spheres.size(), 3640u);
  EXPECT_EQ(tracer.sphereSpeed.Upper(), 3639);
  tracer.sphereCount = 3640;
  EXPECT_EQ(pc::ErrorStopMessage([&] { AllocateSpheres(tracer); }), "Subscript out of range");
}

TEST(TracerMain, NoSpheresGiveBlackFramesAndTheRate) {
  for (pc::ProgramEntry entry : {kOrbtrace, kOrbtrace2}) {
    const auto result = pc::RunHeadless(
        entry, Answers("0", "y") + "before poll 30 key esc\nbefore wait 1 key enter\n");
    EXPECT_EQ(result.status, 0) << result.errorOutput;
    EXPECT_TRUE(PrintsRate(result.transcript)) << result.transcript;
    ASSERT_EQ(result.screen.size(), 64000u);
    // The frame covers rows 0..99 (and so the "TRACING!" title); the rate is
    // printed over it on the second text row in colour 240.
    for (int row = 0; row < 100; ++row)
      for (int column = 0; column < 320; ++column) {
        const uint8_t p = result.screen[320 * row + column];
        const bool inRateRow = row >= 8 && row < 16;
        ASSERT_TRUE(p == 0 || (inRateRow && p == 240)) << column << "," << row;
      }
  }
}

TEST(TracerMain, AnEscBeforeTheFirstFrameEndsAfterExactlyOneFrame) {
  pc::HeadlessScope scope("before poll 1 key esc\nbefore wait 1 key enter\n");
  Orbtrace tracer(kOrbtraceBuild);
  AllocateFrameImage(tracer);
  FillSquareTable(tracer);
  FillZTable(tracer);
  FillProductTable(tracer);
  tracer.sphereCount = 3;
  AllocateSpheres(tracer);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  CreateSpheres(tracer);
  tracer.startTime = pc::Timer();
  RunFrames(tracer);
  EXPECT_EQ(tracer.frameCount, 1);
  EXPECT_EQ(pc::CurrentScreenMode(), pc::ScreenMode::kText);
}

TEST(TracerMain, OtherKeysDoNotEndTheLoop) {
  const auto result = pc::RunHeadless(
      kOrbtrace, Answers("2", "n") +
                     "before poll 2 key space\nbefore poll 3 key up\nbefore poll 4 key q\n"
                     "before poll 5 key esc\nbefore wait 1 key enter\n");
  EXPECT_EQ(result.status, 0);
  double rate = 0;
  ASSERT_TRUE(PrintsRate(result.transcript, &rate)) << result.transcript;
  EXPECT_GT(rate, 0);
}

TEST(RunFrames, RunsOnPastTheFrameWhereA16BitHeadingWouldOverflow) {
  // A heading grows 5 degrees a frame on average: past 32,767 after about
  // 6,550 frames.
  pc::HeadlessScope scope("before poll 6900 key esc\nbefore wait 1 key enter\n");
  auto tracer = testing::MakeTracer(kOrbtraceBuild, {testing::MakeSphere(0, 0, 0, 20)});
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  tracer->startTime = pc::Timer();
  RunFrames(*tracer);
  EXPECT_EQ(tracer->frameCount, 6900);
  EXPECT_GT(tracer->spheres[1].heading, 32767);
  EXPECT_GT(tracer->framesPerSecond, 0);
}

// The frames of both builds as the grid and plotting shape them.
TEST(TracerMain, TheFramesOfBothBuildsKeepTheirBorders) {
  for (pc::ProgramEntry entry : {kOrbtrace, kOrbtrace2}) {
    const bool second = entry == kOrbtrace2;
    const auto result = pc::RunHeadless(
        entry, "clock 50000.0\n" + Answers("40", "n") + "before poll 8 key esc\nbefore wait 1 key enter\n");
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.screen.size(), 64000u);
    auto at = [&](int c, int r) { return result.screen[320 * r + c]; };
    int drawn = 0;
    for (int r = 0; r < 100; ++r)
      for (int c = 0; c < 320; ++c) {
        const uint8_t p = at(c, r);
        if (r >= 8 && r < 16 && c < 8 * 10 && p == 240) continue;  // the rate
        if (p == 0) continue;
        ++drawn;
        const bool inside = second ? (r >= 3 && r <= 97 && c >= 1 && c <= 318)
                                   : (r >= 3 && r <= 96);
        ASSERT_TRUE(inside) << (second ? "orbtrace2 " : "orbtrace ") << c << "," << r;
        ASSERT_GE(p, second ? 10 : 1);  // the left-column mean of 20 and 0 is 10
        if (!second) {
          // 2 x 2 blocks from even columns and odd rows.
          const int c0 = c & ~1, r0 = r - ((r - 3) & 1);
          ASSERT_EQ(at(c0, r0), p);
          ASSERT_EQ(at(c0 + 1, r0 + 1), p);
        }
      }
    EXPECT_GT(drawn, 20000) << "40 spheres cover most of the frame";
    // Rows below the 100-row frame are never drawn.
    for (int i = 320 * 100; i < 64000; ++i) ASSERT_EQ(result.screen[i], 0);
  }
}

TEST(TracerMain, TheDisplayIsStretchedAndThePaletteIsGrey) {
  // No key for the exit's wait: the run stops there, still in the graphics
  // mode, with the state the frames were shown in.
  pc::HeadlessScope scope(Answers("0", "n") + "before poll 1 key esc\n");
  Orbtrace tracer(kOrbtraceBuild);
  EXPECT_THROW(TracerMain(tracer), pc::HeadlessFailure);
  const pc::Machine& m = scope.machine();
  EXPECT_EQ(m.video.mode, pc::ScreenMode::kGraphics256);
  EXPECT_EQ(m.video.maxScanLine & 0x1F, CRTC_MAX_SCAN_LINE);
  EXPECT_EQ(m.dac.levels[3 * 255], 63);
  EXPECT_EQ(m.dac.levels[3 * 2], 0);
  EXPECT_EQ(m.text.foreground, 240);
  EXPECT_EQ(m.text.row, 3);  // the rate went to the second row, with a line end
  EXPECT_EQ(tracer.frameCount, 1);
  EXPECT_EQ(tracer.frameImage(0), 2560);
  EXPECT_EQ(tracer.frameImage(1), 100);
}

}  // namespace
}  // namespace orbtrace
