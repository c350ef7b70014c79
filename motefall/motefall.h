// motefall: a fountain of points over a shaded floor, and the drawing and
// file routines the program carries beside it (triangle fillers, texture
// walkers, a textured-mesh reader, a PLG reader and a GIF loader), which the
// fountain itself never calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace motefall {

inline constexpr int16_t POINT_COUNT = 500;
inline constexpr float PI_APPROX = 3.1415f;
inline constexpr float GREEN_RAMP_DIVISOR = 4.1f;
inline constexpr int GREY_RAMP_FIRST = 241;
inline constexpr float LAUNCH_SPEED = 15.0f;
inline constexpr int16_t FOCAL_LENGTH = 256;
inline constexpr int FLOOR_TOP_ROW = 100;
inline constexpr int FLOOR_BOTTOM_ROW = 198;
inline constexpr int16_t SPARK_START_COLOUR = 240;
inline constexpr int16_t TURN_STEP = 2;
inline constexpr int FRAME_RATE_COLOUR = 220;
inline constexpr char ESC_CHARACTER = 27;
inline constexpr uint16_t FRAME_HEADER_WIDTH = 2560;  // 320 pixels x 8 bits
inline constexpr uint16_t FRAME_HEADER_HEIGHT = 200;
inline constexpr int FRAME_BYTES = 4 + 320 * 200;

// A point whose projection has no 16-bit screen position this frame is put
// here, off the screen, so neither it nor a spark made from it is drawn.
inline constexpr int16_t OFF_SCREEN = -1;

// The mesh and model readers' limits.
inline constexpr int16_t MAX_MESH_VERTICES = 500;
inline constexpr int16_t MAX_MESH_FACES = 500;

// Edge tables: hundredths along an edge, and the values that mark a row no
// edge has reached yet.
inline constexpr int16_t EDGE_SCALE = 100;
inline constexpr int EDGE_FIRST_ROW = -100;
inline constexpr int EDGE_LAST_ROW = 300;
inline constexpr int16_t EMPTY_LEFT_X = 32000;
inline constexpr int16_t EMPTY_RIGHT_X = -32000;
inline constexpr int16_t EMPTY_LEFT_SHADE = 25500;
inline constexpr int16_t EMPTY_RIGHT_SHADE = -25500;
inline constexpr int16_t EMPTY_MIN_TEXTURE = 32500;
inline constexpr int16_t EMPTY_MAX_TEXTURE = -32500;

// Texture coordinates in a mesh file run 0..1 across the picture that
// LoadGifToScreen puts on the 320 x 200 screen; these factors turn them into
// its columns and rows, which also keeps them inside the walkers' tables.
inline constexpr int16_t TEXTURE_U_FACTOR = 319;
inline constexpr int16_t TEXTURE_V_FACTOR = 199;

struct PointRecord {
  int16_t x, y, z;
  int16_t colour;
};
struct Velocity {
  float vx, vy, vz;
};
struct ViewPoint {
  int16_t x, y, z;
};
struct ScreenPoint {
  int16_t sx, sy;
};
struct Spark {
  int16_t x, y;
  int16_t colour;
};
// The three 1-based vertex numbers, then (u, v) of each corner in order.
struct FaceRecord {
  int16_t a, b, c;
  int16_t u1, v1, u2, v2, u3, v3;
};

// All of the program's module-level data: a test builds a fresh one.
struct Motefall {
  pc::DimArray<uint16_t> frameBuffer;  // allocated at start-up
  pc::DimArray<PointRecord> points{0, POINT_COUNT};
  pc::DimArray<Velocity> velocities{0, POINT_COUNT};
  pc::DimArray<ViewPoint> viewPoints{0, POINT_COUNT};
  pc::DimArray<ScreenPoint> screenPoints{0, POINT_COUNT};
  pc::DimArray<Spark> sparks{0, POINT_COUNT};
  int16_t pointCount = 0;

  pc::DimArray<float> sineTable{0, 360};
  pc::DimArray<float> cosineTable{0, 360};
  pc::DimArray<int16_t> floorShade{100, 200};
  pc::DimArray<int32_t> rowOffset{-50, 250};
  pc::DimArray<int16_t> times100{0, 320};

  int16_t cameraY = 0, cameraZ = 0;
  int16_t turntable = 0;
  int16_t angleY = 0;
  int32_t frameCount = 0;
  float startTime = 0.0f;
  int16_t framesPerSecond = 0;

  // Shared by the triangle fillers and texture walkers.
  pc::DimArray<int16_t> edgeLeftX{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeRightX{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeLeftShade{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeRightShade{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeMinU{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeMaxU{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeMinV{EDGE_FIRST_ROW, EDGE_LAST_ROW};
  pc::DimArray<int16_t> edgeMaxV{EDGE_FIRST_ROW, EDGE_LAST_ROW};

  // Filled by the mesh and model readers.
  pc::DimArray<FaceRecord> faces{0, MAX_MESH_FACES};
  int16_t faceCount = 0;
};

// --- The fountain (fountain.cpp) ---
// The whole running program: start-up, frames until Esc, the rate report.
void FountainMain();

// Its steps, for tests and the benchmark.
void StartFountain(Motefall& m);           // start-up steps 1 to 11
void LaunchPoints(Motefall& m);            // start-up step 3
void BuildFountainTables(Motefall& m);     // start-up steps 4 to 7
void WriteFountainPalette();               // start-up step 9
bool RunFountainFrame(Motefall& m);        // one frame; true ends the loop (Esc was read)
void DrawFloor(Motefall& m);
void MovePoints(Motefall& m);
void ProjectPoints(Motefall& m);
void DrawSparks(Motefall& m);
void DrawPoints(Motefall& m);
void ReportFrameRate(Motefall& m);         // exit steps 1 to 3

// The frame image's bytes (header words first, then 320 x 200 pixels).
uint8_t* FrameBytes(Motefall& m);

// --- Triangle fillers and texture walkers (triangle_fillers.cpp) ---
// Every parameter is the caller's variable: the vertices come back clamped
// and sorted.
void FillShadedTriangle(Motefall& m, int16_t& x1, int16_t& y1, int16_t& c1, int16_t& x2,
                        int16_t& y2, int16_t& c2, int16_t& x3, int16_t& y3, int16_t& c3);
void FillFlatTriangle(Motefall& m, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2,
                      int16_t& x3, int16_t& y3, int16_t& colour);
void StepTexturedTriangle(Motefall& m, int16_t& x1, int16_t& y1, int16_t& u1, int16_t& v1,
                          int16_t& x2, int16_t& y2, int16_t& u2, int16_t& v2, int16_t& x3,
                          int16_t& y3, int16_t& u3, int16_t& v3, int16_t& unused);
void StepTexturedTriangle2(Motefall& m, int16_t& x1, int16_t& y1, int16_t& u1, int16_t& v1,
                           int16_t& x2, int16_t& y2, int16_t& u2, int16_t& v2, int16_t& x3,
                           int16_t& y3, int16_t& u3, int16_t& v3);

// --- Mesh and model readers (mesh_readers.cpp) ---
void LoadTexturedMesh(Motefall& m, const std::string& fileName, const int16_t& scale);
void LoadPlgModel(Motefall& m, const std::string& fileName);

// --- GIF loader (gif_loader.cpp) ---
// Decodes every image of the file onto the 256-colour screen and its colour
// table into the DAC.  1: no file, an empty file, no "GIF" signature or an
// unknown block; 0: otherwise.
int16_t LoadGifToScreen(const std::string& fileName);

}  // namespace motefall
