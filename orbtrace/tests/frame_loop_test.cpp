// The frame loop: sphere motion, the grid, smoothing, the rate and the exit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "orbtrace/tests/tracer_fixture.h"
#include "platform/testing.h"

namespace orbtrace {
namespace {

using testing::MakeSphere;
using testing::MakeTracer;
using testing::Pixel;

TEST(SmoothImage, ASingleBrightPixelSpreadsOverItsNeighbours) {
  pc::HeadlessScope scope;
  auto tracer = MakeTracer(kOrbtraceBuild, {});
  tracer->Pixels()[FRAME_WIDTH * 50 + 160] = 255;
  SmoothImage(*tracer);
  // The result is lopsided because the pass works in place, left to right and downwards. The pixel
  // above the bright one gets 255 / 5 = 51, and so does the one to its left; the bright one then
  // becomes (51 + 255 + 51) / 5 = 71, and its right neighbour (71 + 10) / 5 = 16.
  const int expected[3][3] = {{0, 51, 10}, {51, 71, 16}, {10, 16, 6}};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_EQ(Pixel(*tracer, 160 + dx, 50 + dy), expected[dy + 1][dx + 1]) << dx << "," << dy;
  EXPECT_EQ(Pixel(*tracer, 162, 50), 3);  // (16 + 0 + 0 + 0 + 0) / 5
  // By now the left neighbour holds 10 / 5 = 2 and the upper one 16, so 18 / 5 truncates to 3.
  EXPECT_EQ(Pixel(*tracer, 160, 52), 3);
}

TEST(SmoothImage, RunsAcrossRowEndsAndLeavesTheBorderAlone) {
  pc::HeadlessScope scope;
  auto tracer = MakeTracer(kOrbtraceBuild, {});
  uint8_t* pixels = tracer->Pixels();
  // An even field of 200 smooths to itself, 1000 / 5, so every change comes from the single zero
  // set below.
  std::fill(pixels, pixels + FRAME_WIDTH * FRAME_HEIGHT, 200);
  pixels[FRAME_WIDTH * 2 - 1] = 0;  // row 1, column 319
  SmoothImage(*tracer);
  EXPECT_EQ(Pixel(*tracer, 318, 1), 160);  // 200 + 200 + 0 + 200 + 200
  EXPECT_EQ(Pixel(*tracer, 319, 1), 152);  // 160 + 0 + 200 (row 2's first) + 200 + 200
  EXPECT_EQ(Pixel(*tracer, 0, 2), 190);    // its left neighbour is the rewritten 152

  // On noise, every pixel of the border keeps its value.
  std::mt19937 random(3);
  for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; ++i) pixels[i] = static_cast<uint8_t>(random());
  // The copy is needed because the pass overwrites its own input.
  const std::vector<uint8_t> before(pixels, pixels + FRAME_WIDTH * FRAME_HEIGHT);
  SmoothImage(*tracer);
  auto kept = [&](int c, int r) { return pixels[FRAME_WIDTH * r + c] == before[FRAME_WIDTH * r + c]; };
  for (int c = 0; c < FRAME_WIDTH; ++c) {
    EXPECT_TRUE(kept(c, 0)) << c;
    EXPECT_TRUE(kept(c, 99)) << c;
    if (c >= 1) {
      // Column 0 of row 98 is left out: it is the last pixel of the run.
      EXPECT_TRUE(kept(c, 98)) << c;
    }
  }
  EXPECT_TRUE(kept(0, 1));
  // The run begins at column 2 of row 1, so two pixels at the start of that row stay untouched.
  EXPECT_TRUE(kept(1, 1));
  int changed = 0;
  for (int p = SMOOTH_FIRST; p <= SMOOTH_LAST; ++p) changed += pixels[p] != before[p];
  // The run covers 31,039 pixels. On noise a few keep their value by chance, so the threshold
  // leaves them room.
  EXPECT_GT(changed, 30000);
}

TEST(CreateSpheres, WithAConstantClockSphereKPlus32RepeatsSphereK) {
  pc::HeadlessScope scope("clock 43200.0");
  Orbtrace tracer(kOrbtraceBuild);
  tracer.sphereCount = 70;
  AllocateSpheres(tracer);
  const float clockBefore = pc::Timer();
  CreateSpheres(tracer);
  // A step of the clock between two spheres would change the reseed and break the repetition, so
  // this stops the test before the comparisons mislead.
  ASSERT_EQ(pc::Timer(), clockBefore) << "the clock must not step during the set-up";
  auto same = [&](int a, int b) {
    const Sphere& s = tracer.spheres[a];
    const Sphere& t = tracer.spheres[b];
    return s.x == t.x && s.y == t.y && s.z == t.z && s.radius == t.radius &&
           tracer.sphereSpeed(a) == tracer.sphereSpeed(b);
  };
  // With 70 spheres this compares 38 pairs, from 1 and 33 to 38 and 70.
  for (int k = 1; k + 32 <= 70; ++k) EXPECT_TRUE(same(k, k + 32)) << k;
  // The repetition must not come sooner: sphere 1 differs from each of the 31 spheres before its
  // copy.
  for (int k = 2; k <= 32; ++k) EXPECT_FALSE(same(1, k)) << k;
  for (int k = 1; k <= 70; ++k) {
    const Sphere& s = tracer.spheres[k];
    EXPECT_GT(s.x, -70);
    EXPECT_LT(s.x, 70);
    EXPECT_GT(s.y, -47);
    EXPECT_LT(s.y, 47);
    EXPECT_GE(s.z, 0);
    EXPECT_LT(s.z, 15);
    EXPECT_GE(s.radius, 20);
    EXPECT_LT(s.radius, 30);
    EXPECT_EQ(s.heading, 0);
    EXPECT_NE(tracer.sphereSpeed(k), 0);
    EXPECT_LE(std::abs(tracer.sphereSpeed(k)), 5);
  }
}

TEST(CreateSpheres, EachSphereTakesEightDrawsAfterItsReseed) {
  pc::HeadlessScope scope("clock 1000.5");
  Orbtrace tracer(kOrbtrace2Build);
  tracer.sphereCount = 1;
  AllocateSpheres(tracer);
  pc::SetRandomSeed(0x123456);
  CreateSpheres(tracer);
  // Read at once, since the seed is overwritten below for the replay.
  const uint32_t after = pc::RandomSeed();
  // The same reseed by hand, then eight draws, ends on the same seed.
  pc::SetRandomSeed(0x123456);
  pc::RandomizeFromClock();
  // Separate declarators fix the order of the two draws; two calls inside one expression could run
  // in either order.
  const float r1 = pc::Rnd(), r2 = pc::Rnd();
  // Two draws have gone into x, so six more make up the eight.
  for (int i = 0; i < 6; ++i) pc::Rnd();
  EXPECT_EQ(pc::RandomSeed(), after);
  EXPECT_EQ(tracer.spheres[1].x, static_cast<float>(static_cast<long double>(r1) * 70 -
                                                    static_cast<long double>(r2) * 70));
  EXPECT_GE(tracer.spheres[1].radius, 20);
  EXPECT_LT(tracer.spheres[1].radius, 40);  // orbtrace2's range of 20
}

TEST(MoveSpheres, HeadingTurnsWithPiApproxAndGrowsPast16Bits) {
  pc::HeadlessScope scope;
  auto tracer = MakeTracer(kOrbtraceBuild, {MakeSphere(0, 0, 0, 20), MakeSphere(5, 5, 0, 20)});
  tracer->sphereSpeed(1) = 2;
  // MoveSpheres moves a sphere along its present heading and turns it afterwards, so this step
  // uses exactly 90 degrees.
  tracer->spheres[1].heading = 90;
  tracer->spheres[2].heading = 32767;
  tracer->sphereSpeed(2) = -3;
  MoveSpheres(*tracer);
  // 90 x 3.1415 / 180 falls short of a right angle by 4.63e-5 radians.
  EXPECT_NEAR(tracer->spheres[1].x, 9.27e-5, 1e-7);
  // The sine misses 1 by only about 1e-9, less than a float near 2 can show, so the result is
  // exactly 2.
  EXPECT_EQ(tracer->spheres[1].y, 2.0f);
  EXPECT_GE(tracer->spheres[1].heading, 90);
  EXPECT_LE(tracer->spheres[1].heading, 100);
  EXPECT_GE(tracer->spheres[2].heading, 32767);
  // The turn is a draw times 10, rounded, hence 0 to 10 degrees; the upper end here no longer fits
  // in 16 bits.
  EXPECT_LE(tracer->spheres[2].heading, 32777);
  // The path is the one of the unwrapped heading.
  const long double angle = 32767.0L * PI_APPROX / 180;
  EXPECT_EQ(tracer->spheres[2].x, static_cast<float>(5 + static_cast<float>(std::cos(angle) * -3)));
}

TEST(FrameRate, IsFramesOverClockSecondsAndNeverDividesByZero) {
  pc::HeadlessScope scope;
  EXPECT_FLOAT_EQ(FrameRate(100, 1000.0f, 1002.0f), 50.0f);
  // No clock step during the run: at least the frames of one step.
  const float shortRun = FrameRate(3, 1000.0f, 1000.0f);
  EXPECT_TRUE(std::isfinite(shortRun));
  // Zero elapsed time is replaced by one clock step, 1 / kClockTicksPerSecond, so three frames
  // give three times the tick rate.
  EXPECT_NEAR(shortRun, 3 * pc::kClockTicksPerSecond, 1e-3);
  // Across midnight the day is added back.
  EXPECT_NEAR(FrameRate(200, 86399.0f, 1.0f), 100.0f, 0.01);
  // Counted in 32 bits: past 32,767 frames the rate stays right.
  EXPECT_FLOAT_EQ(FrameRate(40000, 0.0f, 10.0f), 4000.0f);
}

TEST(WriteGreyPalette, RampsColours1To255AndLeavesColour0) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  auto& dac = scope.machine().dac.levels;
  // A marker level, placed after the mode is set, that shows whether the ramp touches entry 0.
  dac[0] = 9;
  WriteGreyPalette();
  auto level = [&](int i) { return dac[3 * i]; };
  EXPECT_EQ(dac[0], 9);
  EXPECT_EQ(level(1), 0);
  // The expected levels follow i x 63 / 255 rounded to nearest: colour 2 gives 0.49 and so 0,
  // colour 3 gives 0.74 and so 1.
  EXPECT_EQ(level(2), 0);
  EXPECT_EQ(level(3), 1);   // 0.74
  EXPECT_EQ(level(6), 1);   // 1.48
  EXPECT_EQ(level(7), 2);   // 1.73
  EXPECT_EQ(level(128), 32);  // 31.6
  EXPECT_EQ(level(255), 63);
  for (int i = 1; i <= 255; ++i) {
    EXPECT_EQ(dac[3 * i + 1], level(i));
    EXPECT_EQ(dac[3 * i + 2], level(i));
  }
}

// The grid loop skips samples no box holds; it must draw exactly what a call
// of TraceSample for every sample of the grid draws.
TEST(TraceGrid, EqualsTracingEverySampleInOrder) {
  pc::HeadlessScope scope;
  std::mt19937 random(7);
  // The centres reach beyond the grid on all sides, so some boxes are cut by its edges or miss it
  // altogether.
  std::uniform_real_distribution<float> across(-120, 120), down(-70, 70), depth(0, 15),
      size(20, 40);
  for (const BuildSettings* build : {&kOrbtraceBuild, &kOrbtrace2Build}) {
    for (int scene = 0; scene < 12; ++scene) {
      std::vector<Sphere> spheres;
      // Twelve scenes go through the counts 1 to 6 twice.
      const int count = scene % 6 + 1;
      for (int i = 0; i < count; ++i)
        spheres.push_back(MakeSphere(across(random), down(random), depth(random), size(random)));
      if (scene == 11) spheres.push_back(MakeSphere(700.25f, -600.5f, 3, 30));  // past the tables
      auto fast = MakeTracer(*build, spheres);
      // Both tracers are built from the same vector, so the images can differ only by the way they
      // are traced.
      auto plain = MakeTracer(*build, spheres);
      TraceGrid(*fast);
      const SampleGrid& g = build->grid;
      // The order matters for orbtrace2, whose mean reads the pixel two columns to the left, which
      // the sample before may have written.
      for (int y = g.yFirst; y <= g.yLast; y += g.yStep)
        for (int x = g.xFirst; x <= g.xLast; ++x)
          TraceSample(*plain, static_cast<int16_t>(x), static_cast<int16_t>(y));
      ASSERT_TRUE(std::equal(fast->Pixels(), fast->Pixels() + 32000, plain->Pixels()))
          << build->name << " scene " << scene;
    }
  }
}

}  // namespace
}  // namespace orbtrace
