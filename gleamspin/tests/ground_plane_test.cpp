// The ground texture and the ground plane with its mirrored ceiling.
#include <gtest/gtest.h>

#include <limits>

#include "fixtures.h"

namespace gleamspin {
namespace {

using testing::Pixel;

// Follows the ground from texture to screen: a square of noise is built, looked up at scaled and
// mirrored positions, and drawn as a floor with a ceiling copied from it. The lookup and drawing
// tests fill the texture by hand instead of building the noise, so expected colours follow from
// simple arithmetic. The drawing tests also put the turn tables and row offsets in place before
// calling DrawGroundPlane.
TEST(BuildGroundTexture, SmoothedNoiseFromTheUnseededSource) {
  pc::HeadlessScope scope;
  Gleamspin g;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  BuildGroundTexture(g);
  EXPECT_EQ(g.groundTexture(0, 0), 3);
  EXPECT_EQ(g.groundTexture(64, 64), 7);
  int low = 255, high = 0;
  for (int y = 0; y <= 64; ++y)
    for (int x = 0; x <= 64; ++x) {
      low = std::min<int>(low, g.groundTexture(x, y));
      high = std::max<int>(high, g.groundTexture(x, y));
    }
  EXPECT_GE(low, 3);
  EXPECT_LE(high, 26);
  // The work is left on the screen, smoothed far beyond the square.
  EXPECT_EQ(pc::ReadPixel(0, 0), 3);
  EXPECT_EQ(pc::ReadPixel(64, 64), 7);
  EXPECT_NE(pc::ReadPixel(66, 30), 0);
}

TEST(GroundTexel, MirroredAboutBothAxesAndRepeatedEvery63Units) {
  pc::HeadlessScope scope;
  Gleamspin g;
  for (int y = 0; y <= 64; ++y)
    for (int x = 0; x <= 64; ++x) g.groundTexture(x, y) = static_cast<int16_t>(x + 100 * y);
  // A texel spans 1000 units and the fraction is cut off: 5999 gives column 5 and 7200 gives row
  // 7, so the value is 5 + 100 x 7.
  EXPECT_EQ(GroundTexel(g, 5999, 7200), 5 + 700);
  EXPECT_EQ(GroundTexel(g, -5999, 7200), 5 + 700);
  EXPECT_EQ(GroundTexel(g, 5500, -7999), 5 + 700);
  EXPECT_EQ(GroundTexel(g, -999, -999), 0);
  EXPECT_EQ(GroundTexel(g, 63000 + 5500, 62999), 5 + 6200);
  // The sign is dropped before the repeat is taken: 127000 units is texel 127, and 127 - 2 x 63
  // leaves 1.
  EXPECT_EQ(GroundTexel(g, -(126000 + 1000), 0), 1);
}

// With every turn-table entry but the four the angle should use poisoned,
// a wrong edge angle converts a NaN and stops with "Overflow".
void ExpectEdgeAngles(int16_t angle, int aL, int aR) {
  pc::HeadlessScope scope;
  Gleamspin g;
  BuildTurnTables(g);
  for (int i = 0; i <= 200; ++i) g.rowOffset(i) = 320 * i;
  for (int y = 0; y <= 64; ++y)
    for (int x = 0; x <= 64; ++x) g.groundTexture(x, y) = 26;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i <= 1280; ++i) {
    if (i == aL || i == aR) continue;
    g.sinTurn(i) = nan;
    g.cosTurn(i) = nan;
  }
  // An empty message means that no NaN was converted, so only the two expected edge angles were
  // looked up.
  EXPECT_EQ(pc::ErrorStopMessage([&] { DrawGroundPlane(g, 0, 0, 50, angle, 100); }), "");
  // Guards against a draw that passes merely by doing nothing.
  EXPECT_GT(testing::CountLitPixels(g), 0);
}

TEST(DrawGroundPlane, ViewAngleWrapsAtBothEnds) {
  // The edges lie 160 steps either side of the view in a turn of 1280: 0 - 160 wraps to 1120, and
  // 1200 + 160 wraps to 80.
  ExpectEdgeAngles(0, 1120, 160);
  ExpectEdgeAngles(1200, 1040, 80);
  ExpectEdgeAngles(640, 480, 800);
}

TEST(DrawGroundPlane, FloorBelowAndShiftedCeilingAbove) {
  pc::HeadlessScope scope;
  Gleamspin g;
  BuildTurnTables(g);
  for (int i = 0; i <= 200; ++i) g.rowOffset(i) = 320 * i;
  for (int y = 0; y <= 64; ++y)
    for (int x = 0; x <= 64; ++x) g.groundTexture(x, y) = 26;
  DrawGroundPlane(g, 37, -12, 50, 333, 100);

  // Fog: round(26 - d x 0.16), d = 200 - row.
  EXPECT_EQ(Pixel(g, 0, 110), 12);
  // Row 110 has d = 90, and 26 - 14.4 = 11.6 rounds to 12; row 198 has d = 2, and 25.68 rounds to
  // 26.
  EXPECT_EQ(Pixel(g, 319, 110), 12);
  EXPECT_EQ(Pixel(g, 0, 198), 26);
  for (int r = 110; r <= 198; ++r) {
    for (int x = 0; x < 320; ++x) ASSERT_NE(Pixel(g, x, r), 0) << x << "," << r;
    // The ceiling copy of row r is row 200 - r, one column to the right.
    for (int x = 0; x < 319; ++x) ASSERT_EQ(Pixel(g, x + 1, 200 - r), Pixel(g, x, r)) << x << "," << r;
    // The shift pushes column 319 past the end of its row, so it lands in column 0 of the next
    // one.
    ASSERT_EQ(Pixel(g, 0, 201 - r), Pixel(g, 319, r)) << r;
  }
  for (int x = 0; x < 320; ++x) {
    for (int r : {0, 1, 199}) ASSERT_EQ(Pixel(g, x, r), 0) << x << "," << r;
    for (int r = 92; r <= 109; ++r) ASSERT_EQ(Pixel(g, x, r), 0) << x << "," << r;
    // Column 0 of row 91 is exempt because it holds the last pixel of floor row 110.
    if (x > 0) {
      ASSERT_EQ(Pixel(g, x, 91), 0) << x;
    }
  }
  // Only floor row 199 could wrap into this pixel, and that row is not drawn.
  EXPECT_EQ(Pixel(g, 0, 2), 0);
}

TEST(DrawGroundPlane, EveryPairOfColumnsIsOneTexel) {
  pc::HeadlessScope scope;
  Gleamspin g;
  BuildTurnTables(g);
  for (int i = 0; i <= 200; ++i) g.rowOffset(i) = 320 * i;
  for (int y = 0; y <= 64; ++y)
    for (int x = 0; x <= 64; ++x) g.groundTexture(x, y) = static_cast<int16_t>(3 + (x * 7 + y * 3) % 24);
  DrawGroundPlane(g, 500, 200, 50, 17, 100);
  for (int r = 110; r <= 198; ++r)
    for (int x = 0; x < 320; x += 2) ASSERT_EQ(Pixel(g, x, r), Pixel(g, x + 1, r));
}

}  // namespace
}  // namespace gleamspin
