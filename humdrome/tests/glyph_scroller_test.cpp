// The glyph capture from the screen font and the bulge scroller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "humdrome/glyph_scroller.h"
#include "platform/pc.h"
#include "platform/machine.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// The scope is declared before the scroller, so the simulated machine exists before SetUp switches
// its screen mode and is torn down after the scroller is gone. Each test gets a fresh machine and
// an empty glyph table.
class GlyphScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    scroller.Allocate();
  }
  pc::HeadlessScope scope;
  GlyphScroller scroller;
};

// The colour of a captured character: the one non-zero value of its columns.
int CapturedColour(const GlyphScroller& s, int character) {
  // Stays 0 for a character without ink, so a blank cannot be told from one that was never
  // captured. Character n owns table columns 8n to 8n + 7.
  int colour = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const int v = s.glyphColumns(8 * character + x, y);
      if (v != 0) {
        EXPECT_TRUE(colour == 0 || colour == v) << "two colours in character " << character;
        colour = v;
      }
    }
  return colour;
}

TEST_F(GlyphScrollerTest, RunningColourClimbsFallsAndReversesAt232And24) {
  // Both letters leave ink, because a blank would read back as colour 0. The two lines are
  // captured end to end: character 60 is the first W, and the running colour carries on into it.
  scroller.scrollLines[0] = std::string(60, 'M');
  scroller.scrollLines[1] = std::string(10, 'W');
  CaptureGlyphs(scroller, GlyphColourRule::kRunning);
  EXPECT_EQ(scroller.glyphCount, 8 * 70);

  std::vector<int> expected;
  int colour = 32, step = 1;
  for (int i = 0; i < 70; ++i) {
    colour += 8 * step;
    // The turn is tested after the step, so the values past the limits are shown once each. From
    // 32, the 25th addition gives 32 + 25 x 8 = 232 and flips the direction; 26 steps down give
    // 24, which flips it again.
    if (colour > 224 || colour < 32) step = -step;
    expected.push_back(colour);
  }
  for (int i = 0; i < 70; ++i) EXPECT_EQ(CapturedColour(scroller, i), expected[i]) << "character " << i + 1;
  // The landmarks of the climb and the fall, counted from 1.
  EXPECT_EQ(CapturedColour(scroller, 0), 40);
  EXPECT_EQ(CapturedColour(scroller, 24), 232);
  EXPECT_EQ(CapturedColour(scroller, 25), 224);
  EXPECT_EQ(CapturedColour(scroller, 50), 24);
  EXPECT_EQ(CapturedColour(scroller, 51), 32);
  EXPECT_EQ(CapturedColour(scroller, 52), 40);  // a period of 52 characters
}

TEST_F(GlyphScrollerTest, CapturedColumnsAreTheFontGlyphsAndBlanksAreEmpty) {
  // Under the fixed rule the ink takes the text colour current at the call, so it has to be set
  // before the capture.
  pc::SetTextColour(159);
  scroller.scrollLines[0] = "A g";
  scroller.scrollLines[1] = "#";
  CaptureGlyphs(scroller, GlyphColourRule::kFixed);
  // Three characters and one make 4 x 8 = 32 columns. The second line follows the first without a
  // gap, which puts the # at columns 24 to 31.
  ASSERT_EQ(scroller.glyphCount, 32);
  const std::string text = "A g#";
  for (int c = 0; c < 4; ++c) {
    const auto& glyph = pc::Glyph(static_cast<uint8_t>(text[c]));
    // Bit 7 of a font row is its leftmost pixel: column 0 tests 0x80 and column 7 tests 0x01. The
    // table is indexed by column first, the font by row.
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y)
        EXPECT_EQ(scroller.glyphColumns(8 * c + x, y), (glyph[y] & (0x80 >> x)) ? 159 : 0)
            << "character " << c << " column " << x << " row " << y;
  }
  // The space between A and g still takes its eight columns, otherwise the g would move left.
  for (int x = 8; x < 16; ++x)
    for (int y = 0; y < 8; ++y) EXPECT_EQ(scroller.glyphColumns(x, y), 0);
  // Columns beyond the capture stay empty.
  EXPECT_EQ(scroller.glyphColumns(32, 3), 0);
}

TEST_F(GlyphScrollerTest, CaptureStaysOutOfTheTerminalCopyAndTurnsItBackOn) {
  scroller.scrollLines[0] = "QZQZQZ";
  CaptureGlyphs(scroller, GlyphColourRule::kRunning);
  EXPECT_EQ(scope.machine().transcript.find("Q"), std::string::npos);
  // Printing a word afterwards proves that the copy is on again; the missing Q alone would also
  // pass with the copy left off.
  pc::PrintText("after");
  EXPECT_NE(scope.machine().transcript.find("after"), std::string::npos);
}

TEST_F(GlyphScrollerTest, EscTrapLeavingTheCaptureTurnsTheTerminalCopyBackOn) {
  pc::DefineKeyTrap(0x40, pc::kScanEsc);
  pc::KeyTrapOn();
  // The flag is set by hand, so the trap fires inside the capture and leaves it by an exception.
  // The terminal copy must be restored on that path as well as on a normal return.
  scope.machine().keyboard.trapNoted = true;  // an Esc noted as the capture starts
  scroller.scrollLines[0] = "QZQZ";
  EXPECT_THROW(CaptureGlyphs(scroller, GlyphColourRule::kRunning), pc::KeyTrapSignal);
  EXPECT_TRUE(scope.machine().text.echo);
  EXPECT_EQ(scope.machine().transcript.find("Q"), std::string::npos);
}

TEST_F(GlyphScrollerTest, TextsBeyond512CharactersAreRefusedBeforeAnyWrite) {
  // 300 + 213 = 513 characters, one more than the limit. At eight columns a character, the 512
  // that fit fill 4096 columns.
  scroller.scrollLines[0] = std::string(300, 'X');
  scroller.scrollLines[1] = std::string(213, 'Y');
  const std::string message = pc::ErrorStopMessage([&] { CaptureGlyphs(scroller, GlyphColourRule::kRunning); });
  EXPECT_NE(message.find("too long"), std::string::npos) << message;
  EXPECT_EQ(scroller.glyphColumns(0, 0) + scroller.glyphColumns(1, 1), 0);

  scroller.scrollLines[1] = std::string(212, 'Y');  // exactly 512 fit
  EXPECT_EQ(pc::ErrorStopMessage([&] { CaptureGlyphs(scroller, GlyphColourRule::kRunning); }), "");
  EXPECT_EQ(scroller.glyphCount, 4096);
}

TEST(BulgeHeight, SwellsFrom10To40AndShrinksTo9) {
  const struct {
    int k, h;
  } cases[] = {{0, 10}, {156, 40}, {158, 40}, {316, 9}, {318, 9}};
  for (const auto& c : cases) EXPECT_EQ(BulgeHeight(c.k), c.h) << "k = " << c.k;
  // Only even k are tried, as the scroller draws in even screen columns only. The height is the
  // index of the band's last row, so a band shows one row more than this value.
  for (int k = 0; k <= 318; k += 2) {
    EXPECT_GE(BulgeHeight(k), 9);
    EXPECT_LE(BulgeHeight(k), 40);
  }
}

// A table whose row r of every column holds 100 + r, so a drawn pixel tells
// which glyph row it shows.
class BulgeDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scroller.Allocate();
    for (int g = 0; g < GLYPH_TABLE_COLUMNS; ++g)
      for (int r = 0; r < 8; ++r) scroller.glyphColumns(g, r) = static_cast<int16_t>(100 + r);
    // The count is set by hand to the full table, so the early frames drawn here are far from the
    // end of the text.
    scroller.glyphCount = 4096;
    // Four header bytes come before the 320 x 200 pixels. The fill value 7 marks a pixel as
    // untouched, since it is neither a row value (100 to 107) nor the ink 9 used below.
    image.assign(4 + 64000, 7);
  }
  int Pixel(int x, int y) const { return image[4 + 320 * y + x]; }
  // The glyph rows shown down screen column k.
  std::vector<int> RowsShown(int k) const {
    std::vector<int> rows;
    for (int y = 0; y < 200; ++y)
      if (Pixel(k, y) != 7) rows.push_back(Pixel(k, y) - 100);
    return rows;
  }
  GlyphScroller scroller;
  std::vector<uint8_t> image;
};

TEST_F(BulgeDrawTest, ShortestBandShowsTenRowsFrom93To111) {
  DrawBulgeScroller(scroller, 1, image);
  EXPECT_EQ(RowsShown(316), (std::vector<int>{0, 1, 2, 3, 3, 4, 5, 6, 7, 7}));
  // Rows step by two, so 93 to 111 holds (111 - 93) / 2 + 1 = 10 of them, matching the height of 9
  // at this column.
  for (int y = 93; y <= 111; y += 2) EXPECT_NE(Pixel(316, y), 7) << y;
  EXPECT_EQ(Pixel(316, 91), 7);
  EXPECT_EQ(Pixel(316, 113), 7);
}

TEST_F(BulgeDrawTest, TallestBandShowsEachRowFiveTimesAndTheLastSix) {
  DrawBulgeScroller(scroller, 1, image);
  // Seven rows five times and the last one six times make 41 drawn rows, the height 40 plus one,
  // on every second line from 61 to 141.
  std::vector<int> expected;
  for (int r = 0; r < 7; ++r) expected.insert(expected.end(), 5, r);
  expected.insert(expected.end(), 6, 7);
  EXPECT_EQ(RowsShown(156), expected);
  EXPECT_NE(Pixel(156, 61), 7);
  EXPECT_NE(Pixel(156, 141), 7);
  EXPECT_EQ(Pixel(156, 143), 7);
}

TEST_F(BulgeDrawTest, OnlyEvenColumnsAndOddRowsAreWritten) {
  DrawBulgeScroller(scroller, 5, image);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (x % 2 == 1 || y % 2 == 0) {
        ASSERT_EQ(Pixel(x, y), 7) << x << "," << y;
      }
    }
}

TEST_F(BulgeDrawTest, ColourZeroIsTransparentAndTheTextMovesFourPixelsAFrame) {
  // Only glyph column 50 is ink; everything else is background.
  scroller.glyphColumns.Clear();
  for (int r = 0; r < 8; ++r) scroller.glyphColumns(50, r) = 9;
  // Screen column x shows glyph column x / 2 + 2 x frame, here 60 / 2 + 20 = 50. A frame later the
  // same glyph column is found at x = 56.
  DrawBulgeScroller(scroller, 10, image);  // scrollPos 20: column 50 at screen 60
  for (int x = 0; x < 320; ++x) {
    bool touched = false;
    for (int y = 0; y < 200; ++y) touched |= Pixel(x, y) != 7;
    EXPECT_EQ(touched, x == 60) << x;
  }
  // Transparent pixels are left as they were, so without this reset the ink of the frame before
  // would remain at column 60.
  image.assign(image.size(), 7);
  DrawBulgeScroller(scroller, 11, image);
  EXPECT_EQ(RowsShown(56).size(), static_cast<size_t>(BulgeHeight(56) + 1));
  EXPECT_TRUE(RowsShown(60).empty());
}

TEST_F(BulgeDrawTest, DrawsWhileTheBandIsFullAndStopsWhenTheTextRunsOut) {
  const std::vector<uint8_t> blank = image;
  scroller.glyphCount = 162;  // 162 - 160 <= 2: not even the first frame
  DrawBulgeScroller(scroller, 1, image);
  EXPECT_EQ(image, blank);

  scroller.glyphCount = 2904;  // the blob scroller's texts
  // 2904 - 160 = 2744 equals 2 x 1372, so this frame is the first to draw nothing. Frame 1371, at
  // 2742, is still below the limit.
  DrawBulgeScroller(scroller, 1372, image);
  EXPECT_EQ(image, blank);
  DrawBulgeScroller(scroller, 1371, image);
  // The last frame that draws still fills the band: column 318 shows
  // glyph column 159 + 2742 = 2901 <= G - 3.
  EXPECT_FALSE(RowsShown(0).empty());
  EXPECT_FALSE(RowsShown(318).empty());
}

}  // namespace

}  // namespace humdrome
