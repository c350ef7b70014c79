// The lookup tables, the heading wrap used at table reads, and the level.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kro/kro.h"
#include "platform/testing.h"

namespace kro {
namespace {

// Checks the data the ray caster reads before it draws anything: the sine, cosine and fish-eye
// tables, the wrapping of headings by TableIndex, and the level grids. Each fixture starts every
// test with a fresh Kro filled by BuildTables or ReadLevel alone, so no test depends on another.
// The level tests then compare chosen cells with fixed values and check how positions and cells
// beyond the grids are answered.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildTables(k); }
  pc::HeadlessScope scope;
  Kro k;
};

TEST_F(TablesTest, TellingRowsOfSineAndCosine) {
  struct Row {
    int i, sine, cosine;
  };
  // A half turn is 900 steps. Entry 5 is 409 * sin(5 pi / 900) = 7.14, stored as 7; cosine entry 1
  // is 408.998, stored as 409, which plain truncation would make 408.
  for (const Row& row : {Row{0, 0, 409}, Row{1, 1, 409}, Row{5, 7, 409}, Row{450, 409, 0},
                         Row{900, 0, -409}, Row{1350, -409, 0}, Row{1795, -7, 409}}) {
    EXPECT_EQ(k.sineTable(row.i), row.sine) << "i = " << row.i;
    EXPECT_EQ(k.cosineTable(row.i), row.cosine) << "i = " << row.i;
  }
}

TEST_F(TablesTest, ValuesStayWithinTheAmplitude) {
  for (int i = 0; i <= LAST_ANGLE; ++i) {
    EXPECT_LE(std::abs(k.sineTable(i)), TRIG_AMPLITUDE);
    EXPECT_LE(std::abs(k.cosineTable(i)), TRIG_AMPLITUDE);
  }
}

TEST_F(TablesTest, FishEyeScaleAtTheEdgesAndTheAxis) {
  // Strip offsets run from -159 to 160, so the two edges differ slightly. Offset 160 is 32
  // degrees, and 1 / cos 32 gives 1.17918.
  EXPECT_NEAR(k.fishEyeScale(-159), 1.17662f, 1e-5f);
  EXPECT_EQ(k.fishEyeScale(0), 1.0f);
  EXPECT_NEAR(k.fishEyeScale(160), 1.17918f, 1e-5f);
  // Single precision, from the extended quotient.
  EXPECT_EQ(k.fishEyeScale(160), static_cast<float>(1.0L / cosl(160.0L * 3.14159f / 900.0f)));
}

TEST(TableIndexTest, InRangeHeadingsReadThemselvesAndOthersWrapAsTheFrameLoopDoes) {
  for (int a : {0, 1, 450, 1794, 1795}) EXPECT_EQ(TableIndex(a), a);
  EXPECT_EQ(TableIndex(-3), 1792);     // as the wrap turns -3 into 1792
  EXPECT_EQ(TableIndex(1799), 4);      // and 1799 into 4
  // The wrap moves by 1795, not 1796, and repeats until the index is in range: 3591 becomes 1796
  // and then 1, while 3590 stops at 1795.
  EXPECT_EQ(TableIndex(1796), 1);
  EXPECT_EQ(TableIndex(-1795), 0);
  EXPECT_EQ(TableIndex(-1796), 1794);
  EXPECT_EQ(TableIndex(3590), 1795);
  EXPECT_EQ(TableIndex(3591), 1);
  for (int a : {-32768, -20000, -1, 1796, 20000, 32767}) {
    const int32_t i = TableIndex(a);
    EXPECT_GE(i, 0);
    EXPECT_LE(i, LAST_ANGLE);
  }
}

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { ReadLevel(k); }
  pc::HeadlessScope scope;
  Kro k;
};

TEST_F(LevelTest, StartCellIsReadAndStoredAsOpenFloor) {
  // ReadLevel leaves the start position as cell numbers, not in the finer units of CELL_SIZE that
  // CellOf divides.
  EXPECT_EQ(k.posX, 8);
  EXPECT_EQ(k.posY, 10);
  EXPECT_EQ(k.cellKind(8, 10), 0);
  EXPECT_EQ(k.cellColor(8, 10), 63);
  EXPECT_EQ(k.cellHeight(8, 10), 150);
}

TEST_F(LevelTest, WallRingAroundOpenOrDecoratedFloor) {
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(k.cellKind(i, 1), WALL_KIND);
    EXPECT_EQ(k.cellKind(i, 20), WALL_KIND);
    EXPECT_EQ(k.cellKind(1, i), WALL_KIND);
    EXPECT_EQ(k.cellKind(20, i), WALL_KIND);
  }
  // Kinds 1 to 6 are the decorations that ApplyDecoration clears to 0; a higher kind inside the
  // ring would be left standing.
  for (int y = 2; y <= 19; ++y)
    for (int x = 2; x <= 19; ++x) EXPECT_LE(k.cellKind(x, y), 6) << x << "," << y;
}

TEST_F(LevelTest, RowZeroAndColumnZeroStayOpenAtHeightZero) {
  for (int i = 0; i <= 20; ++i) {
    for (auto* grid : {&k.cellKind, &k.cellColor, &k.cellHeight}) {
      EXPECT_EQ((*grid)(i, 0), 0);
      EXPECT_EQ((*grid)(0, i), 0);
    }
  }
}

TEST_F(LevelTest, DecorationsAndSampleValuesOfTheThreeBlocks) {
  EXPECT_EQ(k.cellKind(7, 5), 5);
  EXPECT_EQ(k.cellKind(7, 6), 6);
  EXPECT_EQ(k.cellHeight(7, 5), 150);
  EXPECT_EQ(k.cellHeight(7, 6), 150);
  for (int x = 12; x <= 15; ++x) {
    EXPECT_EQ(k.cellKind(x, 13), 1);
    EXPECT_EQ(k.cellKind(x, 14), 1);
    EXPECT_EQ(k.cellKind(x, 15), 4);
    for (int y = 13; y <= 16; ++y) EXPECT_EQ(k.cellHeight(x, y), 120);
  }
  EXPECT_EQ(k.cellKind(12, 16), 2);
  EXPECT_EQ(k.cellKind(13, 16), 3);
  EXPECT_EQ(k.cellKind(14, 16), 3);
  EXPECT_EQ(k.cellKind(15, 16), 2);
  // A few cells that a shifted row or column would get wrong.
  EXPECT_EQ(k.cellColor(5, 2), 79);
  EXPECT_EQ(k.cellColor(3, 12), 127);
  EXPECT_EQ(k.cellColor(17, 17), 127);
  EXPECT_EQ(k.cellColor(18, 17), 47);
  EXPECT_EQ(k.cellHeight(4, 11), 130);
  EXPECT_EQ(k.cellHeight(11, 17), 550);
  EXPECT_EQ(k.cellHeight(20, 20), 200);
  EXPECT_EQ(k.cellHeight(4, 1), 400);
}

TEST_F(LevelTest, PitCanBeClimbedOutOfStepByStep) {
  for (int y = 5; y <= 7; ++y)
    for (int x = 14; x <= 16; ++x) EXPECT_EQ(k.cellHeight(x, y), 1);
  // Every neighbour pair in the area x 11..19, y 2..10 differs by at most 40.
  for (int y = 2; y <= 10; ++y) {
    for (int x = 11; x <= 19; ++x) {
      // Comparing only the right and lower neighbours meets each pair once, and the guards keep
      // cells beyond the area out of it.
      if (x < 19) {
        EXPECT_LE(std::abs(k.cellHeight(x, y) - k.cellHeight(x + 1, y)), 40);
      }
      if (y < 10) {
        EXPECT_LE(std::abs(k.cellHeight(x, y) - k.cellHeight(x, y + 1)), 40);
      }
    }
  }
}

TEST_F(LevelTest, CellsOutsideTheGridsReadAsWall) {
  // The division by 4096 truncates toward zero, so positions from -4095 to -1 still fall in cell 0
  // and only -4096 reaches cell -1.
  EXPECT_EQ(CellOf(-4095), 0);
  EXPECT_EQ(CellOf(-1), 0);
  EXPECT_EQ(CellOf(-4096), -1);
  EXPECT_EQ(CellOf(86015), 20);
  EXPECT_EQ(CellOf(86016), 21);
  // One coordinate is out of range at a time, so each of the four bounds is tested alone.
  for (auto [x, y] : {std::pair{-1, 5}, std::pair{21, 5}, std::pair{5, -1}, std::pair{5, 21}}) {
    EXPECT_EQ(KindAt(k, x, y), WALL_KIND);
    EXPECT_EQ(ColorAt(k, x, y), WALL_COLOR);
    EXPECT_EQ(HeightAt(k, x, y), WALL_HEIGHT);
  }
  EXPECT_EQ(KindAt(k, 0, 0), 0);
  EXPECT_EQ(HeightAt(k, 20, 20), 200);
}

}  // namespace
}  // namespace kro
