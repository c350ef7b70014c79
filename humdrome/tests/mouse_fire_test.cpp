// The dots in the fire: their steps, the fire's filter and source, and the wipe.
#include "humdrome/mouse_fire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tests/support/scratch_folder.h"
#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// The buffer begins with a 4-byte header, then holds rows of 320 bytes: (10, 20) is byte 4 + 6400
// + 10 = 6414. The reference serves for setting and reading; x and y are not checked.
uint8_t& Pixel(MouseFire& scene, int x, int y) { return scene.Bytes()[4 + 320 * y + x]; }

// Allocates what the steps work on without calling StartMouseFire, so the tests need no path files
// and hand MoveDots the path point themselves. They count on fresh arrays holding 0.
class MouseFireSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    scene.dotX.Allocate(0, DOT_COUNT - 1);
    scene.dotY.Allocate(0, DOT_COUNT - 1);
    scene.dotVX.Allocate(0, DOT_COUNT - 1);
    scene.dotVY.Allocate(0, DOT_COUNT - 1);
    scene.screenBuffer.Allocate(0, SCREEN_BUFFER_WORDS - 1);
  }
  pc::HeadlessScope scope;
  MouseFire scene;
};

TEST_F(MouseFireSteps, StartPlacesTheDotsWithTwoDrawsEach) {
  pc::SetRandomSeed(4242);
  std::vector<float> draws;
  for (int n = 0; n < 200; ++n) draws.push_back(pc::Rnd());
  pc::SetRandomSeed(4242);
  MouseFire fresh;
  StartMouseFire(fresh);  // reads the generated path files
  for (int i = 0; i < DOT_COUNT; ++i) {
    ASSERT_EQ(fresh.dotX(i), pc::ToInt32(static_cast<long double>(draws[2 * i]) * 319)) << i;
    ASSERT_EQ(fresh.dotY(i), pc::ToInt32(static_cast<long double>(draws[2 * i + 1]) * 199)) << i;
    EXPECT_EQ(fresh.dotVX(i), 0.0f);
  }
  // Works the generator by hand for 200 steps. An equal seed shows that StartMouseFire made
  // exactly 200 draws. The 32-bit wrap does no harm, as the mask keeps only the low 24 bits.
  uint32_t seed = 4242;
  for (int n = 0; n < 200; ++n) seed = (seed * 16598013u + 12820163u) & 0xFFFFFFu;
  EXPECT_EQ(pc::RandomSeed(), seed);
  EXPECT_EQ(fresh.Bytes()[0] | fresh.Bytes()[1] << 8, 2560);
  EXPECT_EQ(fresh.Bytes()[2] | fresh.Bytes()[3] << 8, 200);
  // The palette: red, then orange to yellow, then yellow to white.
  const auto& dac = scope.machine().dac.levels;
  EXPECT_EQ(dac[3 * 63 + 0], 63);
  EXPECT_EQ(dac[3 * 63 + 1], 0);
  EXPECT_EQ(dac[3 * 95 + 1], 62);
  EXPECT_EQ(dac[3 * 127 + 2], 62);
}

// The distance is zero here, which must give neither a division by zero nor a drift.
TEST_F(MouseFireSteps, ADotOnThePathPointStays) {
  scene.dotX(3) = 200;
  scene.dotY(3) = 50;
  MoveDots(scene, 200, 50);
  EXPECT_EQ(scene.dotX(3), 200);
  EXPECT_EQ(scene.dotY(3), 50);
  EXPECT_EQ(scene.dotVX(3), 0.0f);
  EXPECT_EQ(scene.dotVY(3), 0.0f);
}

TEST_F(MouseFireSteps, DotsGainSpeedTowardThePointAndAreClamped) {
  scene.dotX(0) = 100;
  scene.dotY(0) = 100;
  scene.dotX(1) = 2;  // already moving fast toward the left edge
  scene.dotY(1) = 100;
  // Stored velocities have the opposite sign to the movement and are 80 times smaller: 0.1 means
  // about 8 pixels to the left, which takes x from 2 past the edge, and the clamp brings it back
  // to 1.
  scene.dotVX(1) = 0.1f;
  MoveDots(scene, 110, 100);
  // d = 11: the speed becomes 10/11 of a pixel toward the point.
  EXPECT_FLOAT_EQ(scene.dotVX(0), static_cast<float>((-10.0L / 11) / 80));
  // 100 + 10/11 = 100.91 rounds to 101; cutting it down would leave the dot at 100.
  EXPECT_EQ(scene.dotX(0), 101);
  EXPECT_EQ(scene.dotY(0), 100);
  EXPECT_EQ(scene.dotX(1), 1);
  // It keeps 79/80 of its speed, so it swings past the point.
  int32_t farthest = 0;
  for (int n = 0; n < 60; ++n) {
    MoveDots(scene, 110, 100);
    farthest = std::max(farthest, scene.dotX(0));
  }
  EXPECT_GT(farthest, 110);
}

TEST_F(MouseFireSteps, PathFarOffTheScreenOverflows) {
  EXPECT_EQ(pc::ErrorStopMessage([&] { MoveDots(scene, 30000, 30000); }), "Overflow");
}

TEST_F(MouseFireSteps, FilterTakesTheThreeLowerNeighboursInMemoryOrder) {
  // A pixel becomes a quarter of the sum of itself and three neighbours, less 1. At (0, 0) only
  // the pixel and (1, 1) count, giving 49; if (319, 0) and (0, 1) were read as well, the result
  // would be 89.
  Pixel(scene, 0, 0) = 100;
  Pixel(scene, 1, 1) = 100;
  Pixel(scene, 0, 1) = 100;
  Pixel(scene, 319, 0) = 60;   // the lower-left neighbour of (0, 0)... in row 0 itself
  Pixel(scene, 10, 20) = 200;  // seen by (9..11, 19) and by itself
  // FIRE_SOURCE_ROW is an offset from Bytes() itself, so no header is added. These three cells
  // feed (51, 199): 240 / 4 - 1 = 59.
  scene.Bytes()[FIRE_SOURCE_ROW + 50] = 80;  // the row below row 199
  scene.Bytes()[FIRE_SOURCE_ROW + 51] = 80;
  scene.Bytes()[FIRE_SOURCE_ROW + 52] = 80;
  FilterMouseFire(scene);
  // The first pixel sees 0 for its lower-left and lower neighbours.
  EXPECT_EQ(Pixel(scene, 0, 0), (100 + 100) / 4 - 1);
  // The second pixel: 0 lower-left, (1, 1) below, (2, 1) lower-right.
  EXPECT_EQ(Pixel(scene, 1, 0), (100 + 0) / 4 - 1);
  EXPECT_EQ(Pixel(scene, 319, 0), (60 + 0 + 0 + 0) / 4 - 1);
  for (int x = 9; x <= 11; ++x) EXPECT_EQ(Pixel(scene, x, 19), 200 / 4 - 1) << x;
  EXPECT_EQ(Pixel(scene, 10, 20), 200 / 4 - 1);
  EXPECT_EQ(Pixel(scene, 51, 199), 3 * 80 / 4 - 1);
  // 0 / 4 - 1 would be -1, which a byte stores as 255, so a dark pixel must not go through the
  // subtraction.
  EXPECT_EQ(Pixel(scene, 5, 5), 0);  // 0 stays 0
}

TEST_F(MouseFireSteps, FilterWrapsColumnZeroToTheRowEnd) {
  // New (0, 1) = (S(319, 1) + S(0, 1) + S(0, 2) + S(1, 2)) \ 4 - 1.
  Pixel(scene, 319, 1) = 40;
  Pixel(scene, 0, 1) = 40;
  Pixel(scene, 0, 2) = 40;
  Pixel(scene, 1, 2) = 40;
  FilterMouseFire(scene);
  // 160 / 4 - 1 = 39. Without (319, 1), which lies 319 bytes after (0, 1) as a lower-left
  // neighbour does in other columns, it would be 29.
  EXPECT_EQ(Pixel(scene, 0, 1), 39);
}

TEST_F(MouseFireSteps, SourceRowStaysInItsRangeAndCarriesItsHeat) {
  for (int frame = 0; frame < 40; ++frame) FeedMouseFireSource(scene);
  const uint8_t* source = scene.Bytes() + FIRE_SOURCE_ROW;
  EXPECT_EQ(source[0], 0);
  for (int x = 2; x <= 320; x += 2) {
    EXPECT_GE(source[x], 10) << x;
    EXPECT_LE(source[x], 127) << x;
  }
  // Odd cells are the mean of the even ones beside them. x = 1 is left out because its left
  // partner is the carry, not a cell of the row.
  for (int x = 3; x <= 319; x += 2) EXPECT_EQ(source[x], (source[x - 1] + source[x + 1]) / 2) << x;
  EXPECT_EQ(scene.heatCarry, source[320]);
}

TEST_F(MouseFireSteps, SourceDrawsInTheirOrder) {
  // Last frame's row: warm pairs, cold pairs that may take a second draw,
  // and one too hot, which is capped.
  uint8_t* source = scene.Bytes() + FIRE_SOURCE_ROW;
  for (int x = 2; x <= 320; x += 2) source[x] = x % 6 == 0 ? 0 : 100;
  source[10] = 200;
  std::vector<int> before(source, source + 321);
  pc::SetRandomSeed(31337);
  FeedMouseFireSource(scene);

  uint32_t seed = 31337;
  auto draw = [&seed] {
    seed = (seed * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<long double>(seed) / 16777216.0L;
  };
  int carry = 0, seconds = 0;
  for (int x = 1; x <= 319; x += 2) {
    SCOPED_TRACE(x);
    // The new heat is last frame's plus a step from -15 to 15. A cell at 0 mostly lands below 10
    // and gets a fresh value from 10 to 40 instead. That extra draw shifts all later ones, so the
    // model must draw at the same points as the feed.
    int c = static_cast<int>(nearbyintl(before[x + 1] + draw() * 30 - 15));
    if (c < 10) {
      c = static_cast<int>(nearbyintl(draw() * 30 + 10));
      ++seconds;
    }
    if (c > 127) c = 127;
    ASSERT_EQ(source[x], (c + carry) / 2);
    ASSERT_EQ(source[x + 1], c);
    carry = c;
  }
  EXPECT_EQ(source[10], 127);
  // 53 of the 160 pairs start at 0, so well over 10 redraws are to be expected.
  EXPECT_GT(seconds, 10);  // the cold pairs did take second draws
  EXPECT_EQ(pc::RandomSeed(), seed);
  EXPECT_EQ(scene.heatCarry, carry);
}

TEST_F(MouseFireSteps, HotSpotsLaterDotsWin) {
  scene.dotX(0) = 50;
  scene.dotY(0) = 50;
  for (int i = 1; i < DOT_COUNT; ++i) {
    scene.dotX(i) = 51;  // every later dot's left neighbour covers dot 0
    scene.dotY(i) = 50;
  }
  DrawHotSpots(scene);
  // Dot 0 alone would leave 95 here; the left neighbour of a later dot overwrites it with 63.
  EXPECT_EQ(Pixel(scene, 50, 50), 63);
  EXPECT_EQ(Pixel(scene, 51, 50), 95);
  EXPECT_EQ(Pixel(scene, 51, 49), 63);
  EXPECT_EQ(Pixel(scene, 49, 50), 63);
}

void FillScreen(uint8_t colour) {
  auto v = pc::VideoMemory();
  std::fill(v.begin(), v.end(), colour);
}

TEST(BlindsWipe, FirstAndLastSteps) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  auto v = pc::VideoMemory();
  for (int k : {0, 19}) {
    SCOPED_TRACE(k);
    // Refilled for each step, or the black lines of step 0 would still be there at step 19.
    FillScreen(9);
    BlindsWipeStep(k);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool black = y % 20 == k || x % 20 == k;
        ASSERT_EQ(v[y * 320 + x], black ? 0 : 9) << x << "," << y;
      }
  }
}

TEST(BlindsWipe, LeavesTheScreenBlackAndThePaletteAlone) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  FillScreen(77);
  const auto dac = scope.machine().dac.levels;
  const int64_t before = scope.Now();
  BlindsWipe();
  for (uint8_t p : pc::VideoMemory()) ASSERT_EQ(p, 0);
  EXPECT_EQ(scope.machine().dac.levels, dac);
  // One step a retrace.
  EXPECT_GT(scope.Now() - before, 19 * pc::kRetracePeriodNs);
  // The wipe may start in the middle of a retrace period, so its 20 waits take more than 19
  // periods and at most 20.
  EXPECT_LE(scope.Now() - before, 20 * pc::kRetracePeriodNs);
}

TEST(MouseFireScene, AKeyEndsItAfterTheFrameThenTheWipe) {
  pc::HeadlessScope scope("before poll 1 key a");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t before = scope.Now();
  MouseFireScene();
  EXPECT_LT(scope.Now() - before, 30 * pc::kRetracePeriodNs);
  for (uint8_t p : pc::VideoMemory()) ASSERT_EQ(p, 0);
  EXPECT_EQ(pc::InKey(), "");
}

TEST(MouseFireScene, WithoutAKeyItShowsAThousandFrames) {
  const script_run::ScratchFolder captures;  // the path files are read from the working folder
  pc::HeadlessScope scope("after put 1000 capture test_mouse_last", captures.path());
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t before = scope.Now();
  MouseFireScene();
  const double frames = static_cast<double>(scope.Now() - before) / pc::kRetracePeriodNs;
  // A frame takes one retrace and the wipe about 20, so the scene lasts close to 1,020 periods.
  EXPECT_GT(frames, 1000 + 18.5);
  EXPECT_LT(frames, 1000 + 21);
  std::vector<uint8_t> last = pc::ReadWholeFile(captures / "test_mouse_last.idx");
  ASSERT_EQ(last.size(), 64768u);
  int lit = 0, top = 0;
  for (int i = 0; i < 64000; ++i) {
    lit += last[i] != 0;
    top = std::max<int>(top, last[i]);
  }
  EXPECT_GT(lit, 5000);  // the fire and the dots' trails
  EXPECT_LE(top, 127);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Path points are 16-bit words, low byte first. The high byte is fixed at 0, so value must lie in
// 0 to 255.
std::vector<uint8_t> PathWords(int points, int value) {
  std::vector<uint8_t> data;
  for (int n = 0; n < points; ++n) data.insert(data.end(), {static_cast<uint8_t>(value), 0});
  return data;
}

TEST(MouseFireScene, ShortAndOversizedPathFiles) {
  script_run::ScratchFolder dir;
  dir.Enter();
  // 1,500 points for a table of 1,000, and 500 points only.
  ASSERT_TRUE(pc::WriteWholeFile("MouseX.bsv", pc::MakeMemoryImage(PathWords(1500, 200))));
  ASSERT_TRUE(pc::WriteWholeFile("MouseY.bsv", pc::MakeMemoryImage(PathWords(500, 150))));
  {
    pc::HeadlessScope scope;
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    MouseFire scene;
    StartMouseFire(scene);
    EXPECT_EQ(scene.pathX(999), 200);
    EXPECT_EQ(scene.pathY(499), 150);
    EXPECT_EQ(scene.pathY(500), 0);
    // Past the recorded points the path point is (200, 0) and the dots end
    // up held against the top edge by the clamp.
    for (int32_t step = 0; step < PATH_LENGTH; ++step) MoveDots(scene, scene.pathX(step), scene.pathY(step));
    for (int i = 0; i < DOT_COUNT; ++i) EXPECT_LE(scene.dotY(i), 30) << i;
  }
}

TEST(MouseFireScene, PathsOfZerosHoldTheDotsInTheCorner) {
  pc::HeadlessScope scope;
  MouseFire scene;
  scene.dotX.Allocate(0, DOT_COUNT - 1);
  scene.dotY.Allocate(0, DOT_COUNT - 1);
  scene.dotVX.Allocate(0, DOT_COUNT - 1);
  scene.dotVY.Allocate(0, DOT_COUNT - 1);
  for (int i = 0; i < DOT_COUNT; ++i) {
    scene.dotX(i) = 3 * i + 10;
    scene.dotY(i) = 190 - i;
  }
  // The point (0, 0) lies outside the clamp, so the dots are pulled on until they rest at 1.
  // Stopping there keeps the left and upper neighbours that DrawHotSpots lights on the screen.
  for (int step = 0; step < 2000; ++step) MoveDots(scene, 0, 0);
  for (int i = 0; i < DOT_COUNT; ++i) {
    EXPECT_EQ(scene.dotX(i), 1) << i;
    EXPECT_EQ(scene.dotY(i), 1) << i;
  }
}

}  // namespace

}  // namespace humdrome
