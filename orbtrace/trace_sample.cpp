// TraceSample: the bound test, the ray-sphere test TraceRay, the shading of
// a hit by the point light and its plotting into the frame image.
#include <algorithm>
#include <cmath>
#include <limits>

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

// The t of one sphere for the ray (dx, dy, dz) with a = |ray|^2 and den = a + a.
template <MiddleTerm kMiddle>
inline float SphereT(const SphereTerms& terms, float dx, float dy, float dz, Real rdx, Real rdy,
                     bool rayInTable, float a, float den) {
  float b = MiddleTermOf<kMiddle>(terms, dx, dy, dz, rdx, rdy, rayInTable);
  const float c = terms.c;
  b = static_cast<float>(static_cast<Real>(b) + b);
  const float disc = static_cast<float>(static_cast<Real>(b) * b - static_cast<Real>(a) * 4 * c);
  if (disc < 0) return NO_HIT;
  if (disc == 0)
    return static_cast<float>((-static_cast<Real>(b) + std::sqrt(static_cast<Real>(disc))) /
                              (static_cast<Real>(a) + a));
  // The single square root of a single equals the extended root rounded,
  // for the reason given in ShadeHit.
  const float s = std::sqrt(disc);
  const float t1 = static_cast<float>((-static_cast<Real>(b) + s) / den);
  const float t2 = static_cast<float>((-static_cast<Real>(b) - s) / den);
  float tt = t1;
  if (t2 > t1) tt = t2;
  return tt;
}

// TraceRay over every sphere in order, or (kAmongCandidates) over the row's
// candidates whose columns hold `column`, farthest bound first.  The others
// cannot give a root, and a miss never changes the choice; a candidate whose
// bound lies below the best t cannot win or tie, nor can any after it.  Of
// equal t the lower index is kept, as in the plain order.
template <MiddleTerm kMiddle, bool kAmongCandidates>
void TraceRayWith(Orbtrace& tracer, float& t, long column) {
  const float dx = tracer.rayDir.x, dy = tracer.rayDir.y, dz = tracer.rayDir.z;
  const Real rdx = pc::RoundHalfEven(dx), rdy = pc::RoundHalfEven(dy), rdz = pc::RoundHalfEven(dz);
  const bool rayInTable =
      std::fabs(rdx) <= PRODUCT_TABLE_LIMIT && std::fabs(rdy) <= PRODUCT_TABLE_LIMIT;
  const float a = static_cast<float>(Square(tracer, rdx) + Square(tracer, rdy) + Square(tracer, rdz));
  const float den = static_cast<float>(static_cast<Real>(a) + a);
  float best = NO_HIT;
  const SphereTerms* terms = tracer.terms.data();
  if constexpr (kAmongCandidates) {
    int chosen = 0;
    for (const RowCandidate& candidate : tracer.rowCandidates) {
      if (column < candidate.first || column > candidate.last) continue;
      const SphereTerms& sphere = terms[candidate.sphere];
      if (sphere.farBound < best) break;
      const float tt = SphereT<kMiddle>(sphere, dx, dy, dz, rdx, rdy, rayInTable, a, den);
      if (tt > best || (tt == best && tt > NO_HIT && candidate.sphere < chosen)) {
        best = tt;
        chosen = candidate.sphere;
      }
    }
    if (chosen != 0) tracer.hitSphere = static_cast<float>(chosen);
  } else {
    (void)column;
    const int count = tracer.sphereCount;
    for (int i = 1; i <= count; ++i) {
      const float tt = SphereT<kMiddle>(terms[i], dx, dy, dz, rdx, rdy, rayInTable, a, den);
      if (tt > best) {
        best = tt;
        tracer.hitSphere = static_cast<float>(i);
      }
    }
  }
  t = best;
}

// An upper bound of every t that TraceRay can find for a sphere on rays
// (x, y, 256).  With w the eye minus the centre the test uses (rounded in
// orbtrace, real in orbtrace2), b = 2 ray.w, and c = |w|^2 - R^2 for the radius
// R = sqrt(|w|^2 - c): the roots are where the ray meets that sphere, whose far
// side lies at z <= -256 - w.z + R, that is t <= (R - w.z) / 256.  The margin
// covers the roundings of b, the discriminant, its root and the division:
// they move a root by a few 2^-24 t, except on rays that almost touch the
// sphere, where the root of a small discriminant moves by up to 2^-11 t.  Such
// a ray meets the sphere far short of its far side: the rays of the grid lie
// within 20 degrees of the z axis, so where a ray touches the sphere its z is
// at most 0.35 R past the centre's.  While the ray's chord through the sphere
// is at most R long, its far end stays more than R / 1300 below the bound,
// more than the move for any R >= 1; on longer chords the move is below
// 2^-14, within the margin.
Real FarBound(Real wx, Real wy, Real wz, Real c) {
  const Real lengthSquared = wx * wx + wy * wy + wz * wz;
  const Real radiusSquared = lengthSquared - c;
  if (!(radiusSquared >= 1) || !(lengthSquared <= 16777216.0L))
    return std::numeric_limits<Real>::infinity();
  return (std::sqrt(radiusSquared) - wz) / RAY_DIR_Z * (1 + std::ldexp(1.0L, -16)) +
         std::ldexp(1.0L, -12);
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
                                 Square(tracer, pc::RoundHalfEven(sphere.radius)));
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
    terms.farBound = tracer.settings.middleTerm == MiddleTerm::kTableSums
                         ? FarBound(roundedNegX, roundedNegY, roundedDepth, terms.c)
                         : FarBound(negX, negY, depth, terms.c);
  }
  // Candidates are tried farthest bound first.
  tracer.traceOrder.resize(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) tracer.traceOrder[static_cast<size_t>(i) - 1] = i;
  std::stable_sort(tracer.traceOrder.begin(), tracer.traceOrder.end(), [&](int i, int j) {
    return tracer.terms[static_cast<size_t>(i)].farBound > tracer.terms[static_cast<size_t>(j)].farBound;
  });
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
    TraceRayWith<MiddleTerm::kTableSums, false>(tracer, t, 0);
  else
    TraceRayWith<MiddleTerm::kRealProducts, false>(tracer, t, 0);
}

void FindRowCandidates(Orbtrace& tracer, int16_t y) {
  // For the rays (x, y, 256) of a row, TraceRay's discriminant of sphere i is
  // 4 (b(x)^2 - a(x) c) with b(x) = x P + Q and a(x) = x^2 + y^2 + 65536, up to
  // the rounding of b to a single: |b_single^2 - b^2| <= 2^-23 b^2 (1 + 2^-23).
  // So the sphere can only give a root where
  //   g(x) = (P^2 - c) x^2 + 2 P Q x + Q^2 - (y^2 + 65536) c + E >= 0,
  // E covering that rounding and the extended-precision errors of this bound.
  // g is concave (c > P^2 for any sphere behind the eye's plane), so that is
  // one range of columns, widened here by one column on each side.
  const SampleGrid& grid = tracer.settings.grid;
  const bool tableSums = tracer.settings.middleTerm == MiddleTerm::kTableSums;
  const Real rowSquare = static_cast<Real>(y) * y + static_cast<Real>(RAY_DIR_Z) * RAY_DIR_Z;
  const Real widest = std::max(std::fabs(static_cast<Real>(grid.xFirst)), std::fabs(static_cast<Real>(grid.xLast)));
  tracer.rowCandidates.clear();
  for (const int i : tracer.traceOrder) {
    const SphereTerms& terms = tracer.terms[static_cast<size_t>(i)];
    const Real p = tableSums ? terms.roundedNegX : terms.negX;
    const Real q = tableSums ? y * terms.roundedNegY + terms.zTerm
                             : y * terms.negY + terms.depthTerm * RAY_DIR_Z;
    const Real c = terms.c;
    const Real bLargest = widest * std::fabs(p) + std::fabs(q);
    const Real aLargest = widest * widest + rowSquare;
    const Real slack = std::ldexp(2.01L, -23) * bLargest * bLargest +
                       std::ldexp(1.0L, -50) * (bLargest * bLargest + aLargest * std::fabs(c)) + 1;
    const Real qa = p * p - c, qb = 2 * p * q, qc = q * q - rowSquare * c + slack;
    long first = grid.xFirst, last = grid.xLast;
    const Real d = qb * qb - 4 * qa * qc;
    const Real dSlack = std::ldexp(1.0L, -40) * (qb * qb + 4 * std::fabs(qa) * std::fabs(qc)) + 1;
    if (qa < -1 && std::isfinite(d) && std::isfinite(dSlack)) {
      if (d < -dSlack) continue;  // no column of this row
      const Real vertex = -qb / (2 * qa);
      const Real halfWidth = std::sqrt(std::max<Real>(d, 0) + dSlack) / (2 * std::fabs(qa));
      const Real low = std::floor(vertex - halfWidth) - 1, high = std::ceil(vertex + halfWidth) + 1;
      if (low > first) first = low > grid.xLast ? grid.xLast + 1 : static_cast<long>(low);
      if (high < last) last = high < grid.xFirst ? grid.xFirst - 1 : static_cast<long>(high);
      if (first > last) continue;
    }
    tracer.rowCandidates.push_back({i, first, last});
  }
}

void TraceRayAmongCandidates(Orbtrace& tracer, float& t, int16_t column) {
  if (tracer.settings.middleTerm == MiddleTerm::kTableSums)
    TraceRayWith<MiddleTerm::kTableSums, true>(tracer, t, column);
  else
    TraceRayWith<MiddleTerm::kRealProducts, true>(tracer, t, column);
}

float ColourOfDot(const Orbtrace& tracer, float dot) {
  const Real shaded = static_cast<Real>(dot) * tracer.shadeScale + tracer.shadeBase;
  const float lowest = tracer.settings.colourLowest;
  if (tracer.settings.colourRule == ColourRule::kRoundedInteger) {
    int16_t colour = pc::ToInt16(shaded);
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
  // A sum or quotient of two singles rounded in extended precision and then
  // to a single is the single operation itself (the extended significand of
  // 64 bits is more than twice the single's 24 plus 2, so the first rounding
  // never makes a tie for the second): the light vector is worked out in
  // single arithmetic.
  const float t = tracer.hitT;
  const Vector3& eye = tracer.eyePosition;
  const Vector3& ray = tracer.rayDir;
  const float hx = static_cast<float>(eye.x + static_cast<Real>(t) * ray.x);
  const float hy = static_cast<float>(eye.y + static_cast<Real>(t) * ray.y);
  const float hz = static_cast<float>(eye.z + static_cast<Real>(t) * ray.z);

  // From the light to the point.
  const Vector3& light = tracer.lightPosition;
  float lx = hx - light.x;
  float ly = hy - light.y;
  float lz = hz - light.z;
  const float length = static_cast<float>(
      std::sqrt(static_cast<Real>(lx) * lx + static_cast<Real>(ly) * ly + static_cast<Real>(lz) * lz));
  lx = lx / length;
  ly = ly / length;
  lz = lz / length;

  const int16_t k = pc::ToInt16(tracer.hitSphere);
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
  FrameByte(tracer, column, row) = static_cast<uint8_t>(pc::ToInt16(colour));
  // The unrounded colour enters the mean with the pixel two columns left.
  const uint8_t left = FrameByte(tracer, column - 2, row);
  const int16_t sum = pc::ToInt16(static_cast<Real>(left) + colour);
  FrameByte(tracer, column - 1, row) = static_cast<uint8_t>(sum / 2);
}

void TraceBoundedSample(Orbtrace& tracer, int16_t x, int16_t y, bool amongCandidates) {
  tracer.rayDir = {static_cast<float>(x), static_cast<float>(y), RAY_DIR_Z};
  float t = 0;
  if (amongCandidates)
    TraceRayAmongCandidates(tracer, t, x);
  else
    TraceRay(tracer, t);
  tracer.hitT = t;
  if (!(tracer.hitT > NO_HIT)) return;
  PlotHit(tracer, x, y, ShadeHit(tracer));
}

void TraceSample(Orbtrace& tracer, int16_t x, int16_t y) {
  tracer.rayDir = {static_cast<float>(x), static_cast<float>(y), RAY_DIR_Z};
  if (!InAnyBox(tracer, x, y)) return;
  TraceBoundedSample(tracer, x, y, false);
}

}  // namespace orbtrace
