// Readers of triangle meshes into the program's points and faces: the
// textured mesh text file and the PLG model file.
#include "motefall/motefall.h"

namespace motefall {

namespace {

constexpr std::string_view kTooManyVertices = "ERROR: Too many vertices.....";
constexpr std::string_view kTooManyFaces = "ERROR: Too many faces........";

[[noreturn]] void RefuseMesh(pc::TextItemReader& file, std::string_view message) {
  file.Close();
  pc::ClearScreen();
  pc::PrintText(message, true);
  pc::EndProgram();
}

// The counts are both stored before either is tested, the vertices first.
void TestCounts(Motefall& m, pc::TextItemReader& file) {
  if (m.pointCount > MAX_MESH_VERTICES) RefuseMesh(file, kTooManyVertices);
  if (m.faceCount > MAX_MESH_FACES) RefuseMesh(file, kTooManyFaces);
}

int16_t ScaledCoordinate(int16_t factor, float value) {
  return pc::ToInt16(static_cast<long double>(factor) * value);
}

}  // namespace

void LoadTexturedMesh(Motefall& m, const std::string& fileName, const int16_t& scale) {
  pc::TextItemReader file(fileName);
  [[maybe_unused]] const float version = file.ReadSingle();
  [[maybe_unused]] const std::string title = file.ReadText();
  m.pointCount = file.ReadInt16();
  m.faceCount = file.ReadInt16();
  TestCounts(m, file);

  // The file's y grows upward, the screen's downward.
  const int16_t flippedScale = pc::Wrap16(-int32_t{scale});
  for (int16_t i = 1; i <= m.pointCount; ++i) {
    const float x = file.ReadSingle();
    const float y = file.ReadSingle();
    const float z = file.ReadSingle();
    PointRecord& p = m.points(i);
    p.x = ScaledCoordinate(scale, x);
    p.y = ScaledCoordinate(flippedScale, y);
    p.z = ScaledCoordinate(scale, z);
  }
  for (int16_t i = 1; i <= m.pointCount; ++i) {
    for (int k = 0; k < 3; ++k) file.ReadInt16();
  }
  for (int16_t i = 1; i <= m.faceCount; ++i) {
    const int16_t a = file.ReadInt16();
    const int16_t b = file.ReadInt16();
    const int16_t c = file.ReadInt16();
    FaceRecord& f = m.faces(i);
    f.a = pc::Add16(a, 1);
    f.b = pc::Add16(b, 1);
    f.c = pc::Add16(c, 1);
  }
  for (int16_t i = 1; i <= m.faceCount; ++i) {
    for (int k = 0; k < 3; ++k) file.ReadInt16();
  }
  for (int16_t i = 1; i <= m.faceCount; ++i) {
    FaceRecord& f = m.faces(i);
    int16_t* const fields[6] = {&f.u1, &f.v1, &f.u2, &f.v2, &f.u3, &f.v3};
    for (int k = 0; k < 6; ++k) {
      const float t = file.ReadSingle();
      *fields[k] = ScaledCoordinate(k % 2 == 0 ? TEXTURE_U_FACTOR : TEXTURE_V_FACTOR, t);
    }
  }
  file.Close();
}

void LoadPlgModel(Motefall& m, const std::string& fileName) {
  pc::TextItemReader file(fileName);
  int16_t scratch = file.ReadInt16();  // the object's name
  m.pointCount = file.ReadInt16();
  m.faceCount = file.ReadInt16();
  // The arrays hold 500 of each: a larger model is refused as the mesh
  // reader refuses one.
  TestCounts(m, file);
  for (int16_t v = 1; v <= m.pointCount; ++v) {
    PointRecord& p = m.points(v);
    p.x = file.ReadInt16();
    p.y = file.ReadInt16();
    p.z = file.ReadInt16();
  }
  for (int16_t f = 1; f <= m.faceCount; ++f) {
    scratch = file.ReadInt16();  // colour
    scratch = file.ReadInt16();  // corner count: every face is a triangle
    FaceRecord& face = m.faces(f);
    int16_t* const corners[3] = {&face.a, &face.b, &face.c};
    for (int16_t* corner : corners) {
      const int16_t number = file.ReadInt16();
      // A corner that names no vertex of the model would index past the
      // vertices read: refuse the file there.
      if (number < 0 || number >= m.pointCount) pc::ErrorStop(pc::kSubscriptOutOfRange);
      *corner = pc::Add16(number, 1);
    }
  }
  (void)scratch;
  file.Close();
}

}  // namespace motefall
