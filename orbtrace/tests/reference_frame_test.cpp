// The frame loop against a plain rendering of the tracer written here step by
// step, every expression in extended precision, every sample of the grid
// tested on every sphere: the fast paths (boxes, row candidates, bounds,
// single arithmetic where it rounds the same) must not change one byte.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "orbtrace/tests/tracer_fixture.h"
#include "platform/testing.h"

namespace orbtrace {
namespace {

using R = long double;

R Round(R v) { return std::nearbyint(v); }
R Sq(R v) { return v * v; }  // every squareTable entry is the exact square

// The t of TraceRay for the ray (dx, dy, 256), and the sphere chosen.
float ReferenceTraceRay(const Orbtrace& tr, float dx, float dy, float dz, int& chosen) {
  float best = NO_HIT;
  for (int i = 1; i <= tr.sphereCount; ++i) {
    const Sphere& s = tr.spheres[i];
    const float a = static_cast<float>(Sq(Round(dx)) + Sq(Round(dy)) + Sq(Round(dz)));
    float b;
    if (tr.settings.middleTerm == MiddleTerm::kTableSums) {
      // Table entries are the exact products; the 16-bit sum cannot wrap here.
      b = static_cast<float>(Round(dx) * Round(-static_cast<R>(s.x)) +
                             Round(dy) * Round(-static_cast<R>(s.y)) +
                             Round(static_cast<R>(EYE_Z) - s.z) * 256);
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
  const Vector3 light = tr.settings.lightPosition;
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
  const R shaded = static_cast<R>(dot) * tr.settings.shadeScale + tr.settings.shadeBase;
  if (tr.settings.colourRule == ColourRule::kRoundedInteger) {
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
  const SampleGrid& g = tr.settings.grid;
  const R margin = tr.settings.boundMargin;
  for (int y = g.yFirst; y <= g.yLast; y += g.yStep) {
    for (int x = g.xFirst; x <= g.xLast; ++x) {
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
      if (tr.settings.plotting == Plotting::kBlock2x2) {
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
                                        20 + unit(random) * sc.build->radiusRange));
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
    [](const auto& info) {
      return std::string(info.param.build->name) + "_" + std::to_string(info.param.spheres) + "_spheres_seed" +
             std::to_string(info.param.seed);
    });

}  // namespace
}  // namespace orbtrace
