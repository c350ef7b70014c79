// The start-up: turn tables, palette, light, frame tables, model scale and normals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "fixtures.h"

namespace gleamspin {
namespace {

// Pins the numbers prepared before the first frame: turn and secant tables, palette, light, lookup
// tables, scaled model and normals. Tables and scaling are compared with values worked out in the
// test, some of them exactly, so a change in rounding or in the order of operations shows up. The
// palette, light and frame table tests start from a ready scene, while the normals tests place a
// few vertices by hand and call ComputeNormals directly.
TEST(TurnTables, StepAngleIsTheSingleOfPiOver640) {
  EXPECT_EQ(std::bit_cast<uint32_t>(TURN_STEP_ANGLE), 0x3BA0D97Au);
  EXPECT_EQ(TURN_STEP_ANGLE, static_cast<float>(3.141592 / 640));
}

TEST(TurnTables, SecantsOfTheViewEdges) {
  pc::HeadlessScope scope;
  Gleamspin g;
  BuildTurnTables(g);
  // Column 0 lies 160 steps from the centre of the view, an eighth of the 1280-step turn or 45
  // degrees, whose secant is the square root of 2.
  EXPECT_NEAR(g.secantTable(0), 1.41421f, 1e-5);
  // The angle is rounded to single before the cosine is taken; the exact comparisons below depend
  // on that order.
  const float t160 = static_cast<float>(160.0L * TURN_STEP_ANGLE);
  const float t159 = static_cast<float>(159.0L * TURN_STEP_ANGLE);
  EXPECT_EQ(g.secantTable(0), static_cast<float>(1.0L / cosl(t160)));
  EXPECT_EQ(g.secantTable(319), static_cast<float>(1.0L / cosl(t159)));
  EXPECT_EQ(g.secantTable(320), g.secantTable(0));
  EXPECT_EQ(g.secantTable(160), 1.0f);
  // Secants are filled only up to entry 320; the rest of the table stays zero.
  EXPECT_EQ(g.secantTable(321), 0.0f);
  EXPECT_EQ(g.secantTable(1280), 0.0f);
  EXPECT_EQ(g.sinTurn(0), 0.0f);
  EXPECT_NEAR(g.sinTurn(320), 1.0f, 1e-6);
  EXPECT_NEAR(g.cosTurn(640), -1.0f, 1e-6);
}

struct PaletteRow {
  int entry, red, green, blue;
};

TEST(InitScene, PaletteRowsAndLight) {
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  const auto& dac = scope.machine().dac.levels;
  // The rows on either side of 31 and 32 catch a slip where the ramp without red ends and the
  // bluer one begins.
  for (const PaletteRow& row : {PaletteRow{0, 0, 0, 0}, PaletteRow{1, 0, 1, 0}, PaletteRow{15, 0, 14, 7},
                                PaletteRow{31, 0, 30, 15}, PaletteRow{32, 3, 4, 8},
                                PaletteRow{128, 13, 16, 32}, PaletteRow{255, 25, 32, 63}}) {
    SCOPED_TRACE(row.entry);
    // The levels lie flat, three to an entry in the order red, green, blue, each from 0 to 63.
    EXPECT_EQ(dac[3 * row.entry], row.red);
    EXPECT_EQ(dac[3 * row.entry + 1], row.green);
    EXPECT_EQ(dac[3 * row.entry + 2], row.blue);
  }
  EXPECT_EQ(g->viewDistance, -1000);
  // The light is (-1, -5, -8) divided by its length, the square root of 90, which makes it a unit
  // vector.
  EXPECT_NEAR(g->lightDir[0], -0.1054092f, 1e-7);
  EXPECT_NEAR(g->lightDir[1], -0.5270463f, 1e-7);
  EXPECT_NEAR(g->lightDir[2], -0.8432740f, 1e-7);
  EXPECT_EQ(pc::CurrentScreenMode(), pc::ScreenMode::kGraphics256);
}

TEST(InitScene, TablesOfTheFrameImage) {
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  // Entries are n / 5 rounded to nearest: 0.4 gives 0 and 0.6 gives 1. Entry 2000 shows that
  // results are not capped at 255.
  EXPECT_EQ(g->fifthTable(2), 0);
  EXPECT_EQ(g->fifthTable(3), 1);
  EXPECT_EQ(g->fifthTable(1275), 255);
  EXPECT_EQ(g->fifthTable(2000), 400);
  EXPECT_EQ(g->times100(320), 32000);
  EXPECT_EQ(g->rowOffset(200), 64000);
  // Whole degrees with 3.1415 standing for pi: a quarter turn is not quite 1.
  EXPECT_EQ(g->sineTable(90), static_cast<float>(sinl(90.0L * 3.1415f / 180)));
  // Half of 3.1415 falls about 0.00005 short of a true quarter turn, so the cosine stays just
  // above zero.
  EXPECT_GT(g->cosineTable(90), 0.0f);
  EXPECT_EQ(g->cosineTable(0), 1.0f);
}

TEST(InitScene, ScalesTheModelToTheNearestWholeUnit) {
  // InitScene reads the model of the current folder: give it one of ours.
  const std::filesystem::path folder = testing::TempPath("scale");
  std::filesystem::create_directories(folder);
  {
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // InitScene opens the file.
    std::ofstream(folder / MODEL_FILE_NAME)
        << "scale 3 1\n3 -3 7\n-7 11 -11\n32767 -32768 2\n1 3 0 1 2\n";
  }
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  pc::HeadlessScope scope;
  auto g = std::make_unique<Gleamspin>();
  InitScene(*g);
  // The current folder belongs to the whole process, so it is put back before the checks, where a
  // failure cannot leave later tests in the wrong place.
  std::filesystem::current_path(here);
  // c / 4.5 rounded, never truncated: 0.67 -> 1, 1.56 -> 2, 2.44 -> 2,
  // 7281.56 -> 7282, -7281.78 -> -7282, 0.44 -> 0.
  const Point3i expected[] = {{1, -1, 2}, {-2, 2, -2}, {7282, -7282, 0}};
  for (int v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(g->modelVertex(v).x, expected[v - 1].x);
    EXPECT_EQ(g->modelVertex(v).y, expected[v - 1].y);
    EXPECT_EQ(g->modelVertex(v).z, expected[v - 1].z);
  }
}

// Builds faces over hand-placed vertices, then the normals.
class Normals : public ::testing::Test {
 protected:
  // The counts are raised before each store, so slots start at 1 and the corners in the face lists
  // must be 1-based too.
  void SetModel(std::initializer_list<Point3i> vertices, std::initializer_list<FaceCorners> faces) {
    g.vertexCount = 0;
    for (const Point3i& v : vertices) g.modelVertex(++g.vertexCount) = v;
    g.faceCount = 0;
    for (const FaceCorners& f : faces) g.faceIndex(++g.faceCount) = f;
    ComputeNormals(g);
  }
  pc::HeadlessScope scope;
  Gleamspin g;
};

TEST_F(Normals, OneFaceGivesItsUnitNormalToItsCorners) {
  // The edges (10, 0, 0) and (0, 10, 0) have the cross product (0, 0, 100), which scales to (0, 0,
  // 1).
  SetModel({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{1, 2, 3}});
  EXPECT_EQ(g.faceNormal(1).z, 1.0f);
  EXPECT_EQ(g.vertexNormal(2).z, 1.0f);
  EXPECT_EQ(g.vertexNormal(2).x, 0.0f);
}

TEST_F(Normals, OppositeFacesCancelAndShadeTo70) {
  SetModel({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 5}}, {{1, 2, 3}, {1, 3, 2}, {1, 2, 4}});
  // Vertex 3 lies on the two opposite faces only.
  EXPECT_EQ(g.vertexNormal(3).x, 0.0f);
  EXPECT_EQ(g.vertexNormal(3).y, 0.0f);
  EXPECT_EQ(g.vertexNormal(3).z, 0.0f);
  // InitScene does not run here, so the light it would set is filled in by hand.
  g.lightDir[0] = -0.1054092f;
  g.lightDir[1] = -0.5270463f;
  g.lightDir[2] = -0.8432740f;
  EXPECT_EQ(VertexShade(g.vertexNormal(3), g.lightDir), 70);
  // Vertex 1 averages three faces: (0,0,1), (0,0,-1), (0,-1,0) -> a third of y.
  EXPECT_FLOAT_EQ(g.vertexNormal(1).y, -1.0f / 3);
}

TEST_F(Normals, ThreeCornersOnALineGiveAZeroNormal) {
  // The first three points share a line, so the cross product of face 1 is zero and dividing by
  // its length would give NaN.
  SetModel({{0, 0, 0}, {5, 5, 5}, {10, 10, 10}, {0, 10, 0}}, {{1, 2, 3}, {1, 2, 4}});
  EXPECT_EQ(g.faceNormal(1).x, 0.0f);
  EXPECT_EQ(g.faceNormal(1).y, 0.0f);
  EXPECT_EQ(g.faceNormal(1).z, 0.0f);
  // Vertex 3 belongs to the flat face only; vertex 2 to both.
  EXPECT_FALSE(std::isnan(g.vertexNormal(3).x));
  EXPECT_EQ(g.vertexNormal(3).z, 0.0f);
  EXPECT_FALSE(std::isnan(g.vertexNormal(2).z));
  // Vertex 2 averages a zero normal with a unit one, which leaves half the length.
  EXPECT_NEAR(std::hypot(g.vertexNormal(2).x, g.vertexNormal(2).y, g.vertexNormal(2).z), 0.5, 1e-6);
}

TEST_F(Normals, AFaceNamingAVertexTwiceCountsOnce) {
  // Face 2 names vertex 1 twice; counting it twice would divide by three and give a third instead
  // of a half.
  SetModel({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{1, 2, 3}, {1, 1, 2}});
  // Face 2 is degenerate (zero normal) and counts once: the mean is half.
  EXPECT_FLOAT_EQ(g.vertexNormal(1).z, 0.5f);
}

}  // namespace
}  // namespace gleamspin
