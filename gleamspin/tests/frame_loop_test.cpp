// The frame loop: spin, camera, turn and projection, face order, shades, keys, rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "fixtures.h"

namespace gleamspin {
namespace {

TEST(AdvanceSpin, AnglesPass360ByTheirRemainderAnd360StaysAFrame) {
  Gleamspin g;
  AdvanceSpin(g);
  EXPECT_EQ(g.angX, 2);
  EXPECT_EQ(g.angY, 6);
  EXPECT_EQ(g.angZ, 1);
  g.angX = 358, g.angY = 354, g.angZ = 359;
  AdvanceSpin(g);
  EXPECT_EQ(g.angX, 360);
  EXPECT_EQ(g.angY, 360);
  EXPECT_EQ(g.angZ, 360);
  AdvanceSpin(g);
  EXPECT_EQ(g.angX, 2);
  EXPECT_EQ(g.angY, 6);
  EXPECT_EQ(g.angZ, 1);
}

TEST(DriftCamera, FirstFrameUsesPhases1And2) {
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  DriftCamera(*g);
  EXPECT_EQ(g->wobblePhaseX, 1);
  EXPECT_EQ(g->wobblePhaseY, 2);
  EXPECT_EQ(g->camX, 0);  // round(6 x sin 1 degree)
  EXPECT_EQ(g->camY, 6);  // round(6 x cos 2 degrees)
  g->wobblePhaseX = 719;
  g->wobblePhaseY = 718;
  DriftCamera(*g);
  EXPECT_EQ(g->wobblePhaseX, 0);
  EXPECT_EQ(g->wobblePhaseY, 0);
}

class OneVertex : public ::testing::Test {
 protected:
  void Turn(Point3i vertex, Point3f normal, int16_t ax, int16_t ay, int16_t az) {
    g->vertexCount = 1;
    g->modelVertex(1) = vertex;
    g->vertexNormal(1) = normal;
    g->angX = ax, g->angY = ay, g->angZ = az;
    TurnAndProjectModel(*g);
  }
  pc::HeadlessScope scope;
  std::unique_ptr<Gleamspin> g = testing::SceneReady();
};

TEST_F(OneVertex, EachStageIsRoundedBeforeTheNext) {
  Turn({0, 1, 0}, {0, 1, 0}, 45, 45, 0);
  // Rounded stages: y1 = 1, z1 = -1, x2 = 1, z2 = -1 (unrounded: 0.5, 0.71, -0.5).
  EXPECT_EQ(g->rotatedVertex(1).x, 1);
  EXPECT_EQ(g->rotatedVertex(1).y, 1);
  EXPECT_EQ(g->rotatedVertex(1).z, -1);
  // round(1 x -1000 / (-1000 + 1)) = 1, plus the centre.
  EXPECT_EQ(g->screenPoint(1).sx, 161);
  EXPECT_EQ(g->screenPoint(1).sy, 101);
  // The normal turns without rounding.
  EXPECT_NEAR(g->rotatedNormal(1).x, 0.5, 1e-4);
  EXPECT_NEAR(g->rotatedNormal(1).y, std::sqrt(0.5), 1e-4);
  EXPECT_NEAR(g->rotatedNormal(1).z, -0.5, 1e-4);
}

TEST_F(OneVertex, PerspectiveEnlargesNearPoints) {
  Turn({100, -50, -200}, {}, 0, 0, 0);
  EXPECT_EQ(g->screenPoint(1).sx, 160 + 125);  // 100 x 1000 / 800
  EXPECT_EQ(g->screenPoint(1).sy, 100 - 62);   // -62.5 rounds to even
}

TEST_F(OneVertex, AVertexOnTheEyesPlaneStops) {
  EXPECT_EQ(pc::ErrorStopMessage([&] { Turn({0, 0, -1000}, {}, 0, 0, 0); }), "Division by zero");
}

TEST(OrderFaces, EachPassStartsAtItsOwnPosition) {
  pc::HeadlessScope scope;
  Gleamspin g;
  const int16_t z[] = {7, 15, 23, 9, 27, 3, 21, 11};
  g.vertexCount = g.faceCount = 8;
  for (int f = 1; f <= 8; ++f) {
    g.rotatedVertex(f) = Point3i{0, 0, z[f - 1]};
    g.faceIndex(f) = FaceCorners{static_cast<int16_t>(f), static_cast<int16_t>(f), static_cast<int16_t>(f)};
  }
  OrderFaces(g);
  const int16_t depth[] = {21, 27, 9, 33, 45, 63, 69, 81};
  const int16_t order[] = {1, 4, 6, 8, 2, 7, 3, 5};
  for (int p = 1; p <= 8; ++p) {
    EXPECT_EQ(g.faceDepth(p), depth[p - 1]) << p;
    EXPECT_EQ(g.faceOrder(p), order[p - 1]) << p;
  }
}

TEST(OrderFaces, DepthSumsWrapAt16Bits) {
  pc::HeadlessScope scope;
  Gleamspin g;
  g.vertexCount = 3;
  g.faceCount = 1;
  g.rotatedVertex(1).z = 20000;
  g.rotatedVertex(2).z = 20000;
  g.rotatedVertex(3).z = -7000;
  g.faceIndex(1) = FaceCorners{1, 2, 3};
  OrderFaces(g);
  EXPECT_EQ(g.faceDepth(1), -32536);
}

struct FacingCase {
  int16_t x1, y1, x2, y2, x3, y3;
  bool drawn;
};

TEST(FaceTurnedToEye, CountsTheLow16BitsOfEachProduct) {
  for (const FacingCase& c : {
           FacingCase{0, 0, 0, 10, 10, 0, true},     // turned to the eye
           FacingCase{0, 0, 10, 0, 0, 10, false},    // the same face seen from behind
           FacingCase{0, 0, 5, 5, 10, 10, false},    // edge-on: on one line
           FacingCase{7, 7, 7, 7, 7, 7, false},      // one point
           FacingCase{250, 0, 50, 200, 50, 0, true}  // 200 x 200 wraps to -25536
       }) {
    EXPECT_EQ(FaceTurnedToEye(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.drawn)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3;
  }
}

// Three faces on the screen: two turned to the eye that overlap, and one
// turned away.  Each face's corners carry their own normal, so its shade
// tells which face a pixel shows.
class DrawnFaces : public ::testing::Test {
 protected:
  DrawnFaces() {
    g->vertexCount = 9;
    g->faceCount = 3;
    const ScreenPoint corners[] = {{100, 50}, {100, 100}, {150, 50},   // far, shade 70
                                   {110, 55}, {110, 85},  {140, 55},   // near, shade 204, inside
                                   {200, 50}, {250, 50},  {200, 100}}; // turned away
    const int16_t z[] = {30, 10, 20};
    const Point3f normal[] = {{0, 0, 0}, {0, -1, 0}, {0, -1, 0}};
    for (int v = 1; v <= 9; ++v) {
      g->screenPoint(v) = corners[v - 1];
      g->rotatedVertex(v) = Point3i{0, 0, z[(v - 1) / 3]};
      g->rotatedNormal(v) = normal[(v - 1) / 3];
    }
    for (int16_t f = 1; f <= 3; ++f)
      g->faceIndex(f) = FaceCorners{static_cast<int16_t>(3 * f - 2), static_cast<int16_t>(3 * f - 1),
                                    static_cast<int16_t>(3 * f)};
  }
  pc::HeadlessScope scope;
  std::unique_ptr<Gleamspin> g = testing::SceneReady();
};

TEST_F(DrawnFaces, NearToFarSoTheFartherFaceEndsOnTop) {
  OrderFaces(*g);
  ASSERT_EQ(g->faceOrder(1), 2);  // the near face comes first
  ASSERT_EQ(g->faceOrder(3), 1);
  DrawModel(*g);
  const uint8_t* const pixels = g->Pixels();
  EXPECT_EQ(testing::Pixel(*g, 120, 70), 70);  // where they overlap: the far face
  EXPECT_EQ(testing::Pixel(*g, 102, 97), 70);  // the far face alone
  EXPECT_EQ(std::count(pixels, pixels + 64000, 204), 0);  // the near face lies wholly under it
  EXPECT_EQ(testing::Pixel(*g, 210, 60), 0);   // the face turned away is skipped

  // Drawn the other way round, the near face would show.
  g->frameBuffer.Clear();
  std::swap(g->faceOrder(1), g->faceOrder(3));
  DrawModel(*g);
  EXPECT_EQ(testing::Pixel(*g, 120, 70), 204);
}

TEST(VertexShade, ScaledOffsetAndClamped) {
  const float light[3] = {-0.1054092f, -0.5270463f, -0.8432740f};
  EXPECT_EQ(VertexShade({0, 0, 0}, light), 70);
  EXPECT_EQ(VertexShade({0, -1, 0}, light), 204);  // 134.4 + 70
  EXPECT_EQ(VertexShade({1, 0, 0}, light), 43);    // -26.9 + 70
  EXPECT_EQ(VertexShade({-0.1054092f, -0.5270463f, -0.8432740f}, light), 255);
  EXPECT_EQ(VertexShade({0.1054092f, 0.5270463f, 0.8432740f}, light), 33);
}

TEST(FrameRate, FramesOverTheClocksSeconds) {
  EXPECT_EQ(FrameRate(200, 0.16479492f), 1214);
  EXPECT_EQ(FrameRate(5, 2.0f), 2);  // 2.5 rounds to even
  EXPECT_EQ(FrameRate(7, 2.0f), 4);  // 3.5 rounds to even
  // No clock step seen: counted as one step of 1/18.2 s, never a division by 0.
  EXPECT_EQ(FrameRate(1, 0.0f), 18);
  EXPECT_EQ(FrameRate(10, 0.0f), 182);
  EXPECT_EQ(FrameRate(10, -3.0f), 182);
  EXPECT_EQ(FrameRate(0, 0.0f), 0);
  EXPECT_EQ(FrameRate(100000000, 1.0f), 32767);
}

TEST(RunFrame, BKeyStepsTheFilterAndEscEndsTheLoop) {
  pc::HeadlessScope scope(
      "before poll 1 key b\nbefore poll 2 key x\nbefore poll 3 key B\nbefore poll 4 key b\n"
      "before poll 5 key b\nbefore poll 6 key esc\n");
  auto g = std::make_unique<Gleamspin>();
  SetUpProgram(*g);
  const int16_t modes[] = {1, 1, 2, 3, 0};
  for (int16_t expected : modes) {
    EXPECT_FALSE(RunFrame(*g));
    EXPECT_EQ(g->effectMode, expected);
  }
  EXPECT_TRUE(RunFrame(*g));
  EXPECT_EQ(g->frameCount, 6);
  // The first frame used the first drift, floor angle and spin.
  EXPECT_EQ(g->floorAngle, 30);
  EXPECT_EQ(g->angX, 12);
  // The frame shown is the frame image's pixels.
  const auto video = pc::VideoMemory();
  EXPECT_TRUE(std::equal(video.begin(), video.end(), g->Pixels()));
  EXPECT_EQ(g->frameBuffer(0), 2560);
  EXPECT_EQ(g->frameBuffer(1), 200);
}

TEST(RunFrame, KeysTypedAheadAreUsedOnePerFrame) {
  pc::HeadlessScope scope(
      "before poll 1 key b\nbefore poll 1 key b\nbefore poll 1 key x\nbefore poll 1 key b\n");
  auto g = std::make_unique<Gleamspin>();
  SetUpProgram(*g);
  const int16_t modes[] = {1, 2, 2, 3, 3};
  for (int16_t expected : modes) {
    EXPECT_FALSE(RunFrame(*g));
    EXPECT_EQ(g->effectMode, expected) << "frame " << g->frameCount;
  }
}

TEST(ProgramMain, EscDuringStartUpShowsOneFrame) {
  const pc::HeadlessResult run =
      pc::RunHeadless(ProgramMain, "before poll 1 key esc\nbefore wait 1 key enter\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.transcript, " 18 \n");
  // The screen left at the end holds the one frame, with the rate over it.
  ASSERT_EQ(run.screen.size(), 64000u);
  EXPECT_NE(std::count(run.screen.begin(), run.screen.end(), 0), 64000);
}

TEST(ProgramMain, AMissingModelIsAnErrorStop) {
  const std::string folder = testing::TempPath("no_model");  // an empty folder of its own
  std::filesystem::create_directories(folder);
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const pc::HeadlessResult run = pc::RunHeadless(ProgramMain, "before wait 1 key enter\n");
  std::filesystem::current_path(here);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.transcript.find("File not found"), std::string::npos);
  EXPECT_NE(run.transcript.find("Hit any key to return to system"), std::string::npos);
}

}  // namespace
}  // namespace gleamspin

namespace gleamspin {
namespace {

// The conversion this program once kept of its own: adding and taking away
// 2^63 leaves the nearest integer, ties to even, in the 64-bit mantissa of the
// extended type.  It lives on here to show that the platform's conversion
// gives the frame loop the same bits.  nullopt stands for "Overflow".
template <typename Int>
std::optional<Int> OldRound(long double v) {
  const long double magic = v < 0 ? -0x1p63L : 0x1p63L;
  const long double r = (v + magic) - magic;
  if (!(r >= std::numeric_limits<Int>::min() && r <= std::numeric_limits<Int>::max())) return std::nullopt;
  return static_cast<Int>(static_cast<double>(r));
}

template <typename Int>
std::optional<Int> PlatformRound(long double v) {
  try {
    if constexpr (sizeof(Int) == 2) return pc::ToInt16(v);
    else return pc::ToInt32(v);
  } catch (const pc::ErrorStopSignal&) {
    return std::nullopt;
  }
}

// Compares both conversions on every value it is given and hands the frame
// loop's computation the old result to go on with.
struct RoundingWitness {
  int64_t compared = 0, ties = 0;
  std::vector<long double> differing;

  template <typename Int>
  Int Round(long double v) {
    const std::optional<Int> old = OldRound<Int>(v);
    ++compared;
    if (std::isfinite(v) && v - std::floor(v) == 0.5L) ++ties;
    if (old != PlatformRound<Int>(v) && differing.size() < 10) differing.push_back(v);
    return old.value_or(0);
  }
  int16_t R16(long double v) { return Round<int16_t>(v); }
  int32_t R32(long double v) { return Round<int32_t>(v); }
};

TEST(PlatformConversion, GivesTheOldBitsForEveryValueAWholeSpinRounds) {
  // 720 frames: the camera's slower wobble, the model's slowest axis twice
  // and the floor's turn almost three times.
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  g->eyeHeight = 50;
  RoundingWitness w;
  using LD = long double;
  for (int frame = 0; frame < 720; ++frame) {
    // The camera drift.
    const int16_t phaseX = static_cast<int16_t>((g->wobblePhaseX + 1) % 720);
    const int16_t phaseY = static_cast<int16_t>((g->wobblePhaseY + 2) % 720);
    const int16_t camX = w.R16(static_cast<LD>(g->camX) + 6.0L * static_cast<LD>(g->sineTable(phaseX)));
    const int16_t camY = w.R16(static_cast<LD>(g->camY) + 6.0L * static_cast<LD>(g->cosineTable(phaseY)));
    DriftCamera(*g);
    ASSERT_EQ(g->camX, camX);
    ASSERT_EQ(g->camY, camY);
    // The ground plane's rows (the horizon at 100 starts them at row 110).
    g->floorAngle = static_cast<int16_t>((g->floorAngle + 5) % TURN_STEPS);
    const int16_t aL = static_cast<int16_t>((g->floorAngle - 160 + TURN_STEPS) % TURN_STEPS);
    const int16_t aR = static_cast<int16_t>((g->floorAngle + 160) % TURN_STEPS);
    for (int16_t d = 2; d <= 90; ++d) {
      const int16_t dist = pc::IntDiv16(pc::Mul16(100, g->eyeHeight), pc::Sub16(100, d));
      const int16_t tL = w.R16(dist * static_cast<LD>(g->secantTable(0)));
      const int16_t tR = w.R16(dist * static_cast<LD>(g->secantTable(319)));
      w.R32((camX + tL * static_cast<LD>(g->cosTurn(aL))) * GROUND_SCALE);
      w.R32((camY - tL * static_cast<LD>(g->sinTurn(aL))) * GROUND_SCALE);
      w.R32((camX + tR * static_cast<LD>(g->cosTurn(aR))) * GROUND_SCALE);
      w.R32((camY - tR * static_cast<LD>(g->sinTurn(aR))) * GROUND_SCALE);
      w.R16(static_cast<LD>(d) * GROUND_FOG);
    }
    // The model's turn, projection and shades.
    AdvanceSpin(*g);
    const LD sa = g->sineTable(g->angX), ca = g->cosineTable(g->angX);
    const LD sb = g->sineTable(g->angY), cb = g->cosineTable(g->angY);
    const LD sc = g->sineTable(g->angZ), cc = g->cosineTable(g->angZ);
    TurnAndProjectModel(*g);
    const LD D = g->viewDistance;
    for (int v = 1; v <= g->vertexCount; ++v) {
      const Point3i& m = g->modelVertex(v);
      const int16_t y1 = w.R16(sa * m.z + ca * m.y);
      const int16_t z1 = w.R16(ca * m.z - sa * m.y);
      const int16_t x2 = w.R16(cb * m.x - sb * z1);
      const int16_t z2 = w.R16(sb * m.x + cb * z1);
      const int16_t x3 = w.R16(cc * x2 - sc * y1);
      const int16_t y3 = w.R16(sc * x2 + cc * y1);
      ASSERT_EQ(g->rotatedVertex(v).x, x3);
      ASSERT_EQ(g->rotatedVertex(v).y, y3);
      ASSERT_EQ(g->rotatedVertex(v).z, z2);
      const int16_t divisor = pc::Sub16(g->viewDistance, z2);
      w.R16(static_cast<LD>(x3) * D / divisor);
      w.R16(static_cast<LD>(y3) * D / divisor);
      const Point3f& n = g->rotatedNormal(v);
      const LD dot = static_cast<LD>(n.x) * g->lightDir[0] + static_cast<LD>(n.y) * g->lightDir[1] +
                     static_cast<LD>(n.z) * g->lightDir[2];
      w.R16(SHADE_SCALE * dot);
    }
  }
  // The fillers' edge and span steps: every difference of two screen
  // positions or shades over every row or column count they can span.
  for (int delta = -700; delta <= 700; ++delta) {
    for (int span = 1; span <= 400; ++span) {
      w.R16(static_cast<LD>(delta) / span * EDGE_SCALE);
      w.R16(static_cast<LD>(delta) / -span * EDGE_SCALE);
    }
  }
  EXPECT_GT(w.compared, 3'000'000);
  EXPECT_GT(w.ties, 10'000);  // ties to even are decided the same way
  EXPECT_TRUE(w.differing.empty()) << static_cast<double>(w.differing.front());
}

TEST(PlatformConversion, GivesTheOldBitsAtTiesAndTheOverflowBounds) {
  RoundingWitness w;
  // Every whole and half value of the 16-bit range and just past it, with
  // its neighbours on either side.
  for (int k = -32770; k <= 32769; ++k) {
    for (long double v : {static_cast<long double>(k), k + 0.5L}) {
      w.R16(v);
      w.R16(std::nextafter(v, -HUGE_VALL));
      w.R16(std::nextafter(v, HUGE_VALL));
    }
  }
  // The 32-bit bounds, the largest magnitudes the trick handles, and the
  // values that are no number.
  for (long double base : {-2147483648.0L, 2147483647.0L, 0.0L}) {
    for (long double off = -3; off <= 3; off += 0.5L) {
      w.R32(base + off);
      w.R32(std::nextafter(base + off, -HUGE_VALL));
      w.R32(std::nextafter(base + off, HUGE_VALL));
    }
  }
  for (long double v : {-0.0L, 1e-4000L, -1e-4000L, 0x1p62L + 0.5L, 0x1p63L, -0x1p63L, 0x1p64L, 1e30L,
                        -1e30L, static_cast<long double>(INFINITY), static_cast<long double>(-INFINITY),
                        static_cast<long double>(NAN)}) {
    w.R16(v);
    w.R32(v);
  }
  EXPECT_GT(w.ties, 65'000);
  EXPECT_TRUE(w.differing.empty()) << static_cast<double>(w.differing.front());
}

TEST(GroundFog, TakenOffTheTexelAsAWholeShade) {
  // The ground plane subtracts round(d x GROUND_FOG) from the texel; that is
  // round(texel - d x GROUND_FOG) for every row and texel value.
  pc::HeadlessScope scope;
  for (int d = 2; d <= 200; ++d) {
    const int16_t fog = pc::ToInt16(static_cast<long double>(d) * GROUND_FOG);
    for (int texel = 0; texel <= 255; ++texel) {
      ASSERT_EQ(texel - fog, pc::ToInt16(static_cast<long double>(texel) -
                                         static_cast<long double>(d) * GROUND_FOG))
          << d << " " << texel;
    }
  }
}

}  // namespace
}  // namespace gleamspin

namespace gleamspin {
namespace {

// The depth pass as written: every pass from its own position to the end,
// swapping neighbours.
void ReferenceOrder(std::vector<int16_t>& depth, std::vector<int16_t>& order) {
  const int n = static_cast<int>(depth.size()) - 1;
  for (int p = 1; p <= n; ++p)
    for (int q = p; q <= n - 1; ++q)
      if (depth[q] > depth[q + 1]) {
        std::swap(depth[q], depth[q + 1]);
        std::swap(order[q], order[q + 1]);
      }
}

TEST(OrderFaces, MatchesThePlainPassesOnManyOrders) {
  pc::HeadlessScope scope;
  Gleamspin g;
  for (int trial = 0; trial < 40; ++trial) {
    const int n = trial < 3 ? trial : 500 - trial;
    g.vertexCount = g.faceCount = static_cast<int16_t>(n);
    std::vector<int16_t> depth(n + 1), order(n + 1);
    for (int f = 1; f <= n; ++f) {
      // Narrow ranges give ties; every few trials the faces come nearly sorted.
      const int range = trial % 3 == 0 ? 7 : 2000;
      int16_t z = static_cast<int16_t>(pc::Rnd() * range);
      if (trial % 4 == 1) z = static_cast<int16_t>(f * 3 - (pc::Rnd() < 0.1f ? 200 : 0));
      g.rotatedVertex(f) = Point3i{0, 0, z};
      g.faceIndex(f) = FaceCorners{static_cast<int16_t>(f), static_cast<int16_t>(f), static_cast<int16_t>(f)};
      depth[f] = static_cast<int16_t>(3 * z);
      order[f] = static_cast<int16_t>(f);
    }
    ReferenceOrder(depth, order);
    OrderFaces(g);
    for (int p = 1; p <= n; ++p) {
      ASSERT_EQ(g.faceDepth(p), depth[p]) << "trial " << trial << " position " << p;
      ASSERT_EQ(g.faceOrder(p), order[p]) << "trial " << trial << " position " << p;
    }
  }
}

}  // namespace
}  // namespace gleamspin
