// The triangle fillers: shaded spans, edge walkers and their clamps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "motefall/motefall.h"
#include "platform/testing.h"

namespace motefall {
namespace {

class TriangleTest : public ::testing::Test {
 protected:
  TriangleTest() {
    m.frameBuffer.Allocate(0, 32001);
    BuildFountainTables(m);
  }
  int Pixel(int x, int y) { return FrameBytes(m)[4 + 320 * y + x]; }
  // The columns of row y that hold a non-zero pixel.
  std::vector<int> LitColumns(int y) {
    std::vector<int> columns;
    for (int x = 0; x < 320; ++x)
      if (Pixel(x, y) != 0) columns.push_back(x);
    return columns;
  }
  int LitPixels() {
    int lit = 0;
    for (int i = 4; i < FRAME_BYTES; ++i) lit += FrameBytes(m)[i] != 0;
    return lit;
  }

  pc::HeadlessScope scope;
  std::unique_ptr<Motefall> state = std::make_unique<Motefall>();
  Motefall& m = *state;
};

TEST_F(TriangleTest, ShadedSpansInterpolateFromTheEdges) {
  // Given out of order: the filler sorts the caller's vertices by row.
  int16_t x1 = 30, y1 = 20, c1 = 200, x2 = 10, y2 = 10, c2 = 100, x3 = 10, y3 = 20, c3 = 100;
  FillShadedTriangle(m, x1, y1, c1, x2, y2, c2, x3, y3, c3);
  EXPECT_EQ((std::vector<int>{x1, y1, c1, x2, y2, c2, x3, y3, c3}),
            (std::vector<int>{10, 10, 100, 30, 20, 200, 10, 20, 100}));
  // The long edge 1 to 3 steps 2 columns and 10 shades a row.
  for (int r = 11; r <= 20; ++r) {
    EXPECT_EQ(m.edgeRightX(r), 10 + 2 * (r - 10)) << r;
    EXPECT_EQ(m.edgeRightShade(r), 100 + 10 * (r - 10)) << r;
  }
  EXPECT_TRUE(LitColumns(10).empty());  // apex row: width 0
  std::vector<int> expected;
  for (int x = 10; x <= 20; ++x) expected.push_back(x);
  EXPECT_EQ(LitColumns(15), expected);
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(Pixel(x, 15), 100 + 5 * (x - 10)) << x;
  for (int x = 10; x <= 30; ++x) EXPECT_EQ(Pixel(x, 20), 100 + 5 * (x - 10)) << x;
  EXPECT_TRUE(LitColumns(21).empty());
  EXPECT_TRUE(LitColumns(9).empty());
}

TEST_F(TriangleTest, ShadedEndsComparedInHundredthsKeepEachShadeWithItsColumn) {
  // The long edge lies on the left and its shades rise while the short
  // edge's fall.  On row 20 the short edge 1 to 2 comes first (column 70,
  // shade 50); the long edge (4750 and 12500 in hundredths) then replaces
  // both right ends and neither left end, so after the exchange the left end
  // is column 47 with shade 125 and the right end column 70 with shade 50.
  int16_t x1 = 50, y1 = 10, c1 = 100, x2 = 90, y2 = 30, c2 = 0, x3 = 40, y3 = 50, c3 = 200;
  FillShadedTriangle(m, x1, y1, c1, x2, y2, c2, x3, y3, c3);
  EXPECT_EQ(m.edgeLeftX(20), 47);
  EXPECT_EQ(m.edgeRightX(20), 70);
  EXPECT_EQ(m.edgeLeftShade(20), 125);
  EXPECT_EQ(m.edgeRightShade(20), 50);
  // The span steps round(-75 / 23 x 100) = -326 hundredths a pixel.
  EXPECT_EQ(Pixel(47, 20), 125);
  EXPECT_EQ(Pixel(48, 20), 121);
  EXPECT_EQ(Pixel(70, 20), 50);
  EXPECT_EQ(LitColumns(20).size(), 24u);
}

TEST_F(TriangleTest, ShadedTopRowWithTwoVerticesIsDrawnWhole) {
  int16_t x1 = 10, y1 = 10, c1 = 50, x2 = 50, y2 = 10, c2 = 50, x3 = 30, y3 = 50, c3 = 50;
  FillShadedTriangle(m, x1, y1, c1, x2, y2, c2, x3, y3, c3);
  const std::vector<int> top = LitColumns(10);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top.front(), 10);
  EXPECT_EQ(top.back(), 50);
  EXPECT_EQ(top.size(), 41u);
}

TEST_F(TriangleTest, ShadeTwoHundredFiftyFiveIsDrawnLikeAnyOther) {
  int16_t x1 = 100, y1 = 50, c1 = 255, x2 = 60, y2 = 90, c2 = 255, x3 = 140, y3 = 90, c3 = 255;
  FillShadedTriangle(m, x1, y1, c1, x2, y2, c2, x3, y3, c3);
  EXPECT_EQ(Pixel(100, 80), 255);
  EXPECT_EQ(Pixel(70, 90), 255);
  EXPECT_EQ(m.edgeLeftShade(70), 255);
}

TEST_F(TriangleTest, VerticesComeBackClampedAfterTheirEdgesWereWalked) {
  int16_t x1 = -5, y1 = 100, c1 = 10, x2 = 40, y2 = 150, c2 = 10, x3 = 400, y3 = 250, c3 = 10;
  FillShadedTriangle(m, x1, y1, c1, x2, y2, c2, x3, y3, c3);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x3, 319);
  EXPECT_EQ(y3, 198);
  EXPECT_EQ(Pixel(0, 101), 10);
  // Rows below the screen were walked, down to row 250, and are not drawn.
  EXPECT_EQ(m.edgeRightX(250), 319);
  EXPECT_TRUE(LitColumns(199).empty());
  EXPECT_FALSE(LitColumns(198).empty());

  int16_t fx1 = -5, fy1 = -20, fx2 = 30, fy2 = 60, fx3 = 10, fy3 = 250, colour = 7;
  FillFlatTriangle(m, fx1, fy1, fx2, fy2, fx3, fy3, colour);
  EXPECT_EQ(fx1, 0);
  EXPECT_EQ(fy1, 1);
  EXPECT_EQ(fy3, 198);
  EXPECT_EQ(Pixel(0, 1), 7);
  EXPECT_EQ(Pixel(0, 0), 0);
}

TEST_F(TriangleTest, FlatApexAndTwoVertexTopRowsGetOnePixel) {
  int16_t x1 = 100, y1 = 20, x2 = 80, y2 = 60, x3 = 120, y3 = 60, colour = 9;
  FillFlatTriangle(m, x1, y1, x2, y2, x3, y3, colour);
  EXPECT_EQ(LitColumns(20), std::vector<int>{100});
  EXPECT_EQ(LitColumns(60).front(), 80);
  EXPECT_EQ(LitColumns(60).back(), 120);
  EXPECT_EQ(LitColumns(60).size(), 41u);

  m.frameBuffer.Clear();
  // Two vertices on the top row: the long edge, walked last, puts its own
  // start column in as the right end.
  int16_t a1 = 10, b1 = 10, a2 = 50, b2 = 10, a3 = 30, b3 = 50, c = 9;
  FillFlatTriangle(m, a1, b1, a2, b2, a3, b3, c);
  EXPECT_EQ(LitColumns(10), std::vector<int>{10});
  EXPECT_EQ(LitColumns(11).front(), 10);
  EXPECT_GE(LitColumns(11).back(), 48);
}

TEST_F(TriangleTest, ARowNoEdgeReachesDrawsNothing) {
  // All three vertices on one row: every edge of the shaded filler and of
  // the walkers is level and skipped.
  int16_t x1 = 10, y1 = 50, c1 = 30, x2 = 90, y2 = 50, c2 = 40, x3 = 60, y3 = 50, c3 = 50;
  FillShadedTriangle(m, x1, y1, c1, x2, y2, c2, x3, y3, c3);
  EXPECT_EQ(LitPixels(), 0);
  EXPECT_EQ(m.edgeLeftX(50), EMPTY_LEFT_X);

  int16_t u1 = 0, v1 = 0, u2 = 10, v2 = 10, u3 = 20, v3 = 20, unused = 0;
  x1 = 10, y1 = 50, x2 = 90, y2 = 50, x3 = 60, y3 = 50;
  EXPECT_EQ(pc::ErrorStopMessage([&] {
              StepTexturedTriangle(m, x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, unused);
            }),
            "");
  EXPECT_EQ(m.edgeMinU(50), EMPTY_MIN_TEXTURE);

  // The flat filler enters a level edge's start column.
  int16_t colour = 5;
  x1 = 10, y1 = 50, x2 = 90, y2 = 50, x3 = 60, y3 = 50;
  FillFlatTriangle(m, x1, y1, x2, y2, x3, y3, colour);
  EXPECT_EQ(LitColumns(50).front(), 10);
  EXPECT_EQ(LitPixels(), static_cast<int>(LitColumns(50).size()));
}

TEST_F(TriangleTest, WalkerTracksTextureExtremesPerRow) {
  // The texture pairs are sorted by u, then by v, apart from the positions.
  int16_t x1 = 10, y1 = 10, u1 = 100, v1 = 50, x2 = 10, y2 = 20, u2 = 0, v2 = 50, x3 = 30,
          y3 = 20, u3 = 0, v3 = 0, unused = 0;
  StepTexturedTriangle(m, x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3, unused);
  EXPECT_EQ((std::vector<int>{u1, v1, u2, v2, u3, v3}), (std::vector<int>{0, 0, 0, 50, 100, 50}));
  for (int r = 10; r <= 20; ++r) {
    const int k = r - 10;
    EXPECT_EQ(m.edgeMinU(r), 0) << r;
    EXPECT_EQ(m.edgeMaxU(r), 10 * k) << r;
    EXPECT_EQ(m.edgeMinV(r), 5 * k) << r;
    EXPECT_EQ(m.edgeMaxV(r), 5 * k) << r;
  }
  EXPECT_EQ(m.edgeLeftX(15), 10);
  EXPECT_EQ(m.edgeRightX(15), 20);
  EXPECT_EQ(LitPixels(), 0);  // the walker draws nothing
}

TEST_F(TriangleTest, SecondWalkerTipsLevelShortEdges) {
  int16_t x1 = 10, y1 = 30, u1 = 0, v1 = 0, x2 = 40, y2 = 30, u2 = 40, v2 = 0, x3 = 20, y3 = 60,
          u3 = 10, v3 = 60;
  StepTexturedTriangle2(m, x1, y1, u1, v1, x2, y2, u2, v2, x3, y3, u3, v3);
  EXPECT_EQ(y2, 31);  // one greater
  EXPECT_EQ(y3, 60);
  // The tipped edge reaches row 31 with its end's u of 40.
  EXPECT_EQ(m.edgeMinU(31), 0);
  EXPECT_EQ(m.edgeMaxU(31), 40);
  EXPECT_EQ(LitPixels(), 0);

  // Three equal rows: both short edges tip, the long edge is level and left
  // out rather than divided by zero.
  int16_t a1 = 10, b1 = 70, a2 = 40, b2 = 70, a3 = 20, b3 = 70;
  EXPECT_EQ(pc::ErrorStopMessage([&] {
              StepTexturedTriangle2(m, a1, b1, u1, v1, a2, b2, u2, v2, a3, b3, u3, v3);
            }),
            "");
  EXPECT_EQ(b2, 71);
  EXPECT_EQ(b3, 70);
  EXPECT_NE(m.edgeLeftX(70), EMPTY_LEFT_X);
}

}  // namespace
}  // namespace motefall
