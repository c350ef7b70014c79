// The spinner program: start-up, the frame loop and the rate report.
#include <algorithm>
#include <memory>

#include "gleamspin/gleamspin.h"

namespace gleamspin {

namespace {

constexpr char KEY_ESC = 27;

// The clock counts in DOS steps; a run within one step (no step seen) is
// counted as one step, so the report stays a finite lower bound of the rate.
constexpr long double CLOCK_STEP_SECONDS = 65536.0L / 1193180.0L;

}  // namespace

Gleamspin::Gleamspin()
    : frameBuffer(0, 32001),
      modelVertex(0, MAX_MODEL_VERTICES),
      faceIndex(0, MAX_MODEL_FACES),
      faceNormal(0, MAX_MODEL_FACES),
      vertexNormal(0, MAX_MODEL_VERTICES),
      rotatedVertex(0, MAX_MODEL_VERTICES),
      rotatedNormal(0, MAX_MODEL_VERTICES),
      screenPoint(0, MAX_MODEL_VERTICES),
      faceDepth(0, MAX_MODEL_FACES),
      faceOrder(0, MAX_MODEL_FACES),
      sineTable(0, 720),
      cosineTable(0, 720),
      sinTurn(0, 1280),
      cosTurn(0, 1280),
      secantTable(0, 1280),
      fifthTable(0, 2000),
      times100(0, 320),
      rowOffset(0, 200),
      groundTexture(0, 64, 0, 64),
      spanMinX(0, 200),
      spanMaxX(0, 200),
      spanMinShade(0, 200),
      spanMaxShade(0, 200) {}

void SetUpProgram(Gleamspin& g) {
  g.frameBuffer.Allocate(0, 32001);
  g.secantTable.Allocate(0, 1280);
  g.sinTurn.Allocate(0, 1280);
  g.cosTurn.Allocate(0, 1280);
  BuildTurnTables(g);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  BuildGroundTexture(g);
  InitScene(g);
  g.eyeHeight = 50;
  g.startTime = pc::Timer();
}

void DriftCamera(Gleamspin& g) {
  g.wobblePhaseX = static_cast<int16_t>((g.wobblePhaseX + 1) % 720);
  g.wobblePhaseY = static_cast<int16_t>((g.wobblePhaseY + 2) % 720);
  g.camX = pc::ToInt16(static_cast<long double>(g.camX) +
                      6.0L * static_cast<long double>(g.sineTable(g.wobblePhaseX)));
  g.camY = pc::ToInt16(static_cast<long double>(g.camY) +
                      6.0L * static_cast<long double>(g.cosineTable(g.wobblePhaseY)));
}

namespace {

// An angle that passes 360 comes back by its remainder, so 360 itself shows
// for one frame.
int16_t AdvanceAngle(int16_t angle, int16_t step) {
  int16_t next = pc::Add16(angle, step);
  if (next > 360) next = static_cast<int16_t>(next % 360);
  return next;
}

}  // namespace

void AdvanceSpin(Gleamspin& g) {
  g.angX = AdvanceAngle(g.angX, 2);
  g.angY = AdvanceAngle(g.angY, 6);
  g.angZ = AdvanceAngle(g.angZ, 1);
}

void TurnAndProjectModel(Gleamspin& g) {
  using LD = long double;
  const LD sa = g.sineTable(g.angX), ca = g.cosineTable(g.angX);
  const LD sb = g.sineTable(g.angY), cb = g.cosineTable(g.angY);
  const LD sc = g.sineTable(g.angZ), cc = g.cosineTable(g.angZ);
  const LD D = g.viewDistance;
  for (int v = 1; v <= g.vertexCount; ++v) {
    const Point3i& m = g.modelVertex(v);
    const int16_t y1 = pc::ToInt16(sa * m.z + ca * m.y);
    const int16_t z1 = pc::ToInt16(ca * m.z - sa * m.y);
    const int16_t x2 = pc::ToInt16(cb * m.x - sb * z1);
    const int16_t z2 = pc::ToInt16(sb * m.x + cb * z1);
    const int16_t x3 = pc::ToInt16(cc * x2 - sc * y1);
    const int16_t y3 = pc::ToInt16(sc * x2 + cc * y1);
    g.rotatedVertex(v) = Point3i{x3, y3, z2};

    const Point3f& n = g.vertexNormal(v);
    const float ny1 = static_cast<float>(sa * n.z + ca * n.y);
    const float nz1 = static_cast<float>(ca * n.z - sa * n.y);
    const float nx2 = static_cast<float>(cb * n.x - sb * nz1);
    const float nz2 = static_cast<float>(sb * n.x + cb * nz1);
    const float nx3 = static_cast<float>(cc * nx2 - sc * ny1);
    const float ny3 = static_cast<float>(sc * nx2 + cc * ny1);
    g.rotatedNormal(v) = Point3f{nx3, ny3, nz2};
  }
  for (int v = 1; v <= g.vertexCount; ++v) {
    const Point3i& r = g.rotatedVertex(v);
    const int16_t divisor = pc::Sub16(g.viewDistance, r.z);
    // A vertex on the eye's own plane has no projection.
    if (divisor == 0) pc::ErrorStop(pc::kDivisionByZero);
    const int16_t sx = pc::ToInt16(static_cast<LD>(r.x) * D / divisor);
    const int16_t sy = pc::ToInt16(static_cast<LD>(r.y) * D / divisor);
    g.screenPoint(v) = ScreenPoint{pc::Add16(sx, 160), pc::Add16(sy, 100)};
  }
}

void OrderFaces(Gleamspin& g) {
  const int n = g.faceCount;
  for (int f = 1; f <= n; ++f) {
    const FaceCorners& c = g.faceIndex(f);
    g.faceDepth(f) = pc::Add16(pc::Add16(g.rotatedVertex(c.a).z, g.rotatedVertex(c.b).z),
                               g.rotatedVertex(c.c).z);
    g.faceOrder(f) = static_cast<int16_t>(f);
  }
  // Each pass starts at its own position, not at 1: the order is close to,
  // but not always, increasing depth.  A pass carries the larger entry of
  // each compared pair on to the next comparison, as the swaps would.  Past
  // the last swap of a pass the entries are in order and no smaller than any
  // before them, so the next pass stops short of it: the comparisons it
  // leaves out would swap nothing.
  int16_t* depth = &g.faceDepth(0);
  int16_t* order = &g.faceOrder(0);
  int limit = n - 1;  // the last q whose comparison can still swap
  for (int p = 1; p <= n && p <= limit; ++p) {
    int16_t carriedDepth = depth[p], carriedFace = order[p];
    int lastSwap = 0;
    for (int q = p; q <= limit; ++q) {
      const int16_t nextDepth = depth[q + 1], nextFace = order[q + 1];
      const bool swap = carriedDepth > nextDepth;
      depth[q] = swap ? nextDepth : carriedDepth;
      order[q] = swap ? nextFace : carriedFace;
      carriedDepth = swap ? carriedDepth : nextDepth;
      carriedFace = swap ? carriedFace : nextFace;
      lastSwap = swap ? q : lastSwap;
    }
    depth[limit + 1] = carriedDepth;
    order[limit + 1] = carriedFace;
    limit = lastSwap - 1;
  }
}

bool FaceTurnedToEye(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  return pc::Mul16(pc::Sub16(x1, x2), pc::Sub16(y2, y3)) <
         pc::Mul16(pc::Sub16(x2, x3), pc::Sub16(y1, y2));
}

int16_t VertexShade(const Point3f& normal, const float lightDir[3]) {
  const long double dot = static_cast<long double>(normal.x) * lightDir[0] +
                          static_cast<long double>(normal.y) * lightDir[1] +
                          static_cast<long double>(normal.z) * lightDir[2];
  int16_t shade = pc::Add16(pc::ToInt16(SHADE_SCALE * dot), SHADE_OFFSET);
  if (shade > SHADE_MAX) shade = SHADE_MAX;
  if (shade < SHADE_MIN) shade = SHADE_MIN;
  return shade;
}

// Drawn in the order of the depth pass, from near to far: where two front
// faces overlap, the farther one ends on top.  That is how this program has
// always drawn its model, artefacts included, so it is kept.
void DrawModel(Gleamspin& g) {
  for (int p = 1; p <= g.faceCount; ++p) {
    const FaceCorners& c = g.faceIndex(g.faceOrder(p));
    const ScreenPoint& a = g.screenPoint(c.a);
    const ScreenPoint& b = g.screenPoint(c.b);
    const ScreenPoint& d = g.screenPoint(c.c);
    if (!FaceTurnedToEye(a.sx, a.sy, b.sx, b.sy, d.sx, d.sy)) continue;
    FillGouraudTriangle(g, a.sx, a.sy, VertexShade(g.rotatedNormal(c.a), g.lightDir), b.sx, b.sy,
                        VertexShade(g.rotatedNormal(c.b), g.lightDir), d.sx, d.sy,
                        VertexShade(g.rotatedNormal(c.c), g.lightDir));
  }
}

bool RunFrame(Gleamspin& g) {
  g.frameBuffer.Clear();
  DriftCamera(g);
  g.floorAngle = static_cast<int16_t>((g.floorAngle + 5) % TURN_STEPS);
  g.horizon = 100;
  DrawGroundPlane(g, g.camX, g.camY, g.eyeHeight, g.floorAngle, g.horizon);
  AdvanceSpin(g);
  TurnAndProjectModel(g);
  OrderFaces(g);
  DrawModel(g);

  const std::string key = pc::InKey();
  if (key == "b" || key == "B") {
    g.effectMode = static_cast<int16_t>(g.effectMode + 1);
    if (g.effectMode > 3) g.effectMode = 0;
  }
  if (g.effectMode >= 1 && g.effectMode <= 3) FilterFrame(g);

  g.frameBuffer(0) = 2560;
  g.frameBuffer(1) = 200;
  pc::DrawImageBlock(0, 0, g.frameBuffer.BytesFrom(0));
  g.frameCount = pc::Add32(g.frameCount, 1);
  return key.size() == 1 && key[0] == KEY_ESC;
}

int16_t FrameRate(int32_t frames, float elapsed) {
  long double seconds = elapsed;
  if (!(seconds > 0)) seconds = CLOCK_STEP_SECONDS;
  const long double rate = pc::RoundHalfEven(static_cast<long double>(frames) / seconds);
  // The report is a 16-bit number: a rate beyond it shows as the largest.
  return rate > 32767.0L ? int16_t{32767} : static_cast<int16_t>(rate);
}

void CloseProgram(Gleamspin& g) {
  const float elapsed = static_cast<float>(pc::ClockElapsed(g.startTime, pc::Timer()));
  g.framesPerSecond = FrameRate(g.frameCount, elapsed);
  pc::PrintInteger(g.framesPerSecond, true);
  pc::WaitForKey();
  pc::SetScreenMode(pc::ScreenMode::kText);
  pc::SetTextWidth(80);
}

void ProgramMain() {
  auto g = std::make_unique<Gleamspin>();
  SetUpProgram(*g);
  while (!RunFrame(*g)) {
  }
  CloseProgram(*g);
}

}  // namespace gleamspin
