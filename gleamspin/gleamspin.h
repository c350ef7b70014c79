// gleamspin: a triangle model spins about three axes, Gouraud-shaded by a
// fixed light, in front of a turning, drifting ground plane and its mirrored
// ceiling.  The key "b" steps through four filter settings of the picture.
//
// All of the program's state lives in one Gleamspin struct, so that a test can
// build a fresh one and call any routine on it.
#pragma once

#include <bit>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc.h"

namespace gleamspin {

// Model limits: the per-vertex and per-face arrays hold elements 0 to 500,
// and element 0 is never used.
inline constexpr int MAX_MODEL_VERTICES = 500;
inline constexpr int MAX_MODEL_FACES = 500;

inline constexpr int16_t VIEW_DISTANCE = -1000;
inline constexpr float PI_APPROX = 3.1415f;
// 3.141592 / 640 as a single: one step of the 1280-step turn.
inline constexpr float TURN_STEP_ANGLE = std::bit_cast<float>(0x3BA0D97Au);
inline constexpr int TURN_STEPS = 1280;
inline constexpr float MODEL_SCALE_DIVISOR = 4.5f;

inline constexpr int SHADE_SCALE = 255;
inline constexpr int SHADE_OFFSET = 70;
inline constexpr int SHADE_MAX = 255;
inline constexpr int SHADE_MIN = 33;

inline constexpr int NOISE_RANGE = 38;
inline constexpr int32_t GROUND_SCALE = 1000;
inline constexpr int TEXTURE_WRAP = 63;
inline constexpr float GROUND_FOG = 0.16f;

inline constexpr int EDGE_SCALE = 100;

inline constexpr int32_t FILTER_FIRST = 322;
inline constexpr int32_t FILTER_LAST = 63160;

// Marks a row-table entry that no edge has reached yet; no edge can store it,
// since the tables hold whole pixels and shades of 16-bit hundredths.
inline constexpr int16_t SPAN_EMPTY = INT16_MIN;

inline constexpr char MODEL_FILE_NAME[] = "teapot.plg";

struct Point3i {
  int16_t x = 0, y = 0, z = 0;
};
struct Point3f {
  float x = 0, y = 0, z = 0;
};
struct FaceCorners {
  int16_t a = 0, b = 0, c = 0;
};
struct ScreenPoint {
  int16_t sx = 0, sy = 0;
};

struct Gleamspin {
  Gleamspin();

  // The off-screen frame: an image block 320 x 200, header words 0 and 1.
  pc::DimArray<uint16_t> frameBuffer;

  int16_t vertexCount = 0, faceCount = 0;
  pc::DimArray<Point3i> modelVertex;
  pc::DimArray<FaceCorners> faceIndex;
  pc::DimArray<Point3f> faceNormal;
  pc::DimArray<Point3f> vertexNormal;
  pc::DimArray<Point3i> rotatedVertex;
  pc::DimArray<Point3f> rotatedNormal;
  pc::DimArray<ScreenPoint> screenPoint;
  pc::DimArray<int16_t> faceDepth;
  pc::DimArray<int16_t> faceOrder;

  int16_t lightVector[3] = {0, 0, 0};
  float lightDir[3] = {0, 0, 0};
  int16_t viewDistance = 0;

  pc::DimArray<float> sineTable, cosineTable;        // whole degrees, 0 to 720
  pc::DimArray<float> sinTurn, cosTurn, secantTable;  // 1280 steps a turn
  pc::DimArray<int16_t> fifthTable;                   // round(i / 5)
  pc::DimArray<int16_t> times100;                     // 100 x i
  pc::DimArray<int32_t> rowOffset;                    // 320 x i

  pc::DimArray2<int16_t> groundTexture;  // (x, y), x fastest

  // Row tables of the triangle fillers.
  pc::DimArray<int16_t> spanMinX, spanMaxX, spanMinShade, spanMaxShade;

  int16_t camX = 0, camY = 0;
  int16_t wobblePhaseX = 0, wobblePhaseY = 0;
  int16_t floorAngle = 0;
  int16_t eyeHeight = 0, horizon = 0;
  int16_t angX = 0, angY = 0, angZ = 0;
  int16_t effectMode = 0;
  int32_t frameCount = 0;
  float startTime = 0;
  int16_t framesPerSecond = 0;

  // The frame's pixels: offset 320 x y + x, past the two header words.
  uint8_t* Pixels() { return reinterpret_cast<uint8_t*>(frameBuffer.Data()) + 4; }
};

// The running program (the entry handed to the platform).
void ProgramMain();

// The pieces of ProgramMain, for tests and the benchmark.
void SetUpProgram(Gleamspin& g);
// One pass of the frame loop; true ends the loop (its key was Esc).
bool RunFrame(Gleamspin& g);
// The exit: rate report over the last picture, a wait for a key, text mode.
void CloseProgram(Gleamspin& g);

// Frame-loop steps.
void DriftCamera(Gleamspin& g);
void AdvanceSpin(Gleamspin& g);
void TurnAndProjectModel(Gleamspin& g);
void OrderFaces(Gleamspin& g);
void DrawModel(Gleamspin& g);
// The back-face test on three screen points, each product its low 16 bits.
bool FaceTurnedToEye(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
int16_t VertexShade(const Point3f& normal, const float lightDir[3]);
// The rate report: frames over the seconds the clock counted.
int16_t FrameRate(int32_t frames, float elapsed);

// The model file.
void LoadPlgModel(Gleamspin& g, std::string_view fileName);

// Scene set-up and tables.
void BuildTurnTables(Gleamspin& g);
void InitScene(Gleamspin& g);
void ComputeNormals(Gleamspin& g);
void WritePalette();

// Ground texture and ground plane.
void BuildGroundTexture(Gleamspin& g);
void DrawGroundPlane(Gleamspin& g, int16_t camX, int16_t camY, int16_t eyeHeight, int16_t angle,
                     int16_t horizon);
// The texel under a ground point in thousandths of a unit: mirrored about the
// world axes and repeated every TEXTURE_WRAP units.
inline int16_t GroundTexel(const Gleamspin& g, int32_t groundX, int32_t groundY) {
  const int16_t u = static_cast<int16_t>(std::abs(pc::Narrow16(groundX / GROUND_SCALE)) % TEXTURE_WRAP);
  const int16_t v = static_cast<int16_t>(std::abs(pc::Narrow16(groundY / GROUND_SCALE)) % TEXTURE_WRAP);
  // u and v lie in 0..62: the texture's own rows of 65 texels.
  return g.groundTexture.Data()[65 * v + u];
}

// Triangle fillers.  Corners are screen pixels; a triangle with a corner
// beyond the reach of the row and offset tables (columns 0 to 320, rows 0 to
// 200) is not drawn.
void FillGouraudTriangle(Gleamspin& g, int16_t x1, int16_t y1, int16_t c1, int16_t x2, int16_t y2,
                         int16_t c2, int16_t x3, int16_t y3, int16_t c3);
void FillFlatTriangle(Gleamspin& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                      int16_t y3, int16_t colour);
void FillBlendTriangle(Gleamspin& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                       int16_t y3, int16_t colour);
bool CornerInFillerRange(int16_t x, int16_t y);

// The picture filters (effectMode 1, 2 or 3).
void FilterFrame(Gleamspin& g);
// round(mean + r x 5) of the noise filter, r a draw of the random source.
int16_t NoisyShade(int16_t mean, float r);

}  // namespace gleamspin
