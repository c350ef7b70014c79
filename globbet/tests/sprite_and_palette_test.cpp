// The glow sprite and the blue ramp, on the values the program is built to.
#include <gtest/gtest.h>

#include <cmath>

#include "globbet/globbet.h"
#include "platform/testing.h"

namespace globbet {
namespace {

// Checks the glow sprite cell by cell and the blue palette entry by entry on a headless machine.
// The sprite cases each start with a fresh machine in the 256-colour mode on which BuildBlobSprite
// has just run, so they can read both the sprite's array and the pixels the build left on the
// screen. The palette test needs no sprite and opens its own machine.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    BuildBlobSprite(globbet);
  }
  pc::HeadlessScope scope;
  Globbet globbet;
};

struct DistanceCase {
  int du, dv;
  int value;
};

TEST_F(SpriteTest, ValuesByDistanceFromTheCentre) {
  // Offsets at equal distance share a value, as 3,4 and 5,0 do with 920. Others straddle the edge:
  // 15,5 has a squared distance of 250 and still glows, 14,8 has 260 and is 0.
  const DistanceCase cases[] = {
      {0, 0, 255},  {1, 0, 5080}, {1, 1, 3578}, {2, 0, 2510}, {3, 4, 920},
      {5, 0, 920},  {8, 0, 478},  {6, 8, 310},  {10, 0, 310}, {11, 0, 244},
      {12, 0, 185}, {9, 12, 40},  {15, 0, 40},  {15, 5, 6},   {16, 0, 0},
      {11, 11, 17}, {12, 11, 0},  {14, 8, 0},   {16, 16, 0},
  };
  for (const DistanceCase& c : cases) {
    // Every quadrant and both orientations hold the same value.
    for (int su : {-1, 1}) {
      for (int sv : {-1, 1}) {
        SCOPED_TRACE(testing::Message() << "du " << c.du << " dv " << c.dv);
        EXPECT_EQ(globbet.blobSprite(16 + su * c.du, 16 + sv * c.dv), c.value);
        EXPECT_EQ(globbet.blobSprite(16 + su * c.dv, 16 + sv * c.du), c.value);
      }
    }
  }
}

TEST_F(SpriteTest, GlowEndsJustInsideDistanceSixteen) {
  int notZero = 0, aboveByte = 0;
  for (int u = 0; u < SPRITE_SIZE; ++u) {
    for (int v = 0; v < SPRITE_SIZE; ++v) {
      const int value = globbet.blobSprite(u, v);
      if (value != 0) ++notZero;
      if (value > 255) ++aboveByte;
      // Nothing between 0 and the floor survives.
      EXPECT_TRUE(value == 0 || (value >= GLOW_FLOOR && value <= 5080)) << u << "," << v;
      const int du = u - 16, dv = v - 16;
      if (du * du + dv * dv >= 256) {
        EXPECT_EQ(value, 0) << u << "," << v;
      }
    }
  }
  // Exactly 793 cells have a squared distance below 256, so this count also proves that none of
  // them is 0.
  EXPECT_EQ(notZero, 793);
  EXPECT_EQ(aboveByte, 364);
}

TEST_F(SpriteTest, PatternStandsInTheScreensTopLeftCorner) {
  const auto& pixels = scope.machine().video.pixels;
  for (int y = 0; y < pc::kScreenHeight; ++y) {
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      const int expected = (x < SPRITE_SIZE && y < SPRITE_SIZE) ? (globbet.blobSprite(x, y) & 255) : 0;
      ASSERT_EQ(pixels[y * pc::kScreenWidth + x], expected) << x << "," << y;
    }
  }
  // The centre is 255, its neighbours 5080 show as their low byte.
  EXPECT_EQ(pixels[16 * pc::kScreenWidth + 16], 255);
  EXPECT_EQ(pixels[16 * pc::kScreenWidth + 17], 5080 & 255);
}

TEST(BluePalette, RampsFromBlackToLevelSixtyTwo) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  // Taken by value: a reference would follow the writes and compare the palette with itself.
  const auto before = scope.machine().dac.levels;
  WriteBluePalette();
  const auto& levels = scope.machine().dac.levels;
  // Colour 0 is not written.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(levels[c], before[c]);
  EXPECT_EQ(levels[0] + levels[1] + levels[2], 0);
  for (int i = 1; i <= 255; ++i) {
    EXPECT_EQ(levels[3 * i], 0) << i;
    EXPECT_EQ(levels[3 * i + 1], 0) << i;
    // 255 / 4.1 is about 62.2, hence the end at 62. No i lands on a half, so the way ties are
    // rounded cannot matter.
    EXPECT_EQ(levels[3 * i + 2], static_cast<int>(std::lround(i / 4.1))) << i;
  }
  EXPECT_EQ(levels[3 * 1 + 2], 0);
  EXPECT_EQ(levels[3 * 2 + 2], 0);
  EXPECT_EQ(levels[3 * 3 + 2], 1);
  EXPECT_EQ(levels[3 * 255 + 2], 62);
}

}  // namespace
}  // namespace globbet
