// The model the build writes: within the reader's limits, wound outward,
// smooth, and on the screen in every pose the spin reaches.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"

namespace gleamspin {
namespace {

TEST(Teapot, WithinTheModelLimits) {
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  EXPECT_GT(g->vertexCount, 200);
  EXPECT_LE(g->vertexCount, MAX_MODEL_VERTICES);
  EXPECT_GT(g->faceCount, 400);
  EXPECT_LE(g->faceCount, MAX_MODEL_FACES);
}

// The spin angles repeat every 360 frames: this walks all of them.
TEST(Teapot, EveryPoseOfTheSpinStaysOnTheScreenAndFacesOut) {
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  Gleamspin& s = *g;
  int drawn = 0, towardEye = 0;
  for (int frame = 1; frame <= 360; ++frame) {
    AdvanceSpin(s);
    TurnAndProjectModel(s);
    for (int v = 1; v <= s.vertexCount; ++v) {
      const ScreenPoint& p = s.screenPoint(v);
      ASSERT_GE(p.sx, 0) << "frame " << frame << " vertex " << v;
      ASSERT_LE(p.sx, 319) << "frame " << frame << " vertex " << v;
      ASSERT_GE(p.sy, 1) << "frame " << frame << " vertex " << v;
      ASSERT_LE(p.sy, 198) << "frame " << frame << " vertex " << v;
    }
    // Wound outward, the faces that pass the back-face test are the near
    // side of the model; wound inward they would be the far side.  Their
    // turned vertex normals then point back at the eye (0, 0, -1000).
    double drawnDepth = 0, hiddenDepth = 0;
    int drawnHere = 0;
    for (int f = 1; f <= s.faceCount; ++f) {
      const FaceCorners& c = s.faceIndex(f);
      const ScreenPoint &a = s.screenPoint(c.a), &b = s.screenPoint(c.b), &d = s.screenPoint(c.c);
      const double depth = s.rotatedVertex(c.a).z + s.rotatedVertex(c.b).z + s.rotatedVertex(c.c).z;
      if (!FaceTurnedToEye(a.sx, a.sy, b.sx, b.sy, d.sx, d.sy)) {
        hiddenDepth += depth;
        continue;
      }
      drawnDepth += depth;
      ++drawnHere;
      double toward = 0;
      for (int v : {c.a, c.b, c.c}) {
        const Point3f& n = s.rotatedNormal(v);
        const Point3i& r = s.rotatedVertex(v);
        toward += -n.x * r.x - n.y * r.y - n.z * (r.z + 1000.0);
      }
      towardEye += toward > 0;
    }
    drawn += drawnHere;
    ASSERT_LT(drawnDepth / drawnHere, hiddenDepth / (s.faceCount - drawnHere)) << "frame " << frame;
  }
  EXPECT_EQ(s.angX, 360);
  EXPECT_EQ(s.angY, 360);
  EXPECT_EQ(s.angZ, 360);
  // Nearly half the faces are turned to the eye in each pose.
  EXPECT_GT(drawn, 360 * s.faceCount * 2 / 5);
  EXPECT_GT(towardEye, drawn * 93 / 100);
}

TEST(Teapot, SmoothEnoughForGouraudShading) {
  pc::HeadlessScope scope;
  auto g = testing::SceneReady();
  // Where neighbouring faces agree, the mean of their unit normals is close
  // to unit length; only the creases (the spout's mouth, the knob's top)
  // shorten it much, and a flipped face would cancel its neighbours.
  int smooth = 0;
  double shortest = 1;
  for (int v = 1; v <= g->vertexCount; ++v) {
    const Point3f& n = g->vertexNormal(v);
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    smooth += length > 0.85;
    shortest = std::min(shortest, length);
  }
  EXPECT_GT(smooth, g->vertexCount * 3 / 4);
  EXPECT_GT(shortest, 0.4);
  // Every face has a direction (no three corners on a line).
  for (int f = 1; f <= g->faceCount; ++f) {
    const Point3f& n = g->faceNormal(f);
    ASSERT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-5) << f;
  }
}

}  // namespace
}  // namespace gleamspin
