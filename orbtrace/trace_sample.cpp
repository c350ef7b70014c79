// TraceSample: the bound test, the ray-sphere test TraceRay, the shading of
// a hit by the point light and its plotting into the frame image.
#include <algorithm>
#include <cmath>

#include "orbtrace/rounding.h"
#include "orbtrace/tracer.h"

namespace orbtrace {
namespace {

using Real = long double;  // every expression is evaluated in extended precision

// Sample coordinates stay within a few hundred of 0; a box edge far beyond
// them is clamped before it becomes an integer, which changes no comparison.
constexpr Real kBoxClamp = 1 << 20;

long BoxFirst(Real lower) { return static_cast<long>(std::floor(std::clamp(lower, -kBoxClamp, kBoxClamp))) + 1; }
long BoxLast(Real upper) { return static_cast<long>(std::ceil(std::clamp(upper, -kBoxClamp, kBoxClamp))) - 1; }

// squareTable entry n, or, past its ends (a centre that wandered far), the
// exact square that every entry holds.
Real Square(const Orbtrace& tracer, Real rounded) {
  if (std::fabs(rounded) <= SQUARE_TABLE_LIMIT)
    return tracer.squareTable.Data()[static_cast<long>(rounded) + SQUARE_TABLE_LIMIT];
  return rounded * rounded;
}

// The productTable entries for the negated centre coordinate `rounded`: a
// pointer that takes the ray component as its index, or null past the table.
const int16_t* ProductRow(const Orbtrace& tracer, Real rounded) {
  if (std::fabs(rounded) > PRODUCT_TABLE_LIMIT) return nullptr;
  const long width = 2 * PRODUCT_TABLE_LIMIT + 1;
  return tracer.productTable.Data() + (static_cast<long>(rounded) + PRODUCT_TABLE_LIMIT) * width +
         PRODUCT_TABLE_LIMIT;
}

uint8_t& FrameByte(Orbtrace& tracer, long column, long row) {
  const long offset = FRAME_PIXEL_OFFSET + FRAME_WIDTH * row + column;
  if (offset < 0 || offset >= static_cast<long>(tracer.frameImage.Count() * 2))
    pc::ErrorStop(pc::kSubscriptOutOfRange);
  return tracer.frameImage.BytesFrom(0)[static_cast<size_t>(offset)];
}

// The middle term b of sphere `terms` for the ray (dx, dy, dz), whose
// components rounded are (rdx, rdy).
template <MiddleTerm kMiddle>
float MiddleTermOf(const SphereTerms& terms, float dx, float dy, float dz, Real rdx, Real rdy,
                   bool rayInTable) {
  if constexpr (kMiddle == MiddleTerm::kTableSums) {
    Real products;
    if (rayInTable && terms.productRowX && terms.productRowY) {
      const long ix = static_cast<long>(rdx), iy = static_cast<long>(rdy);
      products = pc::Add16(terms.productRowX[ix], terms.productRowY[iy]);
    } else {
      products = rdx * terms.roundedNegX + rdy * terms.roundedNegY;
    }
    return static_cast<float>(products + terms.zTerm);
  } else {
    (void)rdx, (void)rdy, (void)rayInTable;
    return static_cast<float>(terms.negX * dx + terms.negY * dy + terms.depthTerm * dz);
  }
}

template <MiddleTerm kMiddle>
void TraceRayWith(Orbtrace& tracer, float& t) {
  const float dx = tracer.rayDir.x, dy = tracer.rayDir.y, dz = tracer.rayDir.z;
  const Real rdx = RoundWhole(dx), rdy = RoundWhole(dy), rdz = RoundWhole(dz);
  const bool rayInTable =
      std::fabs(rdx) <= PRODUCT_TABLE_LIMIT && std::fabs(rdy) <= PRODUCT_TABLE_LIMIT;
  const float a = static_cast<float>(Square(tracer, rdx) + Square(tracer, rdy) + Square(tracer, rdz));
  const float den = static_cast<float>(static_cast<Real>(a) + a);
  float best = NO_HIT;
  const SphereTerms* terms = tracer.terms.data();
  const int count = tracer.sphereCount;
  for (int i = 1; i <= count; ++i) {
    float b = MiddleTermOf<kMiddle>(terms[i], dx, dy, dz, rdx, rdy, rayInTable);
    const float c = terms[i].c;
    b = static_cast<float>(static_cast<Real>(b) + b);
    const float disc = static_cast<float>(static_cast<Real>(b) * b - static_cast<Real>(a) * 4 * c);
    float tt;
    if (disc < 0) {
      tt = NO_HIT;
    } else if (disc == 0) {
      tt = static_cast<float>((-static_cast<Real>(b) + std::sqrt(static_cast<Real>(disc))) /
                              (static_cast<Real>(a) + a));
    } else {
      const float s = static_cast<float>(std::sqrt(static_cast<Real>(disc)));
      const float t1 = static_cast<float>((-static_cast<Real>(b) + s) / den);
      const float t2 = static_cast<float>((-static_cast<Real>(b) - s) / den);
      tt = t1;
      if (t2 > t1) tt = t2;
    }
    if (tt > best) {
      best = tt;
      tracer.hitSphere = static_cast<float>(i);
    }
  }
  t = best;
}

}  // namespace

void PrepareSphereTerms(Orbtrace& tracer) {
  const int count = tracer.sphereCount;
  const Real margin = tracer.settings.boundMargin;
  for (int i = 1; i <= count; ++i) {
    const Sphere& sphere = tracer.spheres[static_cast<size_t>(i)];
    SphereTerms& terms = tracer.terms[static_cast<size_t>(i)];
    const Real r = static_cast<Real>(sphere.radius) + margin;
    terms.boxFirstX = BoxFirst(sphere.x - r);
    terms.boxLastX = BoxLast(sphere.x + r);
    terms.boxFirstY = BoxFirst(sphere.y - r);
    terms.boxLastY = BoxLast(sphere.y + r);

    const Real negX = -static_cast<Real>(sphere.x), negY = -static_cast<Real>(sphere.y);
    const Real depth = static_cast<Real>(EYE_Z) - sphere.z;
    const Real roundedNegX = pc::RoundHalfEven(negX), roundedNegY = pc::RoundHalfEven(negY);
    const Real roundedDepth = pc::RoundHalfEven(depth);
    terms.c = static_cast<float>(Square(tracer, roundedNegX) + Square(tracer, roundedNegY) +
                                 Square(tracer, roundedDepth) -
                                 Square(tracer, RoundWhole(sphere.radius)));
    if (tracer.settings.middleTerm == MiddleTerm::kTableSums) {
      terms.roundedNegX = roundedNegX;
      terms.roundedNegY = roundedNegY;
      terms.productRowX = ProductRow(tracer, roundedNegX);
      terms.productRowY = ProductRow(tracer, roundedNegY);
      terms.zTerm = std::fabs(roundedDepth) <= Z_TABLE_LIMIT
                        ? tracer.zTable(static_cast<long>(roundedDepth))
                        : static_cast<float>(roundedDepth * RAY_DIR_Z);
    } else {
      terms.negX = negX;
      terms.negY = negY;
      terms.depthTerm = depth;
    }
  }
}

bool InAnyBox(const Orbtrace& tracer, int16_t x, int16_t y) {
  const int count = tracer.sphereCount;
  for (int i = 1; i <= count; ++i) {
    const SphereTerms& terms = tracer.terms[static_cast<size_t>(i)];
    if (x >= terms.boxFirstX && x <= terms.boxLastX && y >= terms.boxFirstY && y <= terms.boxLastY)
      return true;
  }
  return false;
}

void TraceRay(Orbtrace& tracer, float& t) {
  if (tracer.settings.middleTerm == MiddleTerm::kTableSums)
    TraceRayWith<MiddleTerm::kTableSums>(tracer, t);
  else
    TraceRayWith<MiddleTerm::kRealProducts>(tracer, t);
}

float ColourOfDot(const Orbtrace& tracer, float dot) {
  const Real shaded = static_cast<Real>(dot) * tracer.shadeScale + tracer.shadeBase;
  const float lowest = tracer.settings.colourLowest;
  if (tracer.settings.colourRule == ColourRule::kRoundedInteger) {
    int16_t colour = RoundToInt16(shaded);
    if (colour < lowest) colour = static_cast<int16_t>(lowest);
    if (colour > 255) colour = 255;
    return colour;
  }
  float colour = static_cast<float>(shaded);
  if (colour < lowest) colour = lowest;
  if (colour > 255) colour = 255;
  return colour;
}

float ShadeHit(Orbtrace& tracer) {
  const Real t = tracer.hitT;
  const Vector3& eye = tracer.eyePosition;
  const Vector3& ray = tracer.rayDir;
  const float hx = static_cast<float>(eye.x + t * ray.x);
  const float hy = static_cast<float>(eye.y + t * ray.y);
  const float hz = static_cast<float>(eye.z + t * ray.z);

  // From the light to the point.
  const Vector3& light = tracer.lightPosition;
  float lx = static_cast<float>(static_cast<Real>(hx) - light.x);
  float ly = static_cast<float>(static_cast<Real>(hy) - light.y);
  float lz = static_cast<float>(static_cast<Real>(hz) - light.z);
  const float length = static_cast<float>(
      std::sqrt(static_cast<Real>(lx) * lx + static_cast<Real>(ly) * ly + static_cast<Real>(lz) * lz));
  lx = static_cast<float>(lx / static_cast<Real>(length));
  ly = static_cast<float>(ly / static_cast<Real>(length));
  lz = static_cast<float>(lz / static_cast<Real>(length));

  const int16_t k = RoundToInt16(tracer.hitSphere);
  const Sphere& sphere = tracer.spheres.at(static_cast<size_t>(k));
  const float nx = static_cast<float>((static_cast<Real>(hx) - sphere.x) / sphere.radius);
  const float ny = static_cast<float>((static_cast<Real>(hy) - sphere.y) / sphere.radius);
  const float nz = static_cast<float>((static_cast<Real>(hz) - sphere.z) / sphere.radius);

  const float dot = static_cast<float>(static_cast<Real>(lx) * nx + static_cast<Real>(ly) * ny +
                                       static_cast<Real>(lz) * nz);
  return ColourOfDot(tracer, dot);
}

void PlotHit(Orbtrace& tracer, int16_t x, int16_t y, float colour) {
  const long column = 2L * x + 160, row = y + 50L;
  if (tracer.settings.plotting == Plotting::kBlock2x2) {
    const uint8_t value = static_cast<uint8_t>(static_cast<int16_t>(colour));
    FrameByte(tracer, column, row) = value;
    FrameByte(tracer, column + 1, row) = value;
    FrameByte(tracer, column, row + 1) = value;
    FrameByte(tracer, column + 1, row + 1) = value;
    return;
  }
  FrameByte(tracer, column, row) = static_cast<uint8_t>(RoundToInt16(colour));
  // The unrounded colour enters the mean with the pixel two columns left.
  const uint8_t left = FrameByte(tracer, column - 2, row);
  const int16_t sum = RoundToInt16(static_cast<Real>(left) + colour);
  FrameByte(tracer, column - 1, row) = static_cast<uint8_t>(sum / 2);
}

void TraceBoundedSample(Orbtrace& tracer, int16_t x, int16_t y) {
  tracer.rayDir = {static_cast<float>(x), static_cast<float>(y), RAY_DIR_Z};
  float t = 0;
  TraceRay(tracer, t);
  tracer.hitT = t;
  if (!(tracer.hitT > NO_HIT)) return;
  PlotHit(tracer, x, y, ShadeHit(tracer));
}

void TraceSample(Orbtrace& tracer, int16_t x, int16_t y) {
  tracer.rayDir = {static_cast<float>(x), static_cast<float>(y), RAY_DIR_Z};
  if (!InAnyBox(tracer, x, y)) return;
  TraceBoundedSample(tracer, x, y);
}

}  // namespace orbtrace
