// The mesh readers: the textured mesh and the PLG model, their layouts and failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "motefall/motefall.h"
#include "platform/testing.h"

namespace motefall {
namespace {

// Each test writes a small text file, runs one of the two readers on it, and then checks the
// outcome string and the tables in m. Write replaces the file's whole content, so one test can
// feed several inputs in turn. Mesh and Plg both go through Outcome, which turns a stop or a
// program end into text that can be compared. The same m serves all reads within a test, so values
// from an earlier read can still be there at the next.
class MeshReaderTest : public ::testing::Test {
 protected:
  // The result is ignored because some tests have already deleted the file themselves.
  ~MeshReaderTest() override { std::remove(fileName.c_str()); }

  void Write(const std::string& text) {
    // Binary mode keeps the line ends exactly as the test spells them, which the CR LF layout
    // depends on. The stream closes on return, so the reader finds the full text.
    std::ofstream out(fileName, std::ios::binary);
    out << text;
  }
  // Runs a reader and tells how it ended: "" when it returned, the error
  // stop's message, or "end" when it ended the program.
  template <class F>
  std::string Outcome(F&& read) {
    try {
      read();
    } catch (const pc::ErrorStopSignal& e) {
      return e.message;
    } catch (const pc::ProgramEndSignal&) {
      return "end";
    }
    return "";
  }
  std::string Mesh(int16_t scale) {
    return Outcome([&] { LoadTexturedMesh(m, fileName, scale); });
  }
  std::string Plg() {
    return Outcome([&] { LoadPlgModel(m, fileName); });
  }

  // A mesh file of n vertices and f faces in the natural layout.
  static std::string MeshText(int n, int f) {
    std::ostringstream s;
    s << "1.0, generated\n" << n << "," << f << "\n";
    for (int i = 0; i < n; ++i) s << i << "," << -i << "," << i % 7 << "\n";
    for (int i = 0; i < n; ++i) s << "1,2,3\n";
    // Corners count from 0 and wrap at n, so they stay valid when f exceeds n. With n = f = 500
    // the last face is 499,0,1.
    for (int i = 0; i < f; ++i) s << i % n << "," << (i + 1) % n << "," << (i + 2) % n << "\n";
    for (int i = 0; i < f; ++i) s << "4,5,6\n";
    for (int i = 0; i < f; ++i) s << "0,0,1,0,0,1\n";
    return s.str();
  }

  // Named after the running test, so tests run side by side do not overwrite each other's file.
  const std::string fileName =
      std::string("mesh_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  pc::HeadlessScope scope;
  std::unique_ptr<Motefall> state = std::make_unique<Motefall>();
  // Must stay below state: members are initialised in order of declaration, and this binds to what
  // state points at.
  Motefall& m = *state;
};

TEST_F(MeshReaderTest, TexturedMeshScalesFlipsAndCountsFromOne) {
  Write(
      "1.0, a small mesh\n"
      "3,1\n"
      "1.5,2,-3\n"
      "2.5,0,0\n"
      "3.5,0,0\n"
      "0,0,0\n0,0,0\n0,0,0\n"
      "0,1,2\n"
      "7,7,7\n"
      "0.5,0.5,1,0,0,1\n");
  EXPECT_EQ(Mesh(10), "");
  EXPECT_EQ(m.pointCount, 3);
  EXPECT_EQ(m.faceCount, 1);
  // Vertex 1 is 1.5,2,-3 at scale 10; only y changes sign.
  EXPECT_EQ(m.points(1).x, 15);
  EXPECT_EQ(m.points(1).y, -20);
  EXPECT_EQ(m.points(1).z, -30);
  const FaceRecord& f = m.faces(1);
  EXPECT_EQ(f.a, 1);
  EXPECT_EQ(f.b, 2);
  EXPECT_EQ(f.c, 3);
  // 0.5 of 319 columns is the tie 159.5, of 199 rows the tie 99.5.
  EXPECT_EQ(f.u1, 160);
  EXPECT_EQ(f.v1, 100);
  EXPECT_EQ(f.u2, 319);
  EXPECT_EQ(f.v2, 0);
  EXPECT_EQ(f.u3, 0);
  EXPECT_EQ(f.v3, 199);

  // Set by hand to show that a second read leaves the colour alone. Scale 1 keeps the halves that
  // scale 10 turned into whole numbers.
  m.points(2).colour = 123;
  EXPECT_EQ(Mesh(1), "");
  EXPECT_EQ(m.points(2).x, 2);  // 2.5 to the even neighbour
  EXPECT_EQ(m.points(3).x, 4);  // 3.5 likewise
  EXPECT_EQ(m.points(2).colour, 123);
}

TEST_F(MeshReaderTest, TexturedMeshOfFiveHundredIsReadWhole) {
  Write(MeshText(500, 500));
  EXPECT_EQ(Mesh(1), "");
  EXPECT_EQ(m.pointCount, 500);
  EXPECT_EQ(m.faceCount, 500);
  EXPECT_EQ(m.points(500).x, 499);
  EXPECT_EQ(m.points(500).y, 499);  // -499 turned over
  EXPECT_EQ(m.faces(500).a, 499 % 500 + 1);
  EXPECT_EQ(m.faces(500).b, 1);
  EXPECT_EQ(m.faces(500).v3, 199);
}

TEST_F(MeshReaderTest, TooManyVerticesOrFacesEndTheProgram) {
  // Both counts are too large, yet only the vertex message appears. The counts are already stored
  // when the program ends.
  Write(MeshText(501, 600));
  EXPECT_EQ(Mesh(1), "end");
  EXPECT_EQ(m.pointCount, 501);
  EXPECT_EQ(m.faceCount, 600);
  EXPECT_NE(scope.machine().transcript.find("ERROR: Too many vertices....."), std::string::npos);
  EXPECT_EQ(scope.machine().transcript.find("faces"), std::string::npos);

  Write(MeshText(500, 501));
  EXPECT_EQ(Mesh(1), "end");
  EXPECT_NE(scope.machine().transcript.find("ERROR: Too many faces........"), std::string::npos);
}

TEST_F(MeshReaderTest, TexturedMeshFailures) {
  // In order: the third coordinate is missing; 40000 exceeds the 16-bit limit of 32767; 4000 fits
  // but 4000 x 10 does not; a texture value of 200 gives 200 x 319 = 63800.
  const struct {
    const char* text;
    int16_t scale;
    const char* outcome;
  } cases[] = {
      {"1.0,t\n1,0\n1,2\n", 1, "Input past end of file"},
      {"1.0,t\n40000,0\n", 1, "Overflow"},
      {"1.0,t\n1,0\n4000,0,0\n0,0,0\n", 10, "Overflow"},
      {"1.0,t\n1,1\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n200,0,0,0,0,0\n", 1, "Overflow"},
      {"1.0,t\n-3,0\n", 1, ""},  // counts of 0 or below read nothing more
  };
  for (const auto& c : cases) {
    Write(c.text);
    EXPECT_EQ(Mesh(c.scale), c.outcome) << c.text;
  }
  std::remove(fileName.c_str());
  EXPECT_EQ(Mesh(1), "File not found");
}

TEST_F(MeshReaderTest, PlgModelLayoutsReadTheSame) {
  // The third layout gives its last face a corner count of 4 but only three corners, and still
  // reads without running past the end.
  const char* layouts[] = {
      "cube 4 2\n0 0 0\n10 0 0\n0 10 0\n0 0 10\n0x1F 3 0 1 2\n15 3 1 2 3\n",
      "cube,4,2,0,0,0,10,0,0,0,10,0,0,0,10,0x1F,3,0,1,2,15,3,1,2,3",
      "42 4 2\r\n0 0 0\r\n10 0 0\r\n0 10 0\r\n0 0 10\r\n7 3 0 1 2\r\n15 4 1 2 3",
  };
  for (const char* text : layouts) {
    Write(text);
    EXPECT_EQ(Plg(), "") << text;
    EXPECT_EQ(m.pointCount, 4);
    EXPECT_EQ(m.faceCount, 2);
    EXPECT_EQ(m.points(2).x, 10);
    EXPECT_EQ(m.points(4).z, 10);
    // The extra parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array<int, 3>{m.faces(1).a, m.faces(1).b, m.faces(1).c}),
              (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ((std::array<int, 3>{m.faces(2).a, m.faces(2).b, m.faces(2).c}),
              (std::array<int, 3>{2, 3, 4}));
  }
}

TEST_F(MeshReaderTest, PlgBlankLineShiftsTheItemsAndFractionsRoundToEven) {
  Write("t 2 1\n2.5 3.5 -2.5\n\n4 5 6\n9 0 1 1\n");
  EXPECT_EQ(Plg(), "");
  EXPECT_EQ(m.points(1).x, 2);
  EXPECT_EQ(m.points(1).y, 4);
  EXPECT_EQ(m.points(1).z, -2);
  // The blank line is a 0 coordinate: the second vertex is (0, 4, 5) and
  // the face's colour and corner count are 6 and 9.
  EXPECT_EQ(m.points(2).x, 0);
  EXPECT_EQ(m.points(2).y, 4);
  EXPECT_EQ(m.points(2).z, 5);
  EXPECT_EQ(m.faces(1).a, 1);
  EXPECT_EQ(m.faces(1).b, 2);
  EXPECT_EQ(m.faces(1).c, 2);
}

TEST_F(MeshReaderTest, PlgFailuresAndRefusals) {
  // Corners are checked against the model's own vertex count: with 3 vertices, corner 3 becomes 4
  // and corner -1 becomes 0, both outside 1 to 3. The 501 case ends on the header alone, with no
  // vertex lines present.
  const struct {
    const char* text;
    const char* outcome;
  } cases[] = {
      {"99999 1 0\n1 2 3\n", "Overflow"},        // a numeric name out of range
      {"t 3 1\n0 0 0\n1 1 1\n2 2 2\n40000 3 0 1 2\n", "Overflow"},  // decimal colour
      {"t 3 1\n0 0 0\n1 1 1\n", "Input past end of file"},
      {"t 501 0\n", "end"},
      {"t 3 1\n0 0 0\n1 1 1\n2 2 2\n7 3 0 1 3\n", "Subscript out of range"},
      {"t 3 1\n0 0 0\n1 1 1\n2 2 2\n7 3 -1 1 2\n", "Subscript out of range"},
  };
  for (const auto& c : cases) {
    Write(c.text);
    EXPECT_EQ(Plg(), c.outcome) << c.text;
  }
  EXPECT_NE(scope.machine().transcript.find("ERROR: Too many vertices....."), std::string::npos);
  std::remove(fileName.c_str());
  EXPECT_EQ(Plg(), "File not found");
}

}  // namespace
}  // namespace motefall
