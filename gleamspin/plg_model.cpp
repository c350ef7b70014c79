// The PLG model reader: a triangle-only subset of the PLG polygon text
// format, read as a stream of 16-bit text items.
#include <string>

#include "gleamspin/gleamspin.h"

namespace gleamspin {

namespace {

[[noreturn]] void RefuseModel(const std::string& why) { pc::ErrorStop("Bad model file: " + why); }

}  // namespace

void LoadPlgModel(Gleamspin& g, std::string_view fileName) {
  pc::TextItemReader file(fileName);
  int16_t scratch = file.ReadInt16();  // the object's name
  (void)scratch;
  g.vertexCount = file.ReadInt16();
  g.faceCount = file.ReadInt16();
  // The arrays hold MAX_MODEL_VERTICES vertices and MAX_MODEL_FACES faces: a
  // file beyond them is refused rather than read past their ends.
  if (g.vertexCount < 0 || g.vertexCount > MAX_MODEL_VERTICES) {
    RefuseModel(std::to_string(g.vertexCount) + " vertices, expected 0 to " +
                std::to_string(MAX_MODEL_VERTICES));
  }
  if (g.faceCount < 0 || g.faceCount > MAX_MODEL_FACES) {
    RefuseModel(std::to_string(g.faceCount) + " faces, expected 0 to " +
                std::to_string(MAX_MODEL_FACES));
  }
  for (int v = 1; v <= g.vertexCount; ++v) {
    Point3i& p = g.modelVertex(v);
    p.x = file.ReadInt16();
    p.y = file.ReadInt16();
    p.z = file.ReadInt16();
  }
  for (int f = 1; f <= g.faceCount; ++f) {
    scratch = file.ReadInt16();  // colour
    scratch = file.ReadInt16();  // corner count: every face is a triangle
    int16_t corner[3];
    for (int k = 0; k < 3; ++k) {
      corner[k] = file.ReadInt16();
      // With no vertex there is no range to name.
      if (g.vertexCount == 0) RefuseModel(std::to_string(g.faceCount) + " faces but no vertices");
      if (corner[k] < 0 || corner[k] >= g.vertexCount) {
        RefuseModel("face " + std::to_string(f) + " uses vertex " + std::to_string(corner[k]) +
                    ", outside 0 to " + std::to_string(g.vertexCount - 1));
      }
    }
    g.faceIndex(f) = FaceCorners{pc::Add16(corner[0], 1), pc::Add16(corner[1], 1),
                                 pc::Add16(corner[2], 1)};
  }
  file.Close();
}

}  // namespace gleamspin
