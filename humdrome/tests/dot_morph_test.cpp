// The dot morph: glow sprites, shapes, the polar turn and the first frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "humdrome/coord_figure.h"
#include "humdrome/dot_morph.h"
#include "humdrome/table_trig.h"
#include "platform/tests/support/scratch_folder.h"
#include "platform/pc.h"
#include "platform/machine.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// Prepares the mode and the trigonometry tables but leaves the start to each test, which may first
// note the random seed or put a figure file in place.
class DotMorphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    BuildTables(tables);
  }
  void Start() { StartDotMorph(scene); }
  // The targets of all shapes lie in one run, 84 balls to a shape: 0 cube, 1 cylinder, 2 sphere, 3
  // spiral, 4 figure, 5 cloud. Ball 3 of the figure is entry 339.
  std::array<int32_t, 3> Target(int shape, int p) {
    const int e = BALL_COUNT * shape + p;
    return {scene.shapeTargets.x(e), scene.shapeTargets.y(e), scene.shapeTargets.z(e)};
  }
  std::vector<int> SpriteRow(int sprite, int row) {
    std::vector<int> v;
    for (int c = 0; c < GLOW_SPRITE_WIDTH; ++c) v.push_back(scene.Sprite(sprite)[GLOW_SPRITE_WIDTH * row + c]);
    return v;
  }
  int NonZero(int sprite) {
    int n = 0;
    for (int i = 0; i < GLOW_SPRITE_BYTES; ++i) n += scene.Sprite(sprite)[i] != 0;
    return n;
  }
  int Pixel(int x, int y) { return scene.Pixels()[MORPH_IMAGE_WIDTH * y + x]; }

  pc::HeadlessScope scope;
  TrigTables tables;
  DotMorph scene;
};

// A sprite is 25 x 21 bytes with its peak of 63 at column 12, row 10. Along the middle row sprite
// 0 loses 5 a column and still has 3 at the edge, while sprite 55 loses 16 and is gone after three
// columns.
TEST_F(DotMorphTest, GlowSpritesShrinkAsTheirIndexGrows) {
  Start();
  EXPECT_EQ(SpriteRow(0, 10), (std::vector<int>{3, 8, 13, 18, 23, 28, 33, 38, 43, 48, 53, 58, 63,
                                                58, 53, 48, 43, 38, 33, 28, 23, 18, 13, 8, 3}));
  EXPECT_EQ(SpriteRow(0, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 2, 1, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(SpriteRow(55, 10), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 31, 47, 63, 47, 31,
                                                 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<int> empty(GLOW_SPRITE_WIDTH, 0);
  for (int row = 0; row <= 6; ++row) EXPECT_EQ(SpriteRow(55, row), empty) << row;
  for (int row = 14; row <= 20; ++row) EXPECT_EQ(SpriteRow(55, row), empty) << row;
  // The counts come back in the frame tests: 413 is the area of the largest sprite, and 111 that
  // of the sprite all balls share in the first frame.
  EXPECT_EQ(NonZero(0), 413);
  EXPECT_EQ(NonZero(24), 111);
  EXPECT_EQ(NonZero(55), 41);
  for (int i = 0; i < GLOW_SPRITE_COUNT; ++i) EXPECT_EQ(scene.Sprite(i)[GLOW_SPRITE_WIDTH * 10 + 12], 63);
  // The picture's header sits behind the sprites.
  EXPECT_EQ(scene.morphBuffer(MORPH_IMAGE_OFFSET / 2), 1920);
  EXPECT_EQ(scene.morphBuffer(MORPH_IMAGE_OFFSET / 2 + 1), 150);
}

// The expected points show each shape's order. The cube has 7 points to an edge, and balls 0, 28
// and 56 start from the same corner. The cylinder has 12 to a ring, with rings 30 apart in y. On
// the sphere ball 36 begins the middle ring. The spiral climbs 4 in z with each ball, from -166 to
// 166.
TEST_F(DotMorphTest, ShapePointsOfTheCubeCylinderSphereAndSpiral) {
  Start();
  for (int p = 0; p <= 6; ++p) EXPECT_EQ(Target(0, p), (std::array<int32_t, 3>{-60, -60, -60 + 20 * p})) << p;
  EXPECT_EQ(Target(0, 28), (std::array<int32_t, 3>{-60, -60, -60}));
  EXPECT_EQ(Target(0, 56), (std::array<int32_t, 3>{-60, -60, -60}));
  EXPECT_EQ(Target(0, 83), (std::array<int32_t, 3>{60, 60, 60}));
  EXPECT_EQ(Target(1, 0), (std::array<int32_t, 3>{50, -90, 0}));
  EXPECT_EQ(Target(1, 1), (std::array<int32_t, 3>{43, -90, 25}));
  EXPECT_EQ(Target(1, 12), (std::array<int32_t, 3>{50, -60, 0}));
  EXPECT_EQ(Target(1, 83)[1], 90);
  EXPECT_EQ(Target(2, 0), (std::array<int32_t, 3>{26, -96, 0}));
  EXPECT_EQ(Target(2, 36), (std::array<int32_t, 3>{100, 0, 0}));
  EXPECT_EQ(Target(3, 0), (std::array<int32_t, 3>{0, 0, -166}));
  EXPECT_EQ(Target(3, 41), (std::array<int32_t, 3>{56, 110, -2}));
  EXPECT_EQ(Target(3, 83), (std::array<int32_t, 3>{2, -2, 166}));
}

TEST_F(DotMorphTest, FigureIsTheHalvedCoordFileAndTheCloudDraws252Times) {
  // The seed is noted before the start so that the cloud's draws can be repeated afterwards.
  const uint32_t seed = pc::RandomSeed();
  Start();
  const uint32_t afterStart = pc::RandomSeed();
  const std::vector<int16_t> words = MakeCoordFigure();
  ASSERT_EQ(words.size(), 168u);
  for (int p = 0; p < BALL_COUNT; ++p)
    EXPECT_EQ(Target(4, p), (std::array<int32_t, 3>{words[p] / 2, words[p + 84] / 2, 0})) << p;
  pc::SetRandomSeed(seed);
  for (int p = 0; p < BALL_COUNT; ++p) {
    // The three draws stand in separate statements because their order, x then y then z for each
    // ball, is part of what is tested.
    const int32_t x = pc::ToInt32(180.0L * pc::Rnd() - 90);
    const int32_t y = pc::ToInt32(180.0L * pc::Rnd() - 90);
    const int32_t z = pc::ToInt32(180.0L * pc::Rnd() - 90);
    ASSERT_EQ(Target(5, p), (std::array<int32_t, 3>{x, y, z})) << p;
  }
  EXPECT_EQ(pc::RandomSeed(), afterStart);  // the cloud made the set-up's only draws
}

// The outline starts at the cusp, and point 42, half of the 84 points further on, is the lower
// tip. The extremes can start from 0 because the figure lies on both sides of both axes.
TEST(CoordFigure, IsAHeartThatFitsTheMorph) {
  const std::vector<int16_t> words = MakeCoordFigure();
  ASSERT_EQ(words.size(), 168u);
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int p = 0; p < 84; ++p) {
    minX = std::min<int>(minX, words[p]);
    maxX = std::max<int>(maxX, words[p]);
    minY = std::min<int>(minY, words[p + 84]);
    maxY = std::max<int>(maxY, words[p + 84]);
  }
  // Halved, the figure spans about the sphere's size and stays centred.
  EXPECT_GT(maxX, 200);
  EXPECT_LT(maxX, 300);
  EXPECT_EQ(minX, -maxX);
  EXPECT_LT(std::abs(minY + maxY), 20);
  // Left-right symmetric, its cusp at the top (y grows downward) on the axis.
  EXPECT_EQ(words[0], 0);
  EXPECT_LT(words[84], 0);
  EXPECT_EQ(words[42], 0);
  EXPECT_EQ(words[84 + 42], maxY);
}

// A folder of its own for the hand-made figure files.
class CoordFileTest : public DotMorphTest {
 protected:
  void SetUp() override {
    DotMorphTest::SetUp();
    // Entered before the start, which looks for Coord.bsv in the current folder.
    folder.Enter();
  }
  // Word i holds i + 1, low byte first, so a target value tells which word it was read from.
  void WriteCoord(int words) {
    std::vector<uint8_t> data;
    for (int i = 0; i < words; ++i) {
      const int16_t v = static_cast<int16_t>(i + 1);
      data.push_back(static_cast<uint8_t>(v & 0xFF));
      data.push_back(static_cast<uint8_t>(v >> 8));
    }
    ASSERT_TRUE(pc::WriteWholeFile("Coord.bsv", pc::MakeMemoryImage(data)));
  }
  script_run::ScratchFolder folder;
};

TEST_F(CoordFileTest, LongerFileGivesOnlyTheFirst168Words) {
  // Words 168 to 199 must be ignored; ball 83 takes its y from word 167, the last one used.
  WriteCoord(200);
  EXPECT_EQ(pc::ErrorStopMessage([&] { Start(); }), "");
  EXPECT_EQ(Target(4, 0), (std::array<int32_t, 3>{0, 42, 0}));    // 1 \ 2, 85 \ 2
  EXPECT_EQ(Target(4, 83), (std::array<int32_t, 3>{42, 84, 0}));  // 84 \ 2, 168 \ 2
}

TEST_F(CoordFileTest, ShorterFileLeavesTheRestAtZero) {
  // A hundred words fill all 84 x values but just the first 16 y values, so ball 16 keeps its x
  // and has y = 0.
  WriteCoord(100);
  EXPECT_EQ(pc::ErrorStopMessage([&] { Start(); }), "");
  EXPECT_EQ(Target(4, 3), (std::array<int32_t, 3>{2, 44, 0}));
  EXPECT_EQ(Target(4, 15), (std::array<int32_t, 3>{8, 50, 0}));  // word 99 is 100
  EXPECT_EQ(Target(4, 16), (std::array<int32_t, 3>{8, 0, 0}));
}

TEST_F(CoordFileTest, MissingOrUntaggedFileStops) {
  EXPECT_EQ(pc::ErrorStopMessage([&] { Start(); }), "File not found");
  std::vector<uint8_t> bytes = pc::MakeMemoryImage(std::vector<uint8_t>(336, 0));
  // Clearing the first byte spoils the tag that marks a memory image, while the length stays right
  // for 168 words.
  bytes[0] = 0;
  ASSERT_TRUE(pc::WriteWholeFile("Coord.bsv", bytes));
  EXPECT_EQ(pc::ErrorStopMessage([&] { Start(); }), "Bad file mode");
}

TEST_F(DotMorphTest, PolarTurnCases) {
  // The origin has no direction, and any turn must leave it in place.
  int32_t u = 0, v = 0;
  PolarTurn(tables, u, v, 12345);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);

  // A turn of 0 exchanges the pair, up to the tables' precision.
  u = 30, v = 70;
  PolarTurn(tables, u, v, 0);
  EXPECT_NEAR(u, 70, 1);
  EXPECT_NEAR(v, 30, 1);

  // A sum of -1 is reduced to 65535: sine 0, cosine 16384.
  u = 100, v = 0;
  PolarTurn(tables, u, v, -1);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 100);
  u = 100, v = 0;
  // Three whole turns below the case before, so the reduction must also handle sums several turns
  // under zero.
  PolarTurn(tables, u, v, -65536 * 3 - 1);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 100);

  // abs(u) = abs(v): the radius comes from the cosine of 8192, which the
  // mirrored quadrant reads one entry short (11584, not the sine's 11585).
  ASSERT_NE(FnCos(tables, 8192), FnSin(tables, 8192));
  // Large values make the one-entry difference visible: u comes out as 100008 and v as 99999. The
  // products, about 1.64 thousand million, still fit in 32 bits.
  u = 100000, v = 100000;
  PolarTurn(tables, u, v, 0);
  const int32_t r = (16384 * 100000) / FnCos(tables, 8192);
  EXPECT_EQ(r, 141436);
  EXPECT_EQ(u, (FnSin(tables, 8192) * r) / 16384);
  EXPECT_EQ(v, (FnCos(tables, 8192) * r) / 16384);
}

TEST_F(DotMorphTest, FirstFrameDrawsAllBallsWithSprite24AtTheCentre) {
  Start();
  ComposeDotMorphFrame(scene, tables);
  for (int p = 0; p < BALL_COUNT; ++p) {
    ASSERT_EQ(scene.turnedPoints.x(p), 50);
    ASSERT_EQ(scene.turnedPoints.y(p), 0);
    ASSERT_EQ(scene.turnedPoints.z(p), 280);
    ASSERT_EQ(scene.ballCentreX(p), 148);
    ASSERT_EQ(scene.ballCentreY(p), 75);
  }
  // The 84 equal sprites add up and stop at 127. A sprite value of 1 gives 84, and 2 or more
  // reaches the limit, so the 111 lit pixels split into 107 and 4.
  int at127 = 0, at84 = 0, other = 0;
  for (int i = 0; i < MORPH_IMAGE_WIDTH * MORPH_IMAGE_HEIGHT; ++i) {
    const int v = scene.Pixels()[i];
    at127 += v == 127;
    at84 += v == 84;
    other += v != 0 && v != 127 && v != 84;
  }
  EXPECT_EQ(at127, 107);
  EXPECT_EQ(at84, 4);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(Pixel(148, 75), 127);
  // The first morph step: 1/30 of the way, truncated.
  EXPECT_EQ(scene.morphPoints.x(0), -2);  // target -60
  EXPECT_EQ(scene.morphPoints.z(1), -1);  // target -40
  EXPECT_EQ(scene.morphPoints.z(2), 0);   // target -20
  EXPECT_EQ(scene.morphPoints.z(4), 0);   // target 20
  EXPECT_EQ(scene.morphPoints.x(83), 2);  // target 60
}

// A step of 1/30 of the way can truncate to nothing, as it does for a distance of 20, so the last
// of the 30 steps has to cover whatever is left.
TEST_F(DotMorphTest, BallsArriveInFrame29AndHoldUntilTheNextShape) {
  Start();
  for (int F = 0; F <= 29; ++F) {
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
  }
  for (int p = 0; p < BALL_COUNT; ++p) ASSERT_EQ(scene.morphPoints.x(p), Target(0, p)[0]);
  for (int p = 0; p < BALL_COUNT; ++p) ASSERT_EQ(scene.morphPoints.z(p), Target(0, p)[2]);
  for (int F = 30; F <= 248; ++F) {
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
  }
  EXPECT_EQ(scene.targetShape, 0);
  for (int p = 0; p < BALL_COUNT; ++p) ASSERT_EQ(scene.morphPoints.y(p), Target(0, p)[1]);
  // The target changes at the end of this frame, after the balls have moved, so they still stand
  // on the cube.
  ComposeDotMorphFrame(scene, tables);  // F = 249
  EXPECT_EQ(scene.targetShape, 1);
  for (int p = 0; p < BALL_COUNT; ++p) ASSERT_EQ(scene.morphPoints.x(p), Target(0, p)[0]);
  ShowDotMorphFrame(scene);
  ComposeDotMorphFrame(scene, tables);  // F = 250 moves toward the cylinder
  // Ball 0 goes from y = -60 toward -90, a first step of -1 to -61.
  EXPECT_EQ(scene.morphPoints.y(0), -60 + (-90 + 60) / 30);
}

// Each frame keeps three quarters and drops the fraction: 127 gives 95.25, kept as 95. Dropping it
// is what lets a trail end, since 1 becomes 0; with rounding it would stay at 1.
TEST_F(DotMorphTest, TrailsFadeA127PixelToNothingInFifteenFrames) {
  Start();
  scene.lastBall = -1;  // draw no ball, only fade
  scene.Pixels()[0] = 127;
  const int expected[] = {95, 71, 53, 39, 29, 21, 15, 11, 8, 6, 4, 3, 2, 1, 0};
  for (const int level : expected) {
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
    ASSERT_EQ(Pixel(0, 0), level);
  }
}

// The pulse is multiplied by 7/8 and cut toward zero: -50 gives -43.75, kept as -43. Cutting
// toward zero also ends it, as -1 becomes 0.
TEST_F(DotMorphTest, SizePulseDecaysBySevenEighthsAndSwellsEvery40Frames) {
  Start();
  scene.sizePulse = -50;
  const int expected[] = {-43, -37, -32, -28, -24, -21};
  for (const int pulse : expected) {
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
    ASSERT_EQ(scene.sizePulse, pulse);
  }
  scene.sizePulse = -1;
  ComposeDotMorphFrame(scene, tables);
  EXPECT_EQ(scene.sizePulse, 0);
  // ShowDotMorphFrame advances the frame count, and the frame composed above has not been shown
  // yet, so the loop shows first. It stops with frame 39 composed, the one that sets a new pulse.
  while (scene.frameCount % 40 != 39) {
    ShowDotMorphFrame(scene);
    ComposeDotMorphFrame(scene, tables);
  }
  EXPECT_LE(scene.sizePulse, -25);
  EXPECT_GE(scene.sizePulse, -50);
}

// The ball's turned depth is 280 - 500 = -220 and is stored as it is; the limit applies to the
// projection and the sprite choice. The centre at 225 leaves room for the sprite's 12 columns to
// the right in a row of 240, so all 413 pixels are drawn.
TEST_F(DotMorphTest, BallBehindTheEyeIsClampedAndDrawnWithTheLargestSprite) {
  Start();
  scene.lastBall = 0;
  scene.morphPoints.z(0) = -500;
  scene.turnXZ = -16384;  // turns (0, -500) to itself: sine 0, cosine -1
  ComposeDotMorphFrame(scene, tables);
  EXPECT_EQ(scene.turnedPoints.x(0), 50);
  EXPECT_EQ(scene.turnedPoints.z(0), -220);
  EXPECT_EQ(scene.ballCentreX(0), 225);
  EXPECT_EQ(scene.ballCentreY(0), 75);
  int lit = 0;
  for (int i = 0; i < MORPH_IMAGE_WIDTH * MORPH_IMAGE_HEIGHT; ++i) lit += scene.Pixels()[i] != 0;
  EXPECT_EQ(lit, 413);
  EXPECT_EQ(Pixel(225, 75), 63);
}

// With no accumulated turn the first turn takes (x, y) to (y, x) and the
// second (x, z) to (z, x): the order of the two turns decides where a ball
// goes, and the projection and the depth term divide toward zero.
TEST_F(DotMorphTest, TurnsXYThenXZAndDividesTowardZero) {
  Start();
  scene.lastBall = 2;
  const int32_t start[3][3] = {{100, 0, 0}, {-100, 0, 0}, {0, 55, 0}};
  for (int p = 0; p < 3; ++p) {
    scene.morphPoints.x(p) = start[p][0];
    scene.morphPoints.y(p) = start[p][1];
    scene.morphPoints.z(p) = start[p][2];
  }
  ComposeDotMorphFrame(scene, tables);
  const struct {
    std::array<int32_t, 3> turned;
    int32_t centreX, centreY;
  } expected[] = {
      {{50, 100, 280}, 148, 122},  // 13300 \ 280 = 47 (47.5)
      {{50, -100, 280}, 148, 28},  // -13300 \ 280 = -47, not -48
      {{50, 0, 335}, 143, 75},     // 8000 \ 335 = 23
  };
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ((std::array<int32_t, 3>{scene.turnedPoints.x(p), scene.turnedPoints.y(p), scene.turnedPoints.z(p)}),
              expected[p].turned);
    EXPECT_EQ(scene.ballCentreX(p), expected[p].centreX);
    EXPECT_EQ(scene.ballCentreY(p), expected[p].centreY);
  }
}

// The depth term (320 - z) \ 10 of a ball beyond 320 is negative: -15 \ 10
// is -1, so a ball at depth 335 takes sprite 29, not 30.
TEST_F(DotMorphTest, BallBeyondDepth320TakesTheSpriteOfTheTruncatedQuotient) {
  Start();
  scene.lastBall = 0;
  scene.morphPoints.y(0) = 55;  // turned to (50, 0, 335), centre (143, 75)
  ComposeDotMorphFrame(scene, tables);
  ASSERT_EQ(scene.turnedPoints.z(0), 335);
  // If the two sprites looked alike, the comparison below could not tell the right quotient from
  // the wrong one.
  ASSERT_NE(SpriteRow(29, 10), SpriteRow(30, 10));
  for (int b = 0; b < GLOW_SPRITE_HEIGHT; ++b)
    for (int c = 0; c < GLOW_SPRITE_WIDTH; ++c)
      ASSERT_EQ(Pixel(143 - 12 + c, 75 - 10 + b), scene.Sprite(29)[GLOW_SPRITE_WIDTH * b + c]) << b << "," << c;
}

// The scene's draws per frame: the size pulse when F mod 40 = 39, and the two
// speed drifts unless the new frame count is a multiple of 10.
TEST_F(DotMorphTest, SpeedsDriftInNineFramesOfTenAndThePulseEveryFortieth) {
  Start();
  for (int F = 0; F <= 80; ++F) {
    const uint32_t before = pc::RandomSeed();
    const int32_t speedXY = scene.turnSpeedXY, speedXZ = scene.turnSpeedXZ;
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
    const uint32_t after = pc::RandomSeed();
    pc::SetRandomSeed(before);
    if (F % 40 == 39) {
      EXPECT_EQ(scene.sizePulse, pc::ToInt16(-25.0L * pc::Rnd() - 25)) << F;
    }
    if ((F + 1) % 10 != 0) {
      const int32_t xy = pc::ToInt32(speedXY + 60.0L * pc::Rnd() - 30);
      const int32_t xz = pc::ToInt32(speedXZ + 60.0L * pc::Rnd() - 30);
      EXPECT_EQ(scene.turnSpeedXY, xy) << F;
      EXPECT_EQ(scene.turnSpeedXZ, xz) << F;
    } else {
      EXPECT_EQ(scene.turnSpeedXY, speedXY) << F;
      EXPECT_EQ(scene.turnSpeedXZ, speedXZ) << F;
    }
    ASSERT_EQ(pc::RandomSeed(), after) << "frame " << F << " made other draws";
  }
}

// The phases of the whole scene without a key: a new target after every
// 250th frame, one ball fewer from frame 1501, black from frame 1598 and the
// end after frame 1612.
TEST_F(DotMorphTest, ShapesChangeEvery250FramesAndBallsGoFromFrame1501) {
  Start();
  int32_t F = 0;
  for (;; ++F) {
    ASSERT_EQ(scene.frameCount, F);
    ASSERT_EQ(scene.lastBall, F <= 1500 ? 83 : 1583 - F) << F;
    ComposeDotMorphFrame(scene, tables);
    // From frame 1499 the quotient would be 6, but the last shape, 5, stays the target.
    ASSERT_EQ(scene.targetShape, std::min(5, (F + 1) / 250)) << F;
    if (F == 1597 || F == 1598) {
      int lit = 0;
      for (int i = 0; i < MORPH_IMAGE_WIDTH * MORPH_IMAGE_HEIGHT; ++i) lit += scene.Pixels()[i] != 0;
      if (F == 1597) EXPECT_GT(lit, 0);
      else EXPECT_EQ(lit, 0);
    }
    ShowDotMorphFrame(scene);
    if (scene.lastBall <= END_LAST_BALL) break;
    // Makes a scene that never ends fail here instead of looping on.
    ASSERT_LT(F, 2000);
  }
  EXPECT_EQ(F, 1612);
  // Showing frame 1612 lowers the index to 1583 - 1613 = -30, the value that ends the loop.
  EXPECT_EQ(scene.lastBall, -30);
}

// One ball alone peaks at 63, pure blue; the upper half, red and green at i - 64, is reached where
// glows add up. Entries 63 and 64 are equal, so the ramps join without a jump.
TEST_F(DotMorphTest, PaletteIsBlueThenBlueToWhite) {
  Start();
  const auto& levels = scope.machine().dac.levels;
  auto entry = [&](int i) { return std::array<int, 3>{levels[3 * i], levels[3 * i + 1], levels[3 * i + 2]}; };
  EXPECT_EQ(entry(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(entry(40), (std::array<int, 3>{0, 0, 40}));
  EXPECT_EQ(entry(63), (std::array<int, 3>{0, 0, 63}));
  EXPECT_EQ(entry(64), (std::array<int, 3>{0, 0, 63}));
  EXPECT_EQ(entry(100), (std::array<int, 3>{36, 36, 63}));
  EXPECT_EQ(entry(127), (std::array<int, 3>{63, 63, 63}));
}

}  // namespace

namespace {

// Midnight comes 0.01 s after the clock's starting value, less than one frame of 0.04 s. The time
// is measured from after the tables are built, so that the limits cover just the scene.
TEST(DotMorphAcrossMidnight, PacingKeepsItsRateWhenTheClockFallsBackToZero) {
  pc::HeadlessScope scope("clock 86399.99\nlimit 120");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  TrigTables tables;
  BuildTables(tables);
  const int64_t start = scope.Now();
  DotMorphScene(tables);
  // 1,613 frames at 25 a second: about 64.5 s, not a day.
  EXPECT_GT(scope.Now() - start, 64000000000LL);
  EXPECT_LT(scope.Now() - start, 66000000000LL);
  // It leaves its last frame (black by then) and its palette.
  EXPECT_EQ(scope.machine().dac.levels[3 * 64 + 2], 63);
}

}  // namespace

}  // namespace humdrome
