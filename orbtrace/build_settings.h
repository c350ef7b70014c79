// The two builds of the tracer.  Everything that differs between `orbtrace`
// and `orbtrace2` is one field of this record; the rest of the code reads the
// record and is shared by both executables.
#pragma once

#include <cstdint>

namespace orbtrace {

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

// How TraceRay forms the middle term b of the ray-sphere quadratic.
enum class MiddleTerm {
  // productTable and zTable entries of the rounded centre, summed; the build
  // fills both tables at start.
  kTableSums,
  // Exact real products of the ray and the centre; no tables beyond squares.
  kRealProducts,
};

// How a shaded hit becomes a colour.
enum class ColourRule {
  kRoundedInteger,  // round(dot x scale + base) as a 16-bit integer, clamped
  kReal,            // dot x scale + base kept as a real, clamped
};

// How a traced sample is written into the frame image.
enum class Plotting {
  kBlock2x2,          // the colour in a 2 x 2 block
  kPixelAndLeftMean,  // the colour, and the mean with two columns left between
};

// Samples x = xFirst..xLast in steps of 1 within rows y = yFirst, yFirst +
// yStep, ... up to yLast.
struct SampleGrid {
  int16_t xFirst, xLast;
  int16_t yFirst, yLast, yStep;
};

struct BuildSettings {
  const char* name;
  MiddleTerm middleTerm;
  int16_t radiusRange;     // RADIUS_RANGE: radius = uniform x range + 20
  int16_t boundMargin;     // BOUND_MARGIN: added to the radius in the bound test
  Vector3 lightPosition;
  float shadeScale;        // SHADE_SCALE
  float shadeBase;         // SHADE_BASE
  ColourRule colourRule;
  float colourLowest;      // the clamp below; the clamp above is 255
  SampleGrid grid;
  Plotting plotting;
};

inline constexpr BuildSettings kOrbtraceBuild{
    .name = "orbtrace",
    .middleTerm = MiddleTerm::kTableSums,
    .radiusRange = 10,
    .boundMargin = 0,
    .lightPosition = {-20, 30, -50},
    .shadeScale = 254,
    .shadeBase = 1,
    .colourRule = ColourRule::kRoundedInteger,
    .colourLowest = 1,
    .grid = {.xFirst = -80, .xLast = 79, .yFirst = -47, .yLast = 45, .yStep = 2},
    .plotting = Plotting::kBlock2x2,
};

inline constexpr BuildSettings kOrbtrace2Build{
    .name = "orbtrace2",
    .middleTerm = MiddleTerm::kRealProducts,
    .radiusRange = 20,
    .boundMargin = 5,
    .lightPosition = {20, -30, -50},
    .shadeScale = 234,
    .shadeBase = 20,
    .colourRule = ColourRule::kReal,
    .colourLowest = 20,
    .grid = {.xFirst = -79, .xLast = 79, .yFirst = -47, .yLast = 47, .yStep = 1},
    .plotting = Plotting::kPixelAndLeftMean,
};

}  // namespace orbtrace
