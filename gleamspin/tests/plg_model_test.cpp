// The PLG model reader: its layouts, shifted items and bad models.
#include <gtest/gtest.h>

#include <ostream>

#include "fixtures.h"

namespace gleamspin {
namespace {

using testing::WriteFixture;

// Feeds small model texts to LoadPlgModel and checks either the stored vertices and faces or the
// message it stops with. The reader takes items in sequence regardless of line layout, so a
// surplus or empty item shifts everything after it. Files number vertices from 0, while the stored
// tables and face corners start at 1. Layouts and failures are tables of named cases, each written
// to a fixture file and run as its own test.
struct ReaderCase {
  const char* name;
  const char* text;
};
// GoogleTest finds this by argument type and uses it to print the parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// One triangle, vertices (1, 2, 3), (40, -5, 6), (7, 8, 9), face 0 1 2, in
// the layouts a PLG file may take.
class SameTriangle : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SameTriangle, ReadsTheOneModel) {
  pc::HeadlessScope scope;
  Gleamspin g;
  LoadPlgModel(g, WriteFixture(GetParam().name, GetParam().text));
  EXPECT_EQ(g.vertexCount, 3);
  EXPECT_EQ(g.faceCount, 1);
  EXPECT_EQ(g.modelVertex(1).x, 1);
  EXPECT_EQ(g.modelVertex(1).z, 3);
  EXPECT_EQ(g.modelVertex(2).x, 40);
  EXPECT_EQ(g.modelVertex(2).y, -5);
  EXPECT_EQ(g.modelVertex(3).z, 9);
  // File corners 0 1 2 are stored one higher, to match the 1-based vertex table.
  EXPECT_EQ(g.faceIndex(1).a, 1);
  EXPECT_EQ(g.faceIndex(1).b, 2);
  EXPECT_EQ(g.faceIndex(1).c, 3);
}

// Each row must yield the same triangle, so the fractions have to round to it: 1.4 becomes 1 and
// 39.5 becomes 40. The case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SameTriangle,
    ::testing::Values(
        ReaderCase{"usual", "tri 3 1\r\n1 2 3\r\n40 -5 6\r\n7 8 9\r\n0x11ff 3 0 1 2\r\n"},
        ReaderCase{"number_name", "1234 3 1\n1 2 3\n40 -5 6\n7 8 9\n15 3 0 1 2\n"},
        ReaderCase{"one_line_commas", "tri,3,1,1,2,3,40,-5,6,7,8,9,15,3,0,1,2\n"},
        ReaderCase{"one_line_blanks", "tri 3 1 1 2 3 40 -5 6 7 8 9 15 3 0 1 2"},
        ReaderCase{"no_last_line_end", "tri 3 1\n1 2 3\n40 -5 6\n7 8 9\n15 3 0 1 2"},
        ReaderCase{"fractions", "tri 3 1\n1.4 2.5 3\n39.5 -5 6\n7 8 9\n15 3 0 1 2\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LoadPlgModel, BlankLineBetweenVerticesReadsAsZeroAndShiftsTheRest) {
  pc::HeadlessScope scope;
  Gleamspin g;
  // The empty line counts as one item of value 0, so vertex 2 takes 0, 4, 5 and the final 6 is
  // left over.
  LoadPlgModel(g, WriteFixture("blank", "t 2 0\n1 2 3\n\n4 5 6\n"));
  EXPECT_EQ(g.modelVertex(2).x, 0);
  EXPECT_EQ(g.modelVertex(2).y, 4);
  EXPECT_EQ(g.modelVertex(2).z, 5);
}

TEST(LoadPlgModel, FaceWithMoreCornersShiftsTheNextFace) {
  pc::HeadlessScope scope;
  Gleamspin g;
  // A face takes five items whatever its corner count says. Face 1 uses 1 4 0 1 2, so face 2 gets
  // 3 1 3 0 1: colour 3, count 1 and corners 3 0 1, stored as 4 1 2.
  LoadPlgModel(g, WriteFixture("quad", "t 4 2\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n1 4 0 1 2 3\n1 3 0 1 2\n"));
  // The fourth corner (3) is read as the second face's colour.
  EXPECT_EQ(g.faceIndex(1).c, 3);
  EXPECT_EQ(g.faceIndex(2).a, 4);
  EXPECT_EQ(g.faceIndex(2).b, 1);
  EXPECT_EQ(g.faceIndex(2).c, 2);
}

struct FailureCase {
  const char* name;
  const char* text;  // nullptr: no file at all
  const char* message;
};
// Prints the name alone, which also keeps the null text of the missing-file case out of the
// stream.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
class RefusedModel : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RefusedModel, StopsWithItsMessage) {
  pc::HeadlessScope scope;
  Gleamspin g;
  const FailureCase& c = GetParam();
  const std::string path = c.text ? WriteFixture(c.name, c.text)
                                  : testing::TempPath("no_such_model.plg");
  EXPECT_EQ(pc::ErrorStopMessage([&] { LoadPlgModel(g, path); }), c.message);
}

// The messages also pin the order of the checks. Counts over 500 are refused before any vertex is
// read, since no vertices follow in those texts. With no vertices, the first face is still read
// whole before the refusal: five items give the "no vertices" message, two run past the end of the
// file.
INSTANTIATE_TEST_SUITE_P(
    Failures, RefusedModel,
    ::testing::Values(
        FailureCase{"missing", nullptr, "File not found"},
        FailureCase{"short", "t 2 0\n1 2 3\n", "Input past end of file"},
        FailureCase{"short_face", "t 1 1\n1 2 3\n15 3 0 0\n", "Input past end of file"},
        FailureCase{"big_name", "40000 1 0\n1 2 3\n", "Overflow"},
        FailureCase{"big_colour", "t 3 1\n0 0 0\n1 0 0\n0 1 0\n40000 3 0 1 2\n", "Overflow"},
        FailureCase{"big_coordinate", "t 1 0\n1 -32769 3\n", "Overflow"},
        FailureCase{"too_many_vertices", "t 501 0\n", "Bad model file: 501 vertices, expected 0 to 500"},
        FailureCase{"negative_vertices", "t -1 0\n", "Bad model file: -1 vertices, expected 0 to 500"},
        FailureCase{"too_many_faces", "t 0 501\n", "Bad model file: 501 faces, expected 0 to 500"},
        FailureCase{"corner_past_end", "t 3 1\n0 0 0\n1 0 0\n0 1 0\n15 3 0 1 3\n",
                    "Bad model file: face 1 uses vertex 3, outside 0 to 2"},
        FailureCase{"negative_corner", "t 3 1\n0 0 0\n1 0 0\n0 1 0\n15 3 -1 1 2\n",
                    "Bad model file: face 1 uses vertex -1, outside 0 to 2"},
        FailureCase{"faces_without_vertices", "t 0 2\n15 3 0 0 0\n", "Bad model file: 2 faces but no vertices"},
        FailureCase{"faces_without_vertices_short", "t 0 2\n15 3\n", "Input past end of file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LoadPlgModel, TakesTheFullModelSize) {
  pc::HeadlessScope scope;
  Gleamspin g;
  std::string text = "full 500 500\n";
  for (int v = 0; v < 500; ++v) text += std::to_string(v) + " 0 " + std::to_string(-v) + "\n";
  // The corners include 0 and 499, the lowest and highest numbers a 500-vertex model allows.
  for (int f = 0; f < 500; ++f) text += "1 3 " + std::to_string(f) + " 0 499\n";
  LoadPlgModel(g, WriteFixture("full", text));
  EXPECT_EQ(g.modelVertex(500).x, 499);
  EXPECT_EQ(g.modelVertex(500).z, -499);
  // The last face is 499 0 499 in the file, so its first and third corners are stored as 500, the
  // last vertex slot.
  EXPECT_EQ(g.faceIndex(500).a, 500);
  EXPECT_EQ(g.faceIndex(500).c, 500);
}

}  // namespace
}  // namespace gleamspin
