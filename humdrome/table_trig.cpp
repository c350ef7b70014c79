// The intro's table trigonometry: the tables and the angle, sine and cosine read from them.
#include "humdrome/table_trig.h"

#include <bit>
#include <cmath>

namespace humdrome {

namespace {

constexpr int32_t ANGLE_UNITS = 65536;  // a whole turn
constexpr uint32_t ANGLE_STEP_BITS = 0x38C90FDBu;  // pi / 32768 in single precision
constexpr int32_t QUARTER = 16384;  // angle units in a right angle
constexpr int32_t FIX_ONE = 16384;  // a sine or cosine of 1.0
// How many table entries between two tests for a noted Esc press, so the
// trap acts promptly while the tables are built.
constexpr int32_t TRAP_TEST_STRIDE = 1024;

// 16384 x p / q, rounded: p <= q, so the result is 0 to 16384.  The product
// is formed wide so that a component of 2^17 or more cannot wrap it negative.
int32_t Ratio(int64_t p, int64_t q) {
  return pc::ToInt32(static_cast<long double>(int64_t{FIX_ONE} * p) / static_cast<long double>(q));
}

}  // namespace

void BuildTables(TrigTables& tables) {
  tables.angleStep = std::bit_cast<float>(ANGLE_STEP_BITS);
  tables.quarterSine.Allocate(0, QUARTER - 1);
  pc::DimArray<float> tangentTable(0, QUARTER - 1);
  tables.arcTanTable.Allocate(0, QUARTER);

  const long double step = tables.angleStep;
  for (int32_t i = 0; i < QUARTER; ++i) {
    if (i % TRAP_TEST_STRIDE == 0) pc::CheckKeyTrap();
    tables.quarterSine(i) = pc::ToInt16(sinl(static_cast<long double>(i) * step) * FIX_ONE);
  }
  for (int32_t i = 0; i < QUARTER; ++i) {
    if (i % TRAP_TEST_STRIDE == 0) pc::CheckKeyTrap();
    tangentTable(i) = static_cast<float>(tanl(static_cast<long double>(i) * step) * FIX_ONE);
  }
  // The nearest-tangent search walks up from a start that never lies above
  // the answer; on an exact tie it goes on, so the higher index wins.
  for (int32_t v = 0; v <= QUARTER; ++v) {
    if (v % TRAP_TEST_STRIDE == 0) pc::CheckKeyTrap();
    int32_t i = v > 4 ? tables.arcTanTable(v - 5) : 0;
    const long double target = v;
    for (;;) {
      tables.arcTanTable(v) = static_cast<int16_t>(i);
      const float d = static_cast<float>(fabsl(target - tangentTable(i)));
      ++i;
      if (!(fabsl(target - tangentTable(i)) <= d)) break;
    }
  }
  tangentTable.Release();
}

int32_t FnAngle(const TrigTables& t, int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  // Work on magnitudes of our own; the caller's values are left alone.
  const int64_t ax = x > 0 ? int64_t{x} : -int64_t{x};
  const int64_t ay = y > 0 ? int64_t{y} : -int64_t{y};
  int32_t angle;
  if (y > 0) {
    if (x > 0) {
      angle = ax > ay ? t.arcTanTable(Ratio(ay, ax)) : 16384 - t.arcTanTable(Ratio(ax, ay));
    } else {
      angle = ax > ay ? 32768 - t.arcTanTable(Ratio(ay, ax)) : 16384 + t.arcTanTable(Ratio(ax, ay));
    }
  } else {
    if (x > 0) {
      angle = ax > ay ? 65536 - t.arcTanTable(Ratio(ay, ax)) : 49152 + t.arcTanTable(Ratio(ax, ay));
    } else {
      angle = ax > ay ? 32768 + t.arcTanTable(Ratio(ay, ax)) : 49152 - t.arcTanTable(Ratio(ax, ay));
    }
  }
  return angle % ANGLE_UNITS;
}

// An angle outside one turn is taken into it, so the tables are never read
// outside their bounds.
static int32_t OneTurn(int32_t a) { return a & (ANGLE_UNITS - 1); }

int16_t FnSin(const TrigTables& t, int32_t a) {
  a = OneTurn(a);
  if (a < 16384) return t.quarterSine(a);
  if (a < 32768) return t.quarterSine(32767 - a);
  if (a < 49152) return static_cast<int16_t>(-t.quarterSine(a - 32768));
  return static_cast<int16_t>(-t.quarterSine(65535 - a));
}

int16_t FnCos(const TrigTables& t, int32_t a) {
  a = OneTurn(a);
  if (a < 16384) return t.quarterSine(16383 - a);
  if (a < 32768) return static_cast<int16_t>(-t.quarterSine(a - 16384));
  if (a < 49152) return static_cast<int16_t>(-t.quarterSine(49151 - a));
  return t.quarterSine(a - 49152);
}

}  // namespace humdrome
