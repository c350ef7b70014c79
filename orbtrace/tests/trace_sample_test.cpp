// The bound test, the ray-sphere test, shading and plotting on the numbers of
// the tracer's own cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "orbtrace/tests/tracer_fixture.h"
#include "platform/testing.h"

namespace orbtrace {
namespace {

using testing::MakeSphere;
using testing::MakeTracer;
using testing::Pixel;

const BuildSettings* const kBuilds[] = {&kOrbtraceBuild, &kOrbtrace2Build};

class BothBuilds : public ::testing::TestWithParam<const BuildSettings*> {
 protected:
  const BuildSettings& build() const { return *GetParam(); }
  pc::HeadlessScope scope_;
};
INSTANTIATE_TEST_SUITE_P(Tracer, BothBuilds, ::testing::ValuesIn(kBuilds),
                         [](const auto& test) { return std::string(test.param->name); });

float TraceRayFor(Orbtrace& tracer, float x, float y) {
  tracer.rayDir = {x, y, RAY_DIR_Z};
  float t = 12345;
  TraceRay(tracer, t);
  return t;
}

TEST_P(BothBuilds, BoundTestIsStrictOnEveryBoxEdge) {
  // Centre (10, -4), radius 20: the box spans 10 - r .. 10 + r and -4 - r ..
  // -4 + r, with r = 20 + BOUND_MARGIN.
  auto tracer = MakeTracer(build(), {MakeSphere(10, -4, 0, 20)});
  const int r = 20 + build().boundMargin;
  EXPECT_FALSE(InAnyBox(*tracer, static_cast<int16_t>(10 - r), -4));
  EXPECT_TRUE(InAnyBox(*tracer, static_cast<int16_t>(10 - r + 1), -4));
  EXPECT_FALSE(InAnyBox(*tracer, static_cast<int16_t>(10 + r), -4));
  EXPECT_TRUE(InAnyBox(*tracer, static_cast<int16_t>(10 + r - 1), -4));
  EXPECT_FALSE(InAnyBox(*tracer, 10, static_cast<int16_t>(-4 - r)));
  EXPECT_TRUE(InAnyBox(*tracer, 10, static_cast<int16_t>(-4 - r + 1)));
  EXPECT_FALSE(InAnyBox(*tracer, 10, static_cast<int16_t>(-4 + r)));
  EXPECT_TRUE(InAnyBox(*tracer, 10, static_cast<int16_t>(-4 + r - 1)));
}

TEST_P(BothBuilds, FractionalBoxEdgesCompareWithTheRealCentre) {
  // x - r = -10.25: samples -10 and up are inside, -11 is not.
  auto tracer =
      MakeTracer(build(), {MakeSphere(9.75f, 0, 0, static_cast<float>(20 - build().boundMargin))});
  EXPECT_FALSE(InAnyBox(*tracer, -11, 0));
  EXPECT_TRUE(InAnyBox(*tracer, -10, 0));
}

TEST(BoundTest, ASampleOnTheBoxEdgeIsNotTracedAlthoughItsRayHits) {
  pc::HeadlessScope scope;
  // orbtrace has no margin: the ray through (-10, 0) meets the sphere at
  // (10, 0, 0) of radius 20 (it passes 19.985 from the centre), but the
  // sample lies on the box edge.
  auto tracer = MakeTracer(kOrbtraceBuild, {MakeSphere(10, 0, 0, 20)});
  EXPECT_GT(TraceRayFor(*tracer, -10, 0), NO_HIT);
  TraceSample(*tracer, -10, 0);
  EXPECT_EQ(Pixel(*tracer, 140, 50), 0);
  TraceSample(*tracer, -9, 0);
  EXPECT_NE(Pixel(*tracer, 142, 50), 0);
  // A second sphere whose box holds the sample lets the first one show there.
  auto two = MakeTracer(kOrbtraceBuild, {MakeSphere(10, 0, 0, 20), MakeSphere(-40, 30, 0, 31)});  // box only
  TraceSample(*two, -10, 0);
  EXPECT_NE(Pixel(*two, 140, 50), 0);
  EXPECT_EQ(two->hitSphere, 1);
}

TEST_P(BothBuilds, ATouchingRayGivesMinusBOverTwoA) {
  // Straight ahead: a = 65536, b = 2 x 256 x (EYE_Z - z), and the discriminant
  // is 2^18 (r^2 - x^2 - y^2): 0 when the sphere's rim meets the axis.
  auto tracer = MakeTracer(build(), {MakeSphere(12, 16, 4, 20)});
  const float t = TraceRayFor(*tracer, 0, 0);
  EXPECT_EQ(t, 260.0f / 256.0f);  // -b / (a + a) = 2 x 256 x 260 / 131072
  EXPECT_EQ(tracer->hitSphere, 1);
  // A hair smaller misses; larger hits on the far side, beyond the tangent.
  auto smaller = MakeTracer(build(), {MakeSphere(12, 16, 4, 19)});
  EXPECT_EQ(TraceRayFor(*smaller, 0, 0), NO_HIT);
  auto larger = MakeTracer(build(), {MakeSphere(12, 16, 4, 25)});
  // disc = 2^18 x 225: t = (2 x 256 x 260 + 512 x 15) / 131072 = 275 / 256.
  EXPECT_EQ(TraceRayFor(*larger, 0, 0), 275.0f / 256.0f);
}

TEST_P(BothBuilds, TheFarSideWinsOverANearerSphere) {
  // Two spheres on the axis: the one whose far side is farther shows, even
  // though the other lies nearer the eye.
  auto tracer = MakeTracer(build(), {MakeSphere(0, 0, 0, 20), MakeSphere(0, 0, 10, 24)});
  const float t = TraceRayFor(*tracer, 0, 0);
  EXPECT_EQ(tracer->hitSphere, 2);
  EXPECT_EQ(t, (256.0f + 10 + 24) / 256.0f);
}

TEST(TraceRay, EqualTOnTwoSpheresKeepsTheLowerIndexWhichLightsTheSample) {
  pc::HeadlessScope scope;
  // In orbtrace both centres round to (10, 5): the two tests are equal, but
  // the shading reads the real centre of the sphere chosen.
  const Sphere first = MakeSphere(10.2f, 5, 3, 24);
  const Sphere second = MakeSphere(9.8f, 5, 3, 24);
  auto pair = MakeTracer(kOrbtraceBuild, {first, second});
  auto swapped = MakeTracer(kOrbtraceBuild, {second, first});
  auto alone1 = MakeTracer(kOrbtraceBuild, {first});
  auto alone2 = MakeTracer(kOrbtraceBuild, {second});
  const float t = TraceRayFor(*pair, 6, 2);
  EXPECT_EQ(TraceRayFor(*swapped, 6, 2), t);
  EXPECT_EQ(pair->hitSphere, 1);
  EXPECT_EQ(swapped->hitSphere, 1);

  for (auto* tracer : {pair.get(), swapped.get(), alone1.get(), alone2.get()})
    TraceSample(*tracer, 6, 2);
  EXPECT_EQ(Pixel(*pair, 172, 52), Pixel(*alone1, 172, 52));
  EXPECT_EQ(Pixel(*swapped, 172, 52), Pixel(*alone2, 172, 52));
  EXPECT_NE(Pixel(*alone1, 172, 52), Pixel(*alone2, 172, 52));
}

TEST_P(BothBuilds, EqualTOnIdenticalSpheresChoosesTheFirst) {
  auto tracer = MakeTracer(build(), {MakeSphere(-7, 3, 5, 22), MakeSphere(-7, 3, 5, 22)});
  EXPECT_GT(TraceRayFor(*tracer, -5, 2), NO_HIT);
  EXPECT_EQ(tracer->hitSphere, 1);
}

TEST_P(BothBuilds, ARayInsideTheBoxThatMissesLeavesThePixelsBlack) {
  // The box corner (19, 19) of a sphere of radius 20 at the origin: the ray
  // passes about 26.8 from the centre.
  auto tracer = MakeTracer(build(), {MakeSphere(0, 0, 0, 20)});
  ASSERT_TRUE(InAnyBox(*tracer, 19, 19));
  TraceSample(*tracer, 19, 19);
  EXPECT_EQ(tracer->hitT, NO_HIT);
  for (int column = 195; column <= 200; ++column)
    for (int row = 68; row <= 70; ++row) EXPECT_EQ(Pixel(*tracer, column, row), 0);
}

TEST_P(BothBuilds, AnEmptySceneDrawsNothing) {
  auto tracer = MakeTracer(build(), {});
  EXPECT_FALSE(InAnyBox(*tracer, 0, 0));
  EXPECT_EQ(TraceRayFor(*tracer, 0, 0), NO_HIT);
}

TEST(ColourOfDot, DotZeroAndOneForBothBuilds) {
  pc::HeadlessScope scope;
  struct Case {
    const BuildSettings* build;
    float dot;
    float colour;
  } cases[] = {
      {&kOrbtraceBuild, 0, 1},      {&kOrbtraceBuild, 1, 255},   {&kOrbtraceBuild, -1, 1},
      {&kOrbtraceBuild, 1.2f, 255}, {&kOrbtraceBuild, 0.5f, 128},
      {&kOrbtrace2Build, 0, 20},    {&kOrbtrace2Build, 1, 254},  {&kOrbtrace2Build, -1, 20},
      {&kOrbtrace2Build, 1.01f, 255},
      // orbtrace2 keeps the fraction: 0.5 x 234 + 20.
      {&kOrbtrace2Build, 0.5f, 137}, {&kOrbtrace2Build, 0.25f, 78.5f},
  };
  for (const Case& c : cases) {
    auto tracer = MakeTracer(*c.build, {});
    EXPECT_EQ(ColourOfDot(*tracer, c.dot), c.colour) << c.build->name << " dot " << c.dot;
  }
}

TEST(ColourOfDot, Orbtrace2ClampsAtTheTopOnlyPastDot235Over234) {
  pc::HeadlessScope scope;
  auto tracer = MakeTracer(kOrbtrace2Build, {});
  EXPECT_LT(ColourOfDot(*tracer, 1.004f), 255);
  EXPECT_EQ(ColourOfDot(*tracer, 1.005f), 255);
}

TEST(PlotHit, Orbtrace2MeanTakesTheUnroundedColour) {
  pc::HeadlessScope scope;
  struct Case {
    uint8_t left;  // pixel two columns left
    float colour;
    uint8_t own, between;
  } cases[] = {
      {101, 100.4f, 100, 100},  // 201.4 rounds to 201, halved 100
      {101, 100.6f, 101, 101},  // 201.6 rounds to 202
      {0, 200.4f, 200, 100},    // the first drawn sample of a run
      {20, 20.5f, 20, 20},      // own pixel: 20.5 rounds to even
      {255, 255, 255, 255},
  };
  for (const Case& c : cases) {
    auto tracer = MakeTracer(kOrbtrace2Build, {});
    tracer->Pixels()[FRAME_WIDTH * 30 + 98] = c.left;  // (98, 30): sample (-30, -20) draws at 100
    PlotHit(*tracer, -30, -20, c.colour);
    EXPECT_EQ(Pixel(*tracer, 100, 30), c.own) << c.colour;
    EXPECT_EQ(Pixel(*tracer, 99, 30), c.between) << c.colour;
    EXPECT_EQ(Pixel(*tracer, 98, 30), c.left);
    EXPECT_EQ(Pixel(*tracer, 101, 30), 0);
    EXPECT_EQ(Pixel(*tracer, 100, 31), 0);
  }
}

TEST(PlotHit, OrbtraceFillsATwoByTwoBlock) {
  pc::HeadlessScope scope;
  auto tracer = MakeTracer(kOrbtraceBuild, {});
  PlotHit(*tracer, -80, -47, 77);  // the top-left block: columns 0, 1 of rows 3, 4
  EXPECT_EQ(Pixel(*tracer, 0, 3), 77);
  EXPECT_EQ(Pixel(*tracer, 1, 3), 77);
  EXPECT_EQ(Pixel(*tracer, 0, 4), 77);
  EXPECT_EQ(Pixel(*tracer, 1, 4), 77);
  EXPECT_EQ(Pixel(*tracer, 2, 3), 0);
  EXPECT_EQ(Pixel(*tracer, 0, 5), 0);
  EXPECT_EQ(Pixel(*tracer, 0, 2), 0);
}

TEST_P(BothBuilds, ShadingIsBrightestWhereTheFarWallLiesBehindTheCentreFromTheLight) {
  // Sphere at (0, 0, 10), radius 30.  Seen from the light, the far wall
  // straight behind the centre projects to about -0.36 times the light's
  // screen position; the mirror sample lies on the light's side.
  const Vector3 light = build().lightPosition;
  auto tracer = MakeTracer(build(), {MakeSphere(0, 0, 10, 30)});
  auto colourAt = [&](float x, float y) {
    tracer->rayDir = {x, y, RAY_DIR_Z};
    TraceRay(*tracer, tracer->hitT);
    EXPECT_GT(tracer->hitT, 1);
    return ShadeHit(*tracer);
  };
  const float bx = std::round(-0.36f * light.x), by = std::round(-0.36f * light.y);
  const float brightest = colourAt(bx, by);
  const float centre = colourAt(0, 0);
  const float lightSide = colourAt(-bx, -by);
  EXPECT_GE(brightest, build().shadeBase + build().shadeScale * 0.99f);
  EXPECT_GT(brightest, colourAt(bx + 3, by));
  EXPECT_GT(brightest, colourAt(bx, by - 3));
  EXPECT_GT(centre, lightSide);
  EXPECT_GE(lightSide, build().colourLowest);
}

TEST(TraceRay, CentresPastTheTablesUseExactProductsAndSquares) {
  pc::HeadlessScope scope;
  // orbtrace's table sums against orbtrace2's real products: for a centre on
  // whole numbers the middle term is the same either way, inside the tables or
  // past their ends (80 for products, 556 for squares).
  for (float x : {30.0f, 78.0f, 80.0f, 82.0f, 300.0f, 556.0f, 558.0f, 2000.0f}) {
    const float y = -x / 2;  // whole too: the builds round only in orbtrace
    auto tables = MakeTracer(kOrbtraceBuild, {MakeSphere(x, y, 0, 25)});
    auto reals = MakeTracer(kOrbtrace2Build, {MakeSphere(x, y, 0, 25)});
    // Rays through the centre and beside it, and one from the grid.
    for (const auto& [rx, ry] : {std::pair{x, y}, std::pair{x + 7, y - 3}, std::pair{79.0f, -47.0f}}) {
      const float t = TraceRayFor(*tables, rx, ry);
      EXPECT_EQ(t, TraceRayFor(*reals, rx, ry)) << x << " ray " << rx << ", " << ry;
      if (rx == x) {
        EXPECT_GT(t, 1) << x;
      }
    }
  }
}

}  // namespace
}  // namespace orbtrace
