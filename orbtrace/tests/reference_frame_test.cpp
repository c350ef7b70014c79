// The frame loop against a plain rendering of the tracer written here step by
// step, every expression in extended precision, every sample of the grid
// tested on every sphere: the fast paths (boxes, row candidates, bounds,
// single arithmetic where it rounds the same) must not change one byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "orbtrace/tests/tracer_fixture.h"
#include "platform/testing.h"

namespace orbtrace {
namespace {

using R = long double;

R Round(R v) { return std::nearbyint(v); }
R Sq(R v) { return v * v; }  // every squareTable entry is the exact square

// The settings of the two builds, written out here rather than read from the
// program's records, so that a wrong setting shows as a wrong frame.
struct ReferenceBuild {
  bool tableSums;  // orbtrace's middle term from productTable and zTable
  R boundMargin;
  Vector3 light;
  R shadeScale, shadeBase;
  bool integerColour;
  int xFirst, xLast, yFirst, yLast, yStep;
  bool blocks;  // 2 x 2 blocks, else one pixel and the left-column mean
  float radiusRange;
};
const ReferenceBuild kReferenceOrbtrace{true, 0, {-20, 30, -50}, 254, 1, true, -80, 79, -47, 45, 2, true, 10};
const ReferenceBuild kReferenceOrbtrace2{false, 5, {20, -30, -50}, 234, 20, false, -79, 79, -47, 47, 1, false, 20};

const ReferenceBuild& ReferenceFor(const Orbtrace& tr) {
  return &tr.settings == &kOrbtraceBuild ? kReferenceOrbtrace : kReferenceOrbtrace2;
}

// The t of TraceRay for the ray (dx, dy, 256), and the sphere chosen.
float ReferenceTraceRay(const Orbtrace& tr, float dx, float dy, float dz, int& chosen) {
  float best = NO_HIT;
  for (int i = 1; i <= tr.sphereCount; ++i) {
    const Sphere& s = tr.spheres[i];
    const float a = static_cast<float>(Sq(Round(dx)) + Sq(Round(dy)) + Sq(Round(dz)));
    float b;
    if (ReferenceFor(tr).tableSums) {
      // productTable(a, b) holds a x b rounded to 16 bits; the two entries are
      // added as 16-bit integers.  Past the table's +-80 the exact products are
      // summed as reals.  zTable(i) holds i x 256 as a single.
      const R rdx = Round(dx), rdy = Round(dy);
      const R negX = Round(-static_cast<R>(s.x)), negY = Round(-static_cast<R>(s.y));
      const auto inTable = [](R v) { return std::fabs(v) <= 80; };
      const R products = inTable(rdx) && inTable(rdy) && inTable(negX) && inTable(negY)
                             ? pc::Add16(pc::ToInt16(rdx * negX), pc::ToInt16(rdy * negY))
                             : rdx * negX + rdy * negY;
      const float zEntry = static_cast<float>(Round(static_cast<R>(EYE_Z) - s.z) * 256);
      b = static_cast<float>(products + zEntry);
    } else {
      b = static_cast<float>((-static_cast<R>(s.x)) * dx + (-static_cast<R>(s.y)) * dy +
                             (static_cast<R>(EYE_Z) - s.z) * dz);
    }
    const float c = static_cast<float>(Sq(Round(-static_cast<R>(s.x))) + Sq(Round(-static_cast<R>(s.y))) +
                                       Sq(Round(static_cast<R>(EYE_Z) - s.z)) - Sq(Round(s.radius)));
    b = static_cast<float>(static_cast<R>(b) + b);
    const float disc = static_cast<float>(static_cast<R>(b) * b - static_cast<R>(a) * 4 * c);
    float tt;
    if (disc < 0) {
      tt = NO_HIT;
    } else if (disc == 0) {
      tt = static_cast<float>((-static_cast<R>(b) + std::sqrt(static_cast<R>(disc))) / (static_cast<R>(a) + a));
    } else {
      const float sq = static_cast<float>(std::sqrt(static_cast<R>(disc)));
      const float den = static_cast<float>(static_cast<R>(a) + a);
      const float t1 = static_cast<float>((-static_cast<R>(b) + sq) / den);
      const float t2 = static_cast<float>((-static_cast<R>(b) - sq) / den);
      tt = t1;
      if (t2 > t1) tt = t2;
    }
    if (tt > best) {
      best = tt;
      chosen = i;
    }
  }
  return best;
}

float ReferenceColour(const Orbtrace& tr, float t, float x, float y, int k) {
  const ReferenceBuild& build = ReferenceFor(tr);
  const Vector3 light = build.light;
  const float hx = static_cast<float>(0 + static_cast<R>(t) * x);
  const float hy = static_cast<float>(0 + static_cast<R>(t) * y);
  const float hz = static_cast<float>(static_cast<R>(EYE_Z) + static_cast<R>(t) * 256);
  float lx = static_cast<float>(static_cast<R>(hx) - light.x);
  float ly = static_cast<float>(static_cast<R>(hy) - light.y);
  float lz = static_cast<float>(static_cast<R>(hz) - light.z);
  const float len = static_cast<float>(std::sqrt(static_cast<R>(lx) * lx + static_cast<R>(ly) * ly +
                                                 static_cast<R>(lz) * lz));
  lx = static_cast<float>(lx / static_cast<R>(len));
  ly = static_cast<float>(ly / static_cast<R>(len));
  lz = static_cast<float>(lz / static_cast<R>(len));
  const Sphere& s = tr.spheres[k];
  const float nx = static_cast<float>((static_cast<R>(hx) - s.x) / s.radius);
  const float ny = static_cast<float>((static_cast<R>(hy) - s.y) / s.radius);
  const float nz = static_cast<float>((static_cast<R>(hz) - s.z) / s.radius);
  const float dot = static_cast<float>(static_cast<R>(lx) * nx + static_cast<R>(ly) * ny + static_cast<R>(lz) * nz);
  const R shaded = static_cast<R>(dot) * build.shadeScale + build.shadeBase;
  if (build.integerColour) {
    R colour = Round(shaded);
    if (colour < 1) colour = 1;
    if (colour > 255) colour = 255;
    return static_cast<float>(colour);
  }
  float colour = static_cast<float>(shaded);
  if (colour < 20) colour = 20;
  if (colour > 255) colour = 255;
  return colour;
}

// One frame of the grid into `pixels` (32,000 bytes, cleared by the caller).
void ReferenceFrame(const Orbtrace& tr, std::vector<uint8_t>& pixels) {
  const ReferenceBuild& build = ReferenceFor(tr);
  const R margin = build.boundMargin;
  for (int y = build.yFirst; y <= build.yLast; y += build.yStep) {
    for (int x = build.xFirst; x <= build.xLast; ++x) {
      bool inBox = false;
      for (int i = 1; i <= tr.sphereCount && !inBox; ++i) {
        const Sphere& s = tr.spheres[i];
        const R r = static_cast<R>(s.radius) + margin;
        inBox = s.x - r < x && x < s.x + r && s.y - r < y && y < s.y + r;
      }
      if (!inBox) continue;
      int k = 0;
      const float t = ReferenceTraceRay(tr, static_cast<float>(x), static_cast<float>(y), 256, k);
      if (!(t > NO_HIT)) continue;
      const float colour = ReferenceColour(tr, t, static_cast<float>(x), static_cast<float>(y), k);
      const int c = 2 * x + 160, row = y + 50;
      if (build.blocks) {
        const uint8_t v = static_cast<uint8_t>(colour);
        pixels[320 * row + c] = pixels[320 * row + c + 1] = v;
        pixels[320 * (row + 1) + c] = pixels[320 * (row + 1) + c + 1] = v;
      } else {
        pixels[320 * row + c] = static_cast<uint8_t>(Round(colour));
        pixels[320 * row + c - 1] =
            static_cast<uint8_t>(static_cast<int>(Round(static_cast<R>(pixels[320 * row + c - 2]) + colour)) / 2);
      }
    }
  }
}

struct SceneCase {
  const BuildSettings* build;
  int spheres;
  unsigned seed;
  float spread;  // how far from the middle the centres start
  int frames;
};

class AgainstReference : public ::testing::TestWithParam<SceneCase> {};

TEST_P(AgainstReference, EveryFrameMatchesByteForByte) {
  const SceneCase& sc = GetParam();
  pc::HeadlessScope scope;
  std::mt19937 random(sc.seed);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Sphere> scene;
  for (int i = 0; i < sc.spheres; ++i)
    scene.push_back(testing::MakeSphere((unit(random) * 2 - 1) * sc.spread,
                                        (unit(random) * 2 - 1) * sc.spread * 0.7f, unit(random) * 15,
                                        20 + unit(random) * (sc.build == &kOrbtraceBuild
                                                                 ? kReferenceOrbtrace
                                                                 : kReferenceOrbtrace2).radiusRange));
  auto tracer = testing::MakeTracer(*sc.build, scene);
  for (int i = 1; i <= sc.spheres; ++i)
    tracer->sphereSpeed(i) = static_cast<int16_t>(1 + static_cast<int>(unit(random) * 5));
  std::vector<uint8_t> expected(32000);
  for (int frame = 0; frame < sc.frames; ++frame) {
    tracer->frameImage.Clear();
    MoveSpheres(*tracer);
    TraceGrid(*tracer);
    std::fill(expected.begin(), expected.end(), 0);
    ReferenceFrame(*tracer, expected);
    for (int p = 0; p < 32000; ++p)
      ASSERT_EQ(tracer->Pixels()[p], expected[p])
          << sc.build->name << " frame " << frame << " column " << p % 320 << " row " << p / 320;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, AgainstReference,
    // Centres far out (600) leave the product and square tables.
    ::testing::Values(SceneCase{&kOrbtraceBuild, 1, 1, 60, 60}, SceneCase{&kOrbtraceBuild, 12, 2, 70, 12},
                      SceneCase{&kOrbtraceBuild, 30, 3, 90, 4}, SceneCase{&kOrbtraceBuild, 60, 4, 700, 30},
                      SceneCase{&kOrbtrace2Build, 1, 5, 60, 60}, SceneCase{&kOrbtrace2Build, 12, 6, 70, 12},
                      SceneCase{&kOrbtrace2Build, 30, 7, 90, 4}, SceneCase{&kOrbtrace2Build, 60, 8, 700, 30}),
    [](const auto& test) {
      return std::string(test.param.build->name) + "_" + std::to_string(test.param.spheres) + "_spheres_seed" +
             std::to_string(test.param.seed);
    });

// Scenes made to meet the fast paths where they could go wrong: equal t on
// spheres met in the order of their bounds rather than of their indexes,
// touching rays, centres and radii on halves (rounding ties), centres past the
// product and square tables.
TEST(HandmadeScenes, TraceGridMatchesTheReference) {
  pc::HeadlessScope scope;
  using testing::MakeSphere;
  const std::vector<std::vector<Sphere>> scenes = {
      {MakeSphere(9.6f, 5, 3, 24), MakeSphere(10.4f, 5, 3, 24)},
      {MakeSphere(10.4f, 5, 3, 24), MakeSphere(9.6f, 5, 3, 24)},
      {MakeSphere(-7, 3, 5, 22), MakeSphere(-7, 3, 5, 22)},
      {MakeSphere(0, 0, 10, 24), MakeSphere(0, 0, 14, 20)},
      {MakeSphere(12, 16, 4, 20), MakeSphere(-30, -20, 0, 20)},
      {MakeSphere(10.5f, -3.5f, 2.5f, 25.5f), MakeSphere(-20.5f, 7.5f, 12.5f, 20.5f),
       MakeSphere(40.5f, 20.5f, 0.5f, 30.5f)},
      {MakeSphere(81.4f, 20, 0, 30), MakeSphere(-85, -30, 7, 28), MakeSphere(600.5f, -557, 3, 30)},
  };
  for (const BuildSettings* build : {&kOrbtraceBuild, &kOrbtrace2Build}) {
    for (size_t n = 0; n < scenes.size(); ++n) {
      auto tracer = testing::MakeTracer(*build, scenes[n]);
      TraceGrid(*tracer);
      std::vector<uint8_t> expected(32000);
      ReferenceFrame(*tracer, expected);
      ASSERT_NE(std::count(expected.begin(), expected.end(), 0), 32000) << build->name << " scene " << n;
      for (int p = 0; p < 32000; ++p)
        ASSERT_EQ(tracer->Pixels()[p], expected[p])
            << build->name << " scene " << n << " column " << p % 320 << " row " << p / 320;
    }
  }
}

// The first scene above in orbtrace2: on the rays of column x = 0 both spheres
// give the same t, the second sphere is tried first (its bound is larger), and
// which one lights the sample shows in the picture.
TEST(HandmadeScenes, TheTieOfTheFirstSceneIsOneThatMatters) {
  pc::HeadlessScope scope;
  const Sphere first = testing::MakeSphere(9.6f, 5, 3, 24), second = testing::MakeSphere(10.4f, 5, 3, 24);
  auto pair = testing::MakeTracer(kOrbtrace2Build, {first, second});
  auto alone1 = testing::MakeTracer(kOrbtrace2Build, {first});
  auto alone2 = testing::MakeTracer(kOrbtrace2Build, {second});
  EXPECT_GT(pair->terms[2].farBound, pair->terms[1].farBound);
  for (auto* tracer : {alone1.get(), alone2.get()}) TraceGrid(*tracer);
  int differ = 0;
  for (int16_t y = -15; y <= 25; ++y) {
    float t1 = 0, t2 = 0;
    alone1->rayDir = alone2->rayDir = {0, static_cast<float>(y), RAY_DIR_Z};
    TraceRay(*alone1, t1);
    TraceRay(*alone2, t2);
    ASSERT_GT(t1, NO_HIT);
    ASSERT_EQ(t1, t2) << y;
    differ += testing::Pixel(*alone1, 160, y + 50) != testing::Pixel(*alone2, 160, y + 50);
  }
  EXPECT_GT(differ, 0);
}

// What the fast paths rest on, for every sphere on its own and every ray of
// the grid: a sphere gives a t only within the columns FindRowCandidates
// leaves it, and never a t above its far bound.
TEST(SphereBounds, HoldOnEveryRayOfTheGrid) {
  pc::HeadlessScope scope;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(0, 1);
  for (const BuildSettings* build : {&kOrbtraceBuild, &kOrbtrace2Build}) {
    const ReferenceBuild& part = build == &kOrbtraceBuild ? kReferenceOrbtrace : kReferenceOrbtrace2;
    long hits = 0;
    for (int n = 0; n < 300; ++n) {
      // Near the middle, far out, and on halves, where the rounded centre of
      // orbtrace2's c term is farthest from its real one.
      const float spread = n % 3 == 0 ? 700 : 90;
      float x = (unit(random) * 2 - 1) * spread, y = (unit(random) * 2 - 1) * spread * 0.6f;
      float z = unit(random) * 15, radius = 20 + unit(random) * part.radiusRange;
      if (n % 4 == 1) {
        x = std::round(x) + 0.5f;
        y = std::round(y) + 0.5f;
        z = std::round(z) + 0.5f;
        radius = std::round(radius) + 0.5f;
      }
      auto tracer = testing::MakeTracer(*build, {testing::MakeSphere(x, y, z, radius)});
      const long double farBound = tracer->terms[1].farBound;
      for (int row = part.yFirst; row <= part.yLast; row += part.yStep) {
        FindRowCandidates(*tracer, static_cast<int16_t>(row));
        const bool candidate = !tracer->rowCandidates.empty();
        for (int column = part.xFirst; column <= part.xLast; ++column) {
          tracer->rayDir = {static_cast<float>(column), static_cast<float>(row), RAY_DIR_Z};
          float t = 0;
          TraceRay(*tracer, t);
          if (!(t > NO_HIT)) continue;
          ++hits;
          ASSERT_LE(t, farBound) << build->name << " sphere " << n << " ray " << column << ", " << row;
          ASSERT_TRUE(candidate && tracer->rowCandidates[0].first <= column &&
                      column <= tracer->rowCandidates[0].last)
              << build->name << " sphere " << n << " ray " << column << ", " << row;
        }
      }
    }
    EXPECT_GT(hits, 100000) << build->name;
  }
}

// The smoothing pass read plainly: each pixel from the array as it stands,
// rewritten in place in increasing order.
TEST(SmoothImage, MatchesThePlainPassOnNoise) {
  pc::HeadlessScope scope;
  auto tracer = testing::MakeTracer(kOrbtraceBuild, {});
  std::mt19937 random(5);
  for (int round = 0; round < 4; ++round) {
    uint8_t* pixels = tracer->Pixels();
    for (int i = 0; i < 32000; ++i) pixels[i] = static_cast<uint8_t>(random() >> (round * 2));
    std::vector<uint8_t> expected(pixels, pixels + 32000);
    for (long p = 322; p <= 31360; ++p)
      expected[p] = static_cast<uint8_t>(
          (expected[p - 1] + expected[p] + expected[p + 1] + expected[p - 320] + expected[p + 320]) / 5);
    SmoothImage(*tracer);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), pixels)) << round;
  }
}

}  // namespace
}  // namespace orbtrace
