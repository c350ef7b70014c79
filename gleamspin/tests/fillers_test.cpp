// The triangle fillers: shaded and flat rows, their ties, cut-offs and wraps.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace gleamspin {
namespace {

using testing::CountLitPixels;
using testing::Pixel;

class Fillers : public ::testing::Test {
 protected:
  Fillers() {
    for (int i = 0; i <= 320; ++i) g.times100(i) = static_cast<int16_t>(100 * i);
    for (int i = 0; i <= 200; ++i) g.rowOffset(i) = 320 * i;
  }
  pc::HeadlessScope scope;
  Gleamspin g;
};

TEST_F(Fillers, CornersOnOneRowDrawTheFirstCornerOnly) {
  FillGouraudTriangle(g, 50, 100, 77, 10, 100, 200, 90, 100, 40);
  EXPECT_EQ(Pixel(g, 50, 100), 77);
  EXPECT_EQ(CountLitPixels(g), 1);
}

TEST_F(Fillers, ApexRowIsOnePixelInTheFirstEndsShade) {
  FillGouraudTriangle(g, 60, 50, 100, 40, 60, 200, 80, 60, 50);
  EXPECT_EQ(Pixel(g, 60, 50), 100);
  EXPECT_EQ(Pixel(g, 59, 50), 0);
  EXPECT_EQ(Pixel(g, 61, 50), 0);
  // The bottom row runs from corner 2 to corner 3 with their shades.
  EXPECT_EQ(Pixel(g, 40, 60), 200);
  EXPECT_EQ(Pixel(g, 80, 60), 50);
  EXPECT_EQ(Pixel(g, 60, 60), 125);
}

TEST_F(Fillers, RowStepRoundsItsTieToEven) {
  // Row 101 runs from x 10 (shade 50) to x 18 (shade 51): the step in
  // hundredths is 12.5, which rounds to 12, so the right end stays 50.
  FillGouraudTriangle(g, 10, 100, 50, 10, 101, 50, 18, 101, 51);
  for (int x = 10; x <= 18; ++x) EXPECT_EQ(Pixel(g, x, 101), 50) << x;
  EXPECT_EQ(Pixel(g, 10, 100), 50);
  EXPECT_EQ(CountLitPixels(g), 10);
}

TEST_F(Fillers, ShadesAreInterpolatedAcrossARow) {
  FillGouraudTriangle(g, 10, 100, 50, 10, 101, 50, 18, 101, 60);
  // Step 125 hundredths: 50, 51.25, 52.5, ... 60.
  const int expected[] = {50, 51, 52, 53, 55, 56, 57, 58, 60};
  for (int x = 10; x <= 18; ++x) EXPECT_EQ(Pixel(g, x, 101), expected[x - 10]) << x;
}

TEST_F(Fillers, RowsOutsideOneTo198AreCutOff) {
  FillGouraudTriangle(g, 100, 0, 120, 40, 200, 120, 160, 200, 120);
  for (int x = 0; x < 320; ++x) {
    EXPECT_EQ(Pixel(g, x, 0), 0);
    EXPECT_EQ(Pixel(g, x, 199), 0);
  }
  EXPECT_EQ(Pixel(g, 100, 1), 120);
  // Row 198 spans from the 2->... edges as if the triangle were whole:
  // edge 1->2 is at x = 100 - 60 x 198/200 = 40.6, edge 1->3 at 159.4.
  EXPECT_EQ(Pixel(g, 41, 198), 120);
  EXPECT_EQ(Pixel(g, 158, 198), 120);
  EXPECT_EQ(Pixel(g, 30, 198), 0);
}

TEST_F(Fillers, Shade255IsDrawnLikeAnyOther) {
  FillGouraudTriangle(g, 20, 20, 255, 60, 25, 255, 30, 60, 255);
  int lit = 0;
  for (int p = 0; p < 64000; ++p) {
    if (g.Pixels()[p] == 0) continue;
    ++lit;
    ASSERT_EQ(g.Pixels()[p], 255) << p;
  }
  EXPECT_GT(lit, 600);
}

TEST_F(Fillers, ColumnsAreNotClippedAndWrapToTheNextRow) {
  FillGouraudTriangle(g, 320, 50, 90, 316, 52, 90, 320, 52, 90);
  EXPECT_EQ(Pixel(g, 0, 51), 90);  // column 320 of row 50
  EXPECT_EQ(Pixel(g, 319, 50), 0);
}

TEST_F(Fillers, TrianglesBeyondTheTablesAreNotDrawn) {
  FillGouraudTriangle(g, 321, 50, 90, 300, 60, 90, 310, 70, 90);
  FillGouraudTriangle(g, 100, -1, 90, 120, 60, 90, 90, 70, 90);
  FillGouraudTriangle(g, 100, 50, 90, 120, 201, 90, 90, 70, 90);
  FillFlatTriangle(g, -5, 50, 120, 60, 90, 70, 9);
  FillBlendTriangle(g, 5, 50, 120, 60, 90, 32767, 9);
  EXPECT_EQ(CountLitPixels(g), 0);
}

TEST_F(Fillers, FlatFillerDrawsTheLeftmostCornerOfAFlatTriangle) {
  FillFlatTriangle(g, 60, 100, 20, 100, 90, 100, 9);
  EXPECT_EQ(Pixel(g, 20, 100), 9);
  EXPECT_EQ(CountLitPixels(g), 1);
}

TEST_F(Fillers, FlatFillerCoversTheTriangleInOneColour) {
  FillFlatTriangle(g, 10, 10, 50, 10, 10, 50, 300);  // stored as its low 8 bits
  EXPECT_EQ(Pixel(g, 10, 10), 44);
  // Edge 1->3 comes last and sets the second end of the top row too.
  EXPECT_EQ(Pixel(g, 50, 10), 0);
  EXPECT_EQ(Pixel(g, 11, 10), 0);
  EXPECT_EQ(Pixel(g, 10, 50), 44);
  EXPECT_EQ(Pixel(g, 29, 30), 44);
  EXPECT_EQ(Pixel(g, 40, 40), 0);
}

TEST_F(Fillers, BlendFillerHalvesTheWayEachTime) {
  for (int p = 0; p < 64000; ++p) g.Pixels()[p] = 10;
  FillBlendTriangle(g, 10, 10, 50, 10, 10, 50, 101);
  EXPECT_EQ(Pixel(g, 20, 20), 55);
  FillBlendTriangle(g, 10, 10, 50, 10, 10, 50, 101);
  EXPECT_EQ(Pixel(g, 20, 20), 78);
  EXPECT_EQ(Pixel(g, 40, 40), 10);
}

}  // namespace
}  // namespace gleamspin
