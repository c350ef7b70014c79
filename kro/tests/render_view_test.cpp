// The strip ray caster: strips, ray angles, shading, decorations, a view.
#include <gtest/gtest.h>

#include <set>

#include "kro/kro.h"
#include "platform/testing.h"

namespace kro {
namespace {

TEST(StripRayAngleTest, WrapsBy1795BelowAndBy1796Above) {
  EXPECT_EQ(StripRayAngle(-159, 0), 1636);
  EXPECT_EQ(StripRayAngle(0, 0), 0);
  EXPECT_EQ(StripRayAngle(160, 0), 160);
  EXPECT_EQ(StripRayAngle(1, 1795), 0);
  EXPECT_EQ(StripRayAngle(-159, 1795), 1636);
  EXPECT_EQ(StripRayAngle(160, 1795), 159);
  EXPECT_EQ(StripRayAngle(-1, 0), 1794);
}

TEST(ShadingTest, FloorColoursDarkenEveryEightStepsThenTurnBlack) {
  Kro k;
  struct Case {
    int16_t color, steps, shaded;
  };
  for (const Case& c : {Case{63, 2, 63}, Case{63, 7, 63}, Case{63, 8, 62}, Case{63, 15, 62},
                        Case{63, 16, 61}, Case{63, 127, 48}, Case{63, 128, 0}, Case{47, 100, 35},
                        Case{45, 2, 45}, Case{45, 111, 32}, Case{45, 112, 0}, Case{0, 2, 0},
                        Case{0, 8, 0}, Case{127, 200, 0}}) {
    k.sampleColor = c.color;
    k.stepCount = c.steps;
    ShadeSample(k);
    EXPECT_EQ(k.sampleColor, c.shaded) << c.color << " at " << c.steps;
    EXPECT_EQ(k.rampTop, (c.color / 16) * 16 + 15);
  }
}

TEST(ShadingTest, WallsRunFrom31DownTo16ThenBlack) {
  Kro k;
  struct Case {
    int16_t kind, steps, color;
  };
  // A kind of 7 (not in the level) can leave a negative colour.
  for (const Case& c : {Case{31, 2, 31}, Case{31, 8, 30}, Case{31, 127, 16}, Case{31, 128, 0},
                        Case{7, 64, -1}, Case{7, 120, -8}, Case{7, 128, 0}}) {
    k.sampleKind = c.kind;
    k.stepCount = c.steps;
    ShadeWall(k);
    EXPECT_EQ(k.wallColor, c.color) << c.kind << " at " << c.steps;
  }
}

// One decoration sample: kind, place in the cell, and what it leaves.
struct DecorationCase {
  int16_t kind;
  int32_t xm, ym;
  int16_t height, color, kindAfter;
};

TEST(DecorationTest, RectanglesHaveStrictBoundsAndClearTheKind) {
  const int16_t h = 120, c = 63;  // the cell's own height and colour
  const DecorationCase cases[] = {
      {1, 1000, 2000, h, c, 0},          // xm = 1000: neither rectangle
      {1, 1001, 2000, h + 50, 124, 0},
      {1, 2999, 2999, h + 50, 124, 0},
      {1, 3000, 2000, h, c, 0},
      {1, 2000, 1500, h, c, 0},          // ym = 1500: neither either
      {1, 2000, 1499, h + 100, 127, 0},
      {1, 2000, 1000, h, c, 0},
      {1, 2000, 3000, h, c, 0},
      {2, 0, 999, h + 300, 124, 0},
      {2, 0, 1000, h, c, 0},
      {3, 4095, 0, h + 300, 127, 0},
      {4, 0, 3501, h + 100, 124, 0},
      {4, 0, 3500, h, c, 0},
      {5, 2000, 499, h + 60, 110, 0},    // rim first
      {5, 499, 2000, h + 60, 110, 0},
      {5, 3501, 2000, h + 60, 110, 0},
      {5, 700, 700, h + 50, 0, 0},       // the holes
      {5, 3200, 700, h + 50, 0, 0},
      {5, 700, 3800, h + 50, 0, 0},
      {5, 900, 3800, h + 50, 45, 0},     // the narrow hole ends at 800
      {5, 3200, 3800, h + 50, 0, 0},
      {5, 1000, 700, h + 50, 45, 0},
      {5, 2000, 2000, h + 50, 45, 0},
      {6, 2000, 3501, h + 60, 110, 0},
      {6, 3600, 100, h + 60, 110, 0},
      {6, 700, 100, h + 50, 0, 0},
      {6, 3200, 249, h + 50, 0, 0},
      {6, 3200, 250, h + 50, 45, 0},
      {6, 700, 3200, h + 50, 0, 0},
      {6, 900, 3200, h + 50, 45, 0},
      {6, 3200, 3200, h + 50, 0, 0},
      {6, 2000, 2000, h + 50, 45, 0},
      {0, 2000, 2000, h, c, 0},
      {7, 2000, 2000, h, c, 7},          // kinds 7..15 are left as they are
  };
  Kro k;
  for (const DecorationCase& d : cases) {
    k.sampleKind = d.kind;
    k.sampleHeight = h;
    k.sampleColor = c;
    ApplyDecoration(k, d.xm, d.ym);
    EXPECT_EQ(k.sampleHeight, d.height) << "kind " << d.kind << " at " << d.xm << "," << d.ym;
    EXPECT_EQ(k.sampleColor, d.color) << "kind " << d.kind << " at " << d.xm << "," << d.ym;
    EXPECT_EQ(k.sampleKind, d.kindAfter);
  }
}

class RenderViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    BuildTables(k);
    ReadLevel(k);
    k.turnStep = 5;
    k.walkStep = 1;
    StartWalk(k);
    k.eyeLevel = -2250;  // standing on the start cell
  }
  int Pixel(int x, int y) { return scope.machine().video.pixels[static_cast<size_t>(y) * 320 + x]; }
  // Every row is uniform inside each strip of `width` columns.
  void ExpectStrips(int width) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (x % width != 0) {
          ASSERT_EQ(Pixel(x, y), Pixel(x - 1, y)) << x << "," << y;
        }
  }
  pc::HeadlessScope scope;
  Kro k;
};

TEST_F(RenderViewTest, StripsOfWidthFiveAndFifty) {
  k.columnWidth = 5;
  RenderView(k);
  EXPECT_EQ(k.screenX, 315);  // 64 strips: 0, 5, ..., 315
  EXPECT_EQ(k.stripOffset, 161);
  ExpectStrips(5);

  k.columnWidth = 50;
  RenderView(k);
  EXPECT_EQ(k.screenX, 300);  // 7 strips: 0, 50, ..., 300, the last one cut at 319
  ExpectStrips(50);
  bool edgesDiffer = false;
  for (int y = 0; y < 200; ++y) edgesDiffer |= Pixel(49, y) != Pixel(50, y);
  EXPECT_TRUE(edgesDiffer);
}

TEST_F(RenderViewTest, StandingViewShowsNearFloorWallsAndSkyAndCoversTheScreen) {
  // Mark the screen so that anything left undrawn shows.
  pc::FillBox(0, 0, 319, 199, 250);
  k.columnWidth = 1;
  RenderView(k);
  std::set<int> colours;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) colours.insert(Pixel(x, y));
  EXPECT_EQ(colours.count(250), 0u);
  EXPECT_EQ(colours.count(SKY_COLOR), 1u);
  EXPECT_EQ(Pixel(160, 0), SKY_COLOR);
  // The eye stands 1,750 units above the projection base, so the bottom row
  // meets the floor some 17 steps ahead: cell (8, 8), colour 63 two shades down.
  EXPECT_EQ(Pixel(160, 199), 61);
  // The far wall ring shows in the wall ramp.
  bool wall = false;
  for (int y = 0; y < 200; ++y) wall |= Pixel(160, y) >= 16 && Pixel(160, y) <= 31 && Pixel(160, y) != 20;
  EXPECT_TRUE(wall);
}

TEST_F(RenderViewTest, FarAboveTheFloorTheNearSamplesAreClippedBelowTheScreen) {
  k.eyeLevel = -3600;
  k.columnWidth = 5;
  pc::FillBox(0, 0, 319, 199, 250);
  RenderView(k);
  // The floor far below the eye still reaches the bottom row.
  for (int x = 0; x < 320; ++x) EXPECT_NE(Pixel(x, 199), 250);
}

// A flat open level of height 100 in colour 63 with a band of wall cells
// (kind 31, colour 31) across x = 12 at the height given; the walker stands
// at (2.5, 10.5) cells.
class FlatLevelTest : public ::testing::Test {
 protected:
  void Build(int16_t wallHeight) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    BuildTables(k);
    for (int y = 0; y <= 20; ++y)
      for (int x = 0; x <= 20; ++x) {
        k.cellKind(x, y) = 0;
        k.cellColor(x, y) = 63;
        k.cellHeight(x, y) = 100;
      }
    for (int y = 0; y <= 20; ++y) {
      k.cellKind(12, y) = WALL_KIND;
      k.cellColor(12, y) = 31;
      k.cellHeight(12, y) = wallHeight;
    }
    k.posX = 2 * CELL_SIZE + CELL_SIZE / 2;
    k.posY = 10 * CELL_SIZE + CELL_SIZE / 2;
    k.horizonY = 100;
    pc::FillBox(0, 0, 319, 199, 250);  // anything left undrawn shows as 250
  }
  int Pixel(int x, int y) { return scope.machine().video.pixels[static_cast<size_t>(y) * 320 + x]; }
  // The colour of rows first..last of column x, or -1 when they differ.
  int Rows(int x, int first, int last) {
    for (int y = first + 1; y <= last; ++y)
      if (Pixel(x, y) != Pixel(x, first)) return -1;
    return Pixel(x, first);
  }
  pc::HeadlessScope scope;
  Kro k;
};

// Heading 899: the strip at column 160 (offset 1) casts along +x at exactly
// 409 units a step (cosine -409, sine 0, fish-eye 1.000006), so its samples
// lie at x = 10240 + 409 n with stepCount n + 1.  Eye -1500 over the floor of
// 100: w = 1500.  The bottom row (relative 100) is first passed by the far
// edge at stepCount 15 (1500 \ 16 = 93): rows 194..199 in 63 - 15 \ 8 = 62,
// then 1500 \ 17 = 88 to 93 in 61.  The wall cell comes at n = 96,
// stepCount 97, after the floor's far edge has stopped at 1500 \ 94 = 15.
TEST_F(FlatLevelTest, WallTopRowsTruncateTowardZeroAndTheRiserTakesTheWallSampleColour) {
  Build(200);
  k.heading = 899;
  k.eyeLevel = -1500;
  k.columnWidth = 1;
  RenderView(k);
  EXPECT_EQ(Rows(160, 194, 199), 62);
  EXPECT_EQ(Rows(160, 189, 193), 61);
  // The wall's floor box: front face from the floor's row 15 (lastHeight
  // 100) to its far edge 500 \ 98 = 5, rows 106..115, in 31 - 97 \ 8 = 19.
  // wallTopY = -500 \ 97 = -5 (not -6): 99 + 5 < 5 + 100, so the sky runs
  // from the top to row 100 + 5 - 1 = 104 and the wall box is row 105 alone.
  EXPECT_EQ(Rows(160, 0, 104), SKY_COLOR);
  EXPECT_EQ(Rows(160, 105, 115), 19);
  EXPECT_EQ(Pixel(160, 116), 63 - 93 / 8);  // the floor just before the wall
}

TEST_F(FlatLevelTest, AWallCellRaisedAboveTheWallTopShowsItsFloorWithSkyAboveAndNoWallBox) {
  Build(400);
  k.heading = 899;
  k.eyeLevel = -1500;
  k.columnWidth = 1;
  RenderView(k);
  // The wall cell's floor at 400: far edge -1500 \ 98 = -15, box rows
  // 86..115 in 19.  99 + 5 < -15 + 100 fails: sky from row 0 to 85, no
  // wall box (which would have run from row 105 up to row 85).
  EXPECT_EQ(Rows(160, 0, 85), SKY_COLOR);
  EXPECT_EQ(Rows(160, 86, 115), 19);
  EXPECT_EQ(Pixel(160, 199), 62);
}

// With the eye at -250 the floor of 100 gives w = 250 and the first sample
// (stepCount 2) shows: far edge 250 \ 3 = 83.  Its near edge follows the
// front-face rule from lastHeight.  After the program's start value 0 it is
// 1250 \ 2, clipped to the bottom, so rows 184..199 are drawn; after a strip
// that ended on the wall of 200 it is -750 \ 2 = -375, and the box runs from
// the top down to row 184 only, leaving rows 185..199 as they were.
TEST_F(FlatLevelTest, LastHeightCarriesOverFromStripToStripAndFrameToFrame) {
  Build(200);
  k.heading = 900;
  k.eyeLevel = -250;
  k.columnWidth = 50;
  ASSERT_EQ(k.lastHeight, 0);
  RenderView(k);
  EXPECT_EQ(Rows(0, 185, 199), 63);  // the first strip of the program
  for (int x = 50; x < 320; x += 50) EXPECT_EQ(Rows(x, 185, 199), 250) << "strip at " << x;
  EXPECT_EQ(k.lastHeight, 200);

  pc::FillBox(0, 0, 319, 199, 250);
  RenderView(k);  // the next frame's first strip starts from the last wall
  for (int x = 0; x < 320; x += 50) EXPECT_EQ(Rows(x, 185, 199), 250) << "strip at " << x;
  EXPECT_NE(Pixel(0, 184), 250);
}

TEST_F(RenderViewTest, NegativeWallColourIsDrawnAsZero) {
  // An open level with a band of kind 7 far ahead: 7 - stepCount \ 8 goes below 0.
  Kro open;
  BuildTables(open);
  for (int y = 0; y <= 20; ++y)
    for (int x = 0; x <= 20; ++x) {
      open.cellHeight(x, y) = 1;
      open.cellColor(x, y) = 63;
    }
  for (int y = 0; y <= 20; ++y) open.cellKind(20, y) = 7;
  open.posX = 10 * CELL_SIZE;
  open.posY = 10 * CELL_SIZE + CELL_SIZE / 2;
  open.heading = 900;  // looks along +x
  open.eyeLevel = -15;
  open.horizonY = 100;
  open.columnWidth = 1;
  pc::FillBox(0, 0, 319, 199, 250);
  RenderView(open);
  // The wall box above the horizon in the middle column is black, never 255.
  bool black = false;
  for (int y = 0; y < 200; ++y) {
    ASSERT_NE(Pixel(160, y), 255);
    black |= Pixel(160, y) == 0;
  }
  EXPECT_TRUE(black);
  EXPECT_LT(open.wallColor, 0);
}

}  // namespace
}  // namespace kro
