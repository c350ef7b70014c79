// The intro's table trigonometry: tables, angles in every octant, sines and cosines.
#include "humdrome/table_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// The shared tables are built on the first call and then reused by the tests that only read them.
// The headless scope covers just the build and ends before the finished tables are handed out, so
// later lookups run without it.
const TrigTables& Tables() {
  static TrigTables tables = [] {
    pc::HeadlessScope scope;
    TrigTables t;
    BuildTables(t);
    return t;
  }();
  return tables;
}

// Comparing bits instead of values leaves no tolerance. The pattern is the single nearest to
// 2π/65536, one angle unit in radians.
TEST(TableTrig, AngleStepIsThePatternedSingle) {
  EXPECT_EQ(std::bit_cast<uint32_t>(Tables().angleStep), 0x38C90FDBu);
}

TEST(TableTrig, TellingTableEntries) {
  const TrigTables& t = Tables();
  EXPECT_EQ(t.quarterSine.Lower(), 0);
  EXPECT_EQ(t.quarterSine.Upper(), 16383);
  EXPECT_EQ(t.arcTanTable.Upper(), 16384);
  const std::pair<int, int> sines[] = {{0, 0}, {1, 2}, {8192, 11585}, {16383, 16384}};
  // Sines are scaled by 16384: index 1 gives 1.57, stored as 2, and index 8192, an eighth of a
  // turn, gives 11585.2, stored as 11585.
  for (auto [i, v] : sines) EXPECT_EQ(t.quarterSine(i), v) << "quarterSine " << i;
  const std::pair<int, int> arcs[] = {{0, 0},       {1, 1},       {2, 1},      {3, 2},
                                      {4096, 2555}, {8192, 4836}, {16384, 8192}};
  for (auto [v, i] : arcs) EXPECT_EQ(t.arcTanTable(v), i) << "arcTanTable " << v;
}

TEST(TableTrig, TieBetweenTwoTangentsKeepsTheHigherIndex) {
  // The tangents either side of 11388 are exactly as far from it, as the
  // table holds them in single precision.
  const long double step = Tables().angleStep;
  // Both tangents lie 1.1650390625 from 11388. These two checks prove the tie is real before the
  // next one relies on it.
  EXPECT_EQ(static_cast<float>(tanl(6335 * step) * 16384.0L), 11386.8349609375f);
  EXPECT_EQ(static_cast<float>(tanl(6336 * step) * 16384.0L), 11389.1650390625f);
  EXPECT_EQ(Tables().arcTanTable(11388), 6336);
}

TEST(TableTrig, ArcTangentsNeverFallAsTheRatioGrows) {
  const TrigTables& t = Tables();
  for (int v = 1; v <= 16384; ++v) ASSERT_GE(t.arcTanTable(v), t.arcTanTable(v - 1)) << v;
}

TEST(TableTrig, AngleOnTheAxesAndDiagonals) {
  const TrigTables& t = Tables();
  // The zero vector has no direction and no ratio to divide, so its result is fixed at 0.
  EXPECT_EQ(FnAngle(t, 0, 0), 0);
  for (int32_t n : {1, 7, 1000, 131071}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(FnAngle(t, n, 0), 0);
    EXPECT_EQ(FnAngle(t, 0, n), 16384);
    EXPECT_EQ(FnAngle(t, -n, 0), 32768);
    EXPECT_EQ(FnAngle(t, 0, -n), 49152);
    EXPECT_EQ(FnAngle(t, n, n), 8192);
    EXPECT_EQ(FnAngle(t, -n, n), 24576);
    EXPECT_EQ(FnAngle(t, -n, -n), 40960);
    EXPECT_EQ(FnAngle(t, n, -n), 57344);
  }
}

TEST(TableTrig, AngleRatioOnAHalfRoundsToEven) {
  const TrigTables& t = Tables();
  // The ratio is the smaller component times 16384 over the larger, here 16384 / 32768 = 0.5.
  EXPECT_EQ(FnAngle(t, 32768, 1), 0);        // R = 0.5 -> 0
  EXPECT_EQ(FnAngle(t, 32768, 3), 1);        // R = 1.5 -> 2 -> arcTanTable(2) = 1
  EXPECT_EQ(FnAngle(t, 1, 32768), 16384);    // the steep octant mirrors it
  EXPECT_EQ(FnAngle(t, -32768, -1), 32768);  // 32768 + arcTanTable(0)
}

TEST(TableTrig, AngleFollowsEveryOctant) {
  const TrigTables& t = Tables();
  // Against the real angle: the tables are good to a few units.
  for (int deg = 0; deg < 360; deg += 7) {
    const long double rad = deg * 3.14159265358979323846L / 180.0L;
    // Rounding to whole components turns the direction by less than one angle unit, well within
    // the limit of 4.
    const int32_t x = static_cast<int32_t>(lroundl(10000 * cosl(rad)));
    const int32_t y = static_cast<int32_t>(lroundl(10000 * sinl(rad)));
    const long double expected = fmodl(rad / (2 * 3.14159265358979323846L) * 65536.0L + 65536.0L, 65536.0L);
    const int32_t got = FnAngle(t, x, y);
    long double diff = fabsl(got - expected);
    // Differences are taken the short way round the turn: 65535 against 1 is 65534 apart, which
    // becomes 2.
    if (diff > 32768) diff = 65536 - diff;
    EXPECT_LT(diff, 4.0L) << deg << " degrees";
  }
}

TEST(TableTrig, SineAndCosineAtTheQuadrantEnds) {
  const TrigTables& t = Tables();
  // The angles are the first and last of each quadrant, where a wrong quadrant choice or an index
  // off by one would show.
  const int32_t angles[] = {0, 16383, 16384, 32767, 32768, 49151, 49152, 65535};
  const int sines[] = {0, 16384, 16384, 0, 0, -16384, -16384, 0};
  const int cosines[] = {16384, 0, 0, -16384, -16384, 0, 0, 16384};
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(FnSin(t, angles[n]), sines[n]) << "sin " << angles[n];
    EXPECT_EQ(FnCos(t, angles[n]), cosines[n]) << "cos " << angles[n];
  }
}

// Falling quadrants read the table backwards from a + 1. Angle 16384 thus reads index 32768 -
// 16385 = 16383, the last entry; without the added 1 it would need index 16384, past the end.
TEST(TableTrig, MirroredQuadrantsGiveTheNextAngle) {
  const TrigTables& t = Tables();
  for (int32_t a : {20000, 30000}) EXPECT_EQ(FnSin(t, a), t.quarterSine(32768 - (a + 1)));
  for (int32_t a : {100, 12345}) EXPECT_EQ(FnCos(t, a), t.quarterSine(16384 - (a + 1)));
  EXPECT_EQ(FnSin(t, 40000), -t.quarterSine(40000 - 32768));
  EXPECT_EQ(FnCos(t, 50000), t.quarterSine(50000 - 49152));
}

TEST(TableTrig, AnglesOutsideOneTurnStayInsideTheTables) {
  const TrigTables& t = Tables();
  EXPECT_EQ(FnSin(t, 65536 + 16384), FnSin(t, 16384));
  EXPECT_EQ(FnCos(t, -1), FnCos(t, 65535));
  // A component of 2^17 or more is beyond the defined range; it must still
  // give an angle of one turn without reading outside the table.
  const int32_t a = FnAngle(t, 3000000, 2999999);
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 65536);
  // INT32_MIN has no positive counterpart in 32 bits, yet it must still give the half turn of any
  // negative x.
  EXPECT_EQ(FnAngle(t, INT32_MIN, 0), 32768);
}

// The trap is defined and switched on, and the matching shift flags are set, before Esc is
// pressed. The build runs on fresh tables because the shared ones are already complete.
TEST(TableTrig, NotedEscStopsTheBuild) {
  pc::HeadlessScope scope;
  pc::DefineKeyTrap(0x40, 1);
  pc::KeyTrapOn();
  pc::WriteShiftFlags(0x40);
  scope.machine().PressKey(pc::kScanEsc, false);
  scope.machine().ReleaseKey(pc::kScanEsc, false);
  TrigTables t;
  EXPECT_THROW(BuildTables(t), pc::KeyTrapSignal);
}

}  // namespace

}  // namespace humdrome
