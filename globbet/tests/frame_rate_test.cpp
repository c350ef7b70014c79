// The closing frame-rate report: over the clock, counted past 16 bits,
// across midnight, and when the clock has not stepped at all.
#include <gtest/gtest.h>

#include "globbet/globbet.h"
#include "platform/testing.h"

namespace globbet {
namespace {

struct RateCase {
  const char* script;
  long double seconds;  // how long the run lasts on the clock
  int32_t frames;
  int16_t rate;
};

TEST(ReportFrameRate, FramesOverTheSecondsOnTheClock) {
  const RateCase cases[] = {
      {"clock 43200.0\n", 10.0L, 701, 70},
      // Past 32,767 frames (some ten minutes): the count must not wrap.
      {"clock 43200.0\nlimit 2000\n", 600.0L, 42064, 70},
      // Across midnight the clock falls back to 0; the day is added back.
      {"clock 86395.0\n", 10.0L, 700, 70},
      // No clock step elapsed: taken over one step, 4 x 18.2 = 72.8.
      {"clock 43200.0\n", 0.0L, 4, 73},
      {"clock 43200.0\n", 0.0L, 0, 0},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.script << c.frames << " frames");
    pc::HeadlessScope scope(c.script);
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    Globbet globbet;
    globbet.startTime = pc::Timer();
    if (c.seconds > 0) pc::WaitWhileClockWithin(globbet.startTime, c.seconds);
    globbet.frameCount = c.frames;
    ReportFrameRate(globbet);
    EXPECT_EQ(globbet.framesPerSecond, c.rate);
    EXPECT_EQ(scope.machine().transcript, " " + std::to_string(c.rate) + " \n");
  }
}

TEST(ReportFrameRate, PrintedInColour255InTheTopLeftCellOverThePicture) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  auto video = pc::VideoMemory();
  for (auto& b : video) b = 9;  // the last picture
  Globbet globbet;
  globbet.startTime = pc::Timer();
  pc::WaitWhileClockWithin(globbet.startTime, 10.0L);
  globbet.frameCount = 701;
  ReportFrameRate(globbet);
  ASSERT_EQ(scope.machine().transcript.substr(0, 4), " 70 ");
  // " 70 " fills the first four cells of the first row: each glyph in 255 on 0.
  const char text[] = " 70 ";
  for (int cell = 0; cell < 4; ++cell) {
    const auto& glyph = pc::Glyph(static_cast<uint8_t>(text[cell]));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const bool ink = (glyph[row] >> (7 - col)) & 1;
        ASSERT_EQ(video[row * 320 + cell * 8 + col], ink ? 255 : 0)
            << "cell " << cell << " " << col << "," << row;
      }
    }
  }
  // The rest of the picture stays.
  EXPECT_EQ(video[32], 9);
  EXPECT_EQ(video[8 * 320], 9);
  // The cursor went to the next row.
  EXPECT_EQ(pc::CursorRow(), 2);
  EXPECT_EQ(pc::CursorColumn(), 1);
}

}  // namespace
}  // namespace globbet
