// The sphere tracer: its state, shared by both builds, and its routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orbtrace/build_settings.h"
#include "platform/pc.h"

namespace orbtrace {

inline constexpr float PI_APPROX = 3.1415f;
inline constexpr float GREY_RAMP_DIVISOR = 4.05f;
inline constexpr uint8_t CRTC_MAX_SCAN_LINE = 3;
inline constexpr long SMOOTH_FIRST = 322;    // row 1, column 2
inline constexpr long SMOOTH_LAST = 31360;   // row 98, column 0
inline constexpr int FRAME_WIDTH = 320;
inline constexpr int FRAME_HEIGHT = 100;
inline constexpr long FRAME_PIXEL_OFFSET = 4;  // the two header words
inline constexpr float EYE_Z = -256;
inline constexpr float RAY_DIR_Z = 256;
inline constexpr float NO_HIT = -32001;
inline constexpr long SQUARE_TABLE_LIMIT = 556;
inline constexpr long Z_TABLE_LIMIT = 400;
inline constexpr long PRODUCT_TABLE_LIMIT = 80;

// A sphere record is four singles and a 16-bit heading, 18 bytes, and the
// array of them must fit in 65,536 bytes: 3,639 spheres at most.  The heading
// is kept wider here (so a long run never overflows it), and the sphere array
// keeps the limit users meet.
inline constexpr long SPHERE_RECORD_BYTES = 18;

struct Sphere {
  float x = 0, y = 0;  // the centre across and down, compared with samples
  float z = 0;         // depth, 0 to 15, fixed
  float radius = 0;    // fixed
  // Direction of motion in whole degrees.  It only ever grows, by 5 a frame
  // on average: 16 bits would overflow after about 6,500 frames, 32 bits after
  // some hours of a fast build; 64 bits never, and the path stays the same.
  int64_t heading = 0;
};

// What TraceRay needs of one sphere that does not depend on the ray, worked
// out once a frame after the spheres have moved.
struct SphereTerms {
  // Bound test: the sample columns and rows strictly inside the sphere's
  // screen box, as inclusive integer ranges (empty when first > last).
  long boxFirstX = 0, boxLastX = -1, boxFirstY = 0, boxLastY = -1;
  float c = 0;                  // the constant term of the quadratic
  // Table sums: the rounded negated centre and its zTable term.
  long double roundedNegX = 0, roundedNegY = 0;
  const int16_t* productRowX = nullptr;  // productTable(., roundedNegX) at 0, or null
  const int16_t* productRowY = nullptr;
  float zTerm = 0;
  // Real products: the negated centre and EYE_Z minus the centre depth.
  long double negX = 0, negY = 0, depthTerm = 0;
  // No t that TraceRay finds for this sphere on a ray of the grid exceeds it.
  long double farBound = 0;
};

// A sphere that rays of the current row may meet, within columns first..last.
struct RowCandidate {
  int sphere;
  long first, last;
};

struct Orbtrace {
  explicit Orbtrace(const BuildSettings& build) : settings(build) {}

  const BuildSettings& settings;

  std::vector<Sphere> spheres;          // 0..sphereCount; 0 unused
  pc::DimArray<int16_t> sphereSpeed;    // 0..sphereCount
  int16_t sphereCount = 0;
  std::string answer;
  float antialias = 0;
  pc::DimArray<uint16_t> frameImage;    // 0..16001: header, then the pixels
  int32_t frameCount = 0;               // 32 bits: the report stays right
  float startTime = 0;
  float framesPerSecond = 0;
  float shadeScale = 0;                 // SHADE_SCALE
  float shadeBase = 0;                  // SHADE_BASE

  // Ray and light state.
  Vector3 eyePosition;
  Vector3 rayDir;
  Vector3 lightPosition;
  float hitT = 0;
  float hitSphere = 0;

  pc::DimArray<float> squareTable;
  pc::DimArray<float> zTable;
  pc::DimArray2<int16_t> productTable;

  std::vector<SphereTerms> terms;       // 0..sphereCount, as spheres
  std::vector<uint8_t> rowMask;         // scratch of TraceGrid
  std::vector<RowCandidate> rowCandidates;  // farthest bound first
  std::vector<int> traceOrder;          // the spheres, farthest bound first

  // The pixel bytes of frameImage (column c, row r at 320 r + c).
  uint8_t* Pixels() { return frameImage.BytesFrom(0).data() + FRAME_PIXEL_OFFSET; }
};

// The whole program for one build: start-up, CreateSpheres, RunFrames.
void TracerMain(Orbtrace& tracer);
template <const BuildSettings& build>
void TracerEntry() {
  Orbtrace tracer(build);
  TracerMain(tracer);
}

// Start-up pieces of TracerMain.
void AllocateFrameImage(Orbtrace& tracer);
void AskQuestions(Orbtrace& tracer);
// What follows the answers, up to the first frame: the tables, the spheres,
// the display (graphics mode, four-line rows, "TRACING!", the grey palette)
// and the light and eye.
void StartTracing(Orbtrace& tracer);
void AllocateSpheres(Orbtrace& tracer);
void WriteGreyPalette();
void CreateSpheres(Orbtrace& tracer);

// The frame loop and the exit; RunFrames ends the program.
void RunFrames(Orbtrace& tracer);
// One pass of the loop: the frame traced, the key read, the frame shown.
std::string ShowNextFrame(Orbtrace& tracer);
void MoveSpheres(Orbtrace& tracer);
void TraceGrid(Orbtrace& tracer);
void SmoothImage(Orbtrace& tracer);
// The rate over the frames shown; see the definition for a run shorter than
// one clock step.
float FrameRate(int32_t frames, float startTime, float now);

// Lookup tables.
void FillSquareTable(Orbtrace& tracer);
void FillZTable(Orbtrace& tracer);
void FillProductTable(Orbtrace& tracer);

// One sample.  PrepareSphereTerms must have run since the spheres last moved.
void PrepareSphereTerms(Orbtrace& tracer);
bool InAnyBox(const Orbtrace& tracer, int16_t x, int16_t y);
void TraceSample(Orbtrace& tracer, int16_t x, int16_t y);
// TraceSample after its bound test has passed (it sets rayDir too); with
// amongCandidates, TraceRay looks only at the row's candidates.
void TraceBoundedSample(Orbtrace& tracer, int16_t x, int16_t y, bool amongCandidates);
void TraceRay(Orbtrace& tracer, float& t);
// The spheres that rays of row y (through samples (x, y, 256)) can meet, and
// the columns where they can: every other sphere gives TraceRay no root.
void FindRowCandidates(Orbtrace& tracer, int16_t y);
// TraceRay for the ray through column x of the row of FindRowCandidates.
void TraceRayAmongCandidates(Orbtrace& tracer, float& t, int16_t x);
// Shading of the hit at hitT: the colour, before plotting.
float ShadeHit(Orbtrace& tracer);
float ColourOfDot(const Orbtrace& tracer, float dot);
void PlotHit(Orbtrace& tracer, int16_t x, int16_t y, float colour);

}  // namespace orbtrace
