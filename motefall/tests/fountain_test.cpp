// The fountain: its tables, start-up, frames and turntable.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "motefall/motefall.h"
#include "platform/testing.h"

namespace motefall {
namespace {

uint8_t FramePixel(Motefall& m, int x, int y) { return FrameBytes(m)[4 + 320 * y + x]; }

// A fountain with its tables and a cleared frame, and no point of its own.
struct BareFountain {
  pc::HeadlessScope scope;
  std::unique_ptr<Motefall> state = std::make_unique<Motefall>();
  Motefall& m = *state;
  BareFountain() {
    m.frameBuffer.Allocate(0, 32001);
    BuildFountainTables(m);
    m.pointCount = 1;
  }
  int LitPixels() {
    int lit = 0;
    for (int i = 4; i < FRAME_BYTES; ++i) lit += FrameBytes(m)[i] != 0;
    return lit;
  }
};

TEST(FountainTables, FloorShadeFollowsItsRowBands) {
  BareFountain f;
  struct Band {
    int first, last, colour;
  };
  const Band bands[] = {{100, 100, 241}, {101, 102, 242}, {103, 104, 243}, {105, 107, 244},
                        {108, 109, 245}, {110, 113, 246}, {114, 117, 247}, {118, 122, 248},
                        {123, 128, 249}, {129, 136, 250}, {137, 147, 251}, {148, 163, 252},
                        {164, 189, 253}, {190, 200, 254}};
  for (const Band& band : bands) {
    for (int r = band.first; r <= band.last; ++r) EXPECT_EQ(f.m.floorShade(r), band.colour) << r;
  }
  // Row 107 is the tie 244.5, which goes to the even neighbour.
  EXPECT_EQ(f.m.floorShade(107), 244);
}

TEST(FountainTables, RowOffsetsAndDegreeTables) {
  BareFountain f;
  EXPECT_EQ(f.m.rowOffset(-50), 2);
  EXPECT_EQ(f.m.rowOffset(-1), 2);
  EXPECT_EQ(f.m.rowOffset(0), 0);
  EXPECT_EQ(f.m.rowOffset(200), 64000);
  EXPECT_EQ(f.m.rowOffset(201), 2);
  EXPECT_EQ(f.m.rowOffset(250), 2);
  EXPECT_EQ(f.m.times100(320), 32000);
  EXPECT_EQ(f.m.sineTable(0), 0.0f);
  EXPECT_EQ(f.m.cosineTable(0), 1.0f);
  // 3.1415 stands for pi, so 180 degrees is not quite a half turn.
  EXPECT_GT(f.m.sineTable(180), 0.0f);
  EXPECT_NEAR(f.m.sineTable(90), 1.0f, 1e-7);
}

TEST(FountainStart, PaletteRampsAndLaunch) {
  pc::HeadlessScope scope;
  auto state = std::make_unique<Motefall>();
  Motefall& m = *state;
  StartFountain(m);
  const auto& dac = scope.machine().dac.levels;
  auto entry = [&](int i) { return std::array<int, 3>{dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; };
  EXPECT_EQ(entry(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(entry(1), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(entry(3), (std::array<int, 3>{0, 1, 0}));
  EXPECT_EQ(entry(100), (std::array<int, 3>{0, 24, 0}));
  EXPECT_EQ(entry(240), (std::array<int, 3>{0, 59, 0}));
  EXPECT_EQ(entry(241), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(entry(242), (std::array<int, 3>{2, 2, 2}));
  EXPECT_EQ(entry(255), (std::array<int, 3>{28, 28, 28}));
  for (int i = 2; i <= 240; ++i) EXPECT_GE(dac[3 * i + 1], dac[3 * (i - 1) + 1]);

  EXPECT_EQ(m.pointCount, 500);
  EXPECT_EQ(m.cameraY, 100);
  EXPECT_EQ(m.cameraZ, 250);
  // Two draws a point: 1000 values of the source are used up.
  pc::SetRandomSeed(pc::kInitialRandomSeed);
  for (int k = 0; k < 1000; ++k) pc::Rnd();
  const uint32_t afterLaunch = pc::RandomSeed();
  pc::SetRandomSeed(pc::kInitialRandomSeed);
  const float firstColourDraw = pc::Rnd();
  const float firstSpeedDraw = pc::Rnd();
  EXPECT_EQ(m.points(1).colour, pc::ToInt16(static_cast<long double>(firstColourDraw) * 140 + 100));
  EXPECT_EQ(m.velocities(1).vy, static_cast<float>(static_cast<long double>(firstSpeedDraw) * 15));
  for (int i = 1; i <= 500; ++i) {
    EXPECT_GE(m.points(i).colour, 100);
    EXPECT_LE(m.points(i).colour, 240);
    const double angle = 2.0 * i * 3.1415 / 180;
    EXPECT_NEAR(m.velocities(i).vx, std::sin(angle), 1e-6);
    EXPECT_NEAR(m.velocities(i).vz, std::cos(angle), 1e-6);
  }
  pc::SetRandomSeed(afterLaunch);  // leave no trace on later checks
}

TEST(FountainFrame, FirstFrameKeepsThePointsAtTheLaunchSpot) {
  pc::HeadlessScope scope;
  auto state = std::make_unique<Motefall>();
  Motefall& m = *state;
  StartFountain(m);
  EXPECT_FALSE(RunFountainFrame(m));
  EXPECT_EQ(m.frameCount, 1);
  for (int i = 1; i <= 500; ++i) {
    EXPECT_GE(m.screenPoints(i).sx, 159) << i;
    EXPECT_LE(m.screenPoints(i).sx, 161) << i;
    EXPECT_GE(m.screenPoints(i).sy, 143) << i;
    EXPECT_LE(m.screenPoints(i).sy, 151) << i;
  }
  const auto& screen = scope.machine().video.pixels;
  ASSERT_EQ(screen.size(), 64000u);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t p = screen[320 * y + x];
      const bool nearSpot = x >= 158 && x <= 162 && y >= 142 && y <= 152;
      if (y < 100 || y == 199) {
        EXPECT_EQ(p, 0) << x << "," << y;
      } else if (!nearSpot) {
        EXPECT_EQ(p, m.floorShade(y)) << x << "," << y;
      }
    }
  }
  // Points are drawn over the floor.
  EXPECT_NE(screen[320 * 151 + 160], m.floorShade(151));
}

TEST(FountainFrame, ProjectionOfTheLaunchSpotAndOfUnprojectablePoints) {
  BareFountain f;
  f.m.cameraY = 100;
  f.m.cameraZ = 250;
  f.m.pointCount = 4;
  f.m.viewPoints(1) = {0, 0, 0};
  f.m.viewPoints(2) = {0, 0, 506};      // in the eye plane: divisor 0
  f.m.viewPoints(3) = {200, 0, 505};    // 256 x 200 / 1 + 160 is past 32767
  f.m.viewPoints(4) = {10, 100, 250};   // at eye height
  ProjectPoints(f.m);
  EXPECT_EQ(f.m.screenPoints(1).sx, 160);
  EXPECT_EQ(f.m.screenPoints(1).sy, 151);
  EXPECT_EQ(f.m.screenPoints(2).sx, OFF_SCREEN);
  EXPECT_EQ(f.m.screenPoints(2).sy, OFF_SCREEN);
  EXPECT_EQ(f.m.screenPoints(3).sx, OFF_SCREEN);
  EXPECT_EQ(f.m.screenPoints(3).sy, OFF_SCREEN);
  EXPECT_EQ(f.m.screenPoints(4).sx, 170);  // 2560 / 256 + 160
  EXPECT_EQ(f.m.screenPoints(4).sy, 100);
  // Of the first three only the launch spot is drawn: nine pixels.
  f.m.pointCount = 3;
  f.m.points(1).colour = f.m.points(2).colour = f.m.points(3).colour = 200;
  DrawPoints(f.m);
  EXPECT_EQ(f.LitPixels(), 9);
  EXPECT_EQ(FramePixel(f.m, 160, 151), 200);
}

TEST(FountainFrame, ProjectionTakesWholeProductsAndExtendedQuotients) {
  const struct {
    ViewPoint at;
    int16_t sx, sy;
  } cases[] = {
      // 256 x 200 = 51200 is past the 16-bit range: the product is 32-bit.
      {{200, 100, 0}, 261, 100},
      {{0, 300, 0}, 160, -1},
      // d = 512: halves, which go to the even neighbour.
      {{1, 101, -6}, 160, 100},
      {{3, 103, -6}, 162, 98},
      // Quotients a hair above a half (16492.50146 and 16432.50146), which a
      // single-precision quotient would take for the half itself.
      {{21883, -21783, 163}, 16493, 16433},
      // y - cameraY is a 16-bit difference: -32768 - 100 wraps to 32668.
      {{0, -32768, 0}, 160, -16428},
  };
  for (const auto& c : cases) {
    BareFountain f;
    f.m.cameraY = 100;
    f.m.cameraZ = 250;
    f.m.viewPoints(1) = c.at;
    ProjectPoints(f.m);
    EXPECT_EQ(f.m.screenPoints(1).sx, c.sx) << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(f.m.screenPoints(1).sy, c.sy) << c.at.x << "," << c.at.y << "," << c.at.z;
  }
}

TEST(FountainFrame, FiveDrawsPerPointThenTheLaunchDrawsOfALandingPoint) {
  BareFountain f;
  f.m.pointCount = 3;
  // Point 1 lands this frame (y goes to -1), points 2 and 3 fly on.
  f.m.points(1) = {0, 0, 0, 150};
  f.m.velocities(1) = {0.25f, -1.0f, 0.5f};
  f.m.points(2) = {4, 50, -7, 120};
  f.m.velocities(2) = {0.75f, 2.0f, -1.25f};
  f.m.points(3) = {-4, 60, 7, 130};
  f.m.velocities(3) = {-0.75f, 3.0f, 1.25f};
  const uint32_t seed = 123457;
  pc::SetRandomSeed(seed);
  float r[18];
  for (float& v : r) v = pc::Rnd();
  pc::SetRandomSeed(seed);
  MovePoints(f.m);

  // Point 1: r[0..4] move it, then r[5] is its colour and r[6] its upward
  // speed.
  EXPECT_EQ(f.m.points(1).colour, pc::ToInt16(static_cast<long double>(r[5]) * 140 + 100));
  EXPECT_EQ(f.m.velocities(1).vy, static_cast<float>(static_cast<long double>(r[6]) * 15));
  // Points 2 and 3 take the next five draws each, in order.
  auto expectFlight = [&](int i, const Velocity& before, const float* d) {
    const Velocity& v = f.m.velocities(i);
    EXPECT_EQ(v.vx, static_cast<float>((static_cast<long double>(d[0]) - d[1]) + before.vx)) << i;
    EXPECT_EQ(v.vy, static_cast<float>(static_cast<long double>(before.vy) - d[2])) << i;
    EXPECT_EQ(v.vz, static_cast<float>((static_cast<long double>(d[3]) - d[4]) + before.vz)) << i;
  };
  expectFlight(2, {0.75f, 2.0f, -1.25f}, &r[7]);
  expectFlight(3, {-0.75f, 3.0f, 1.25f}, &r[12]);
  // Seventeen draws in all, and the positions moved with the old velocities.
  EXPECT_EQ(pc::Rnd(), r[17]);
  EXPECT_EQ(f.m.points(2).x, 5);   // 4 + 0.75 = 4.75
  EXPECT_EQ(f.m.points(2).z, -8);  // -7 - 1.25 = -8.25
  EXPECT_EQ(f.m.points(3).y, 63);
}

TEST(FountainFrame, TheFrameIsCopiedJustAfterARetraceEnds) {
  pc::HeadlessScope scope;
  auto state = std::make_unique<Motefall>();
  Motefall& m = *state;
  StartFountain(m);
  const pc::Machine& machine = scope.machine();
  // The virtual time one copy of the whole frame takes.
  m.frameBuffer(0) = FRAME_HEADER_WIDTH;
  m.frameBuffer(1) = FRAME_HEADER_HEIGHT;
  const int64_t beforeCopy = scope.Now();
  pc::DrawImageBlock(0, 0, m.frameBuffer.BytesFrom(0));
  const int64_t copyTime = scope.Now() - beforeCopy;
  int64_t previousStart = -1;
  for (int frame = 0; frame < 3; ++frame) {
    RunFountainFrame(m);
    // The copy began the moment a retrace ended: the wait for the bit to
    // clear came after the wait for it to be set.
    const int64_t copyStart = scope.Now() - copyTime;
    EXPECT_EQ(copyStart, machine.RetraceEnd(copyStart)) << frame;
    if (previousStart >= 0) {
      EXPECT_EQ(copyStart - previousStart, pc::kRetracePeriodNs) << frame;
    }
    previousStart = copyStart;
  }
}

struct PointCase {
  int16_t x, y, colour;
  int lit;  // pixels that come out non-zero
};

TEST(FountainFrame, PointBoundsAndRims) {
  const PointCase cases[] = {
      {1, 100, 200, 0},   {319, 100, 200, 0}, {100, 1, 200, 0}, {100, 198, 200, 0},
      {2, 100, 200, 9},   {318, 197, 200, 9}, {50, 50, 100, 1}, {50, 50, 155, 5},
      {50, 50, 156, 9},
  };
  for (const PointCase& c : cases) {
    BareFountain f;
    f.m.screenPoints(1) = {c.x, c.y};
    f.m.points(1).colour = c.colour;
    DrawPoints(f.m);
    EXPECT_EQ(f.LitPixels(), c.lit) << c.x << "," << c.y << " colour " << c.colour;
  }
  BareFountain f;
  f.m.screenPoints(1) = {2, 2};
  f.m.points(1).colour = 156;
  DrawPoints(f.m);
  EXPECT_EQ(FramePixel(f.m, 2, 2), 156);
  EXPECT_EQ(FramePixel(f.m, 2, 1), 56);
  EXPECT_EQ(FramePixel(f.m, 1, 2), 56);
  EXPECT_EQ(FramePixel(f.m, 3, 2), 56);
  EXPECT_EQ(FramePixel(f.m, 2, 3), 56);
  EXPECT_EQ(FramePixel(f.m, 1, 1), 1);
  EXPECT_EQ(FramePixel(f.m, 3, 3), 1);
  EXPECT_EQ(FramePixel(f.m, 1, 3), 1);
  EXPECT_EQ(FramePixel(f.m, 3, 1), 1);
}

TEST(FountainFrame, SparkBoundsAndFading) {
  struct SparkCase {
    int16_t x, y, colour;
    bool drawn;
  };
  const SparkCase cases[] = {{0, 100, 240, false},  {1, 100, 240, true},  {318, 100, 240, true},
                             {319, 100, 240, false}, {100, 1, 240, false}, {100, 2, 240, true},
                             {100, 197, 240, true},  {100, 198, 240, false}, {100, 100, 0, false}};
  for (const SparkCase& c : cases) {
    BareFountain f;
    f.m.sparks(1) = {c.x, c.y, c.colour};
    DrawSparks(f.m);
    EXPECT_EQ(f.LitPixels(), c.drawn ? 2 : 0) << c.x << "," << c.y;
    EXPECT_EQ(f.m.sparks(1).colour, c.drawn ? c.colour - 2 : c.colour) << c.x << "," << c.y;
  }
  BareFountain f;
  f.m.sparks(1) = {318, 100, SPARK_START_COLOUR};
  DrawSparks(f.m);
  EXPECT_EQ(FramePixel(f.m, 318, 100), 240);
  EXPECT_EQ(FramePixel(f.m, 319, 100), 240);
  int draws = 1;
  for (int frame = 0; frame < 200; ++frame) {
    f.m.frameBuffer.Clear();
    DrawSparks(f.m);
    if (f.LitPixels() > 0) {
      ++draws;
      EXPECT_EQ(FramePixel(f.m, 318, 100), 240 - 2 * (draws - 1));
    }
  }
  EXPECT_EQ(draws, 120);
  EXPECT_EQ(f.m.sparks(1).colour, 0);
}

TEST(FountainFrame, LandingLeavesASparkWherePointWasSeen) {
  BareFountain f;
  f.m.points(1) = {3, 0, 0, 150};
  f.m.velocities(1) = {0.0f, -1.0f, 0.0f};
  f.m.screenPoints(1) = {123, 77};
  MovePoints(f.m);
  EXPECT_EQ(f.m.points(1).x, 0);
  EXPECT_EQ(f.m.points(1).y, 0);
  EXPECT_EQ(f.m.sparks(1).x, 123);
  EXPECT_EQ(f.m.sparks(1).y, 77);
  EXPECT_EQ(f.m.sparks(1).colour, SPARK_START_COLOUR);
  EXPECT_NEAR(f.m.velocities(1).vx, std::sin(2 * 3.1415 / 180) / 3, 1e-7);
  EXPECT_NEAR(f.m.velocities(1).vz, std::cos(2 * 3.1415 / 180) / 3, 1e-7);
  EXPECT_GE(f.m.velocities(1).vy, 0.0f);
  EXPECT_LT(f.m.velocities(1).vy, 15.0f);
}

TEST(FountainTurntable, TwoSpacesInTwoFramesFreezeTheCloudForOneFrame) {
  auto paused = std::make_unique<Motefall>();
  {
    pc::HeadlessScope scope("before poll 2 key space\nbefore poll 3 key space\n");
    Motefall& m = *paused;
    StartFountain(m);
    RunFountainFrame(m);
    RunFountainFrame(m);
    EXPECT_EQ(m.turntable, 1);
    const uint32_t seedBefore = pc::RandomSeed();
    const auto frozen = std::make_unique<Motefall>(m);
    RunFountainFrame(m);
    EXPECT_EQ(m.turntable, 0);
    EXPECT_EQ(m.angleY, 2);
    EXPECT_EQ(pc::RandomSeed(), seedBefore);  // the turntable draws nothing
    const double s = std::sin(2 * 3.1415 / 180), c = std::cos(2 * 3.1415 / 180);
    for (int i = 1; i <= 500; ++i) {
      const PointRecord& p = frozen->points(i);
      EXPECT_EQ(m.points(i).x, p.x);
      EXPECT_EQ(m.points(i).y, p.y);
      EXPECT_EQ(m.points(i).z, p.z);
      EXPECT_EQ(m.velocities(i).vy, frozen->velocities(i).vy);
      const ViewPoint& vp = m.viewPoints(i);
      EXPECT_EQ(vp.y, p.y);
      EXPECT_LE(std::abs(vp.x - (c * p.x - s * p.z)), 0.5 + 1e-6) << i;
      EXPECT_LE(std::abs(vp.z - (s * p.x + c * p.z)), 0.5 + 1e-6) << i;
    }
    RunFountainFrame(m);  // flight again, from where it froze
    EXPECT_EQ(m.frameCount, 4);
  }
  // The fountain that never paused is one frame ahead of the paused one.
  pc::HeadlessScope scope;
  auto straight = std::make_unique<Motefall>();
  StartFountain(*straight);
  for (int k = 0; k < 3; ++k) RunFountainFrame(*straight);
  for (int i = 1; i <= 500; ++i) {
    EXPECT_EQ(paused->points(i).x, straight->points(i).x) << i;
    EXPECT_EQ(paused->points(i).y, straight->points(i).y) << i;
    EXPECT_EQ(paused->points(i).z, straight->points(i).z) << i;
    EXPECT_EQ(paused->points(i).colour, straight->points(i).colour) << i;
    EXPECT_EQ(paused->velocities(i).vx, straight->velocities(i).vx) << i;
  }
}

TEST(FountainProgram, EscEndsWithTheRateOverTheLastFrame) {
  // 140 frames at the 70 Hz refresh, then a key for the closing wait.
  const pc::HeadlessResult run =
      pc::RunHeadless(FountainMain, "limit 60\nbefore poll 140 key esc\nbefore wait 1 key enter\n");
  EXPECT_EQ(run.status, 0) << run.errorOutput;
  const int rate = std::stoi(run.transcript);
  EXPECT_GE(rate, 68);
  EXPECT_LE(rate, 72);
  ASSERT_EQ(run.screen.size(), 64000u);
  // The rate is printed in colour 220 in the top-left cell.
  int textPixels = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) textPixels += run.screen[320 * y + x] == FRAME_RATE_COLOUR;
  EXPECT_GT(textPixels, 0);
}

TEST(FountainProgram, RateWhenTheClockHasNotSteppedOrPassesMidnight) {
  // Esc in the first frame: less than one clock step has passed, so the
  // rate counts one step.
  const pc::HeadlessResult quick =
      pc::RunHeadless(FountainMain, "before poll 1 key esc\nbefore wait 1 key enter\n");
  EXPECT_EQ(quick.status, 0) << quick.errorOutput;
  EXPECT_EQ(quick.transcript, " 18 \n");
  const pc::HeadlessResult midnight = pc::RunHeadless(
      FountainMain, "clock 86399.5\nbefore poll 210 key esc\nbefore wait 1 key enter\n");
  EXPECT_EQ(midnight.status, 0) << midnight.errorOutput;
  const int rate = std::stoi(midnight.transcript);
  EXPECT_GE(rate, 68);
  EXPECT_LE(rate, 72);
}

}  // namespace
}  // namespace motefall
