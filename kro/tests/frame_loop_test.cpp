// The walker's start and its frame loop: falls, turns, moves, stops, jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kro/kro.h"
#include "platform/testing.h"

namespace kro {
namespace {

// A walker started as the program starts it, after the answers `turn` and
// `walk`, on the 256-colour screen (the palette is not needed here).
class FrameLoopTest : public ::testing::Test {
 protected:
  void Start(int16_t turn, int16_t walk) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    BuildTables(k);
    ReadLevel(k);
    k.turnStep = turn;
    k.walkStep = walk;
    StartWalk(k);
  }
  // Frames until the walker stands on its floor.
  void Land() {
    for (int i = 0; i < 40 && !(k.eyeLevel == k.standEyeLevel && k.fallSpeed == STAND_FALL_SPEED); ++i)
      ASSERT_FALSE(RunFrame(k));
    ASSERT_EQ(k.eyeLevel, k.standEyeLevel);
  }
  // Put the walker standing in the middle of a cell (or at a given spot).
  void PlaceAt(int32_t x, int32_t y) {
    k.posX = x;
    k.posY = y;
    k.standEyeLevel = STAND_EYE_FACTOR * HeightAt(k, CellOf(x), CellOf(y));
    k.eyeLevel = k.standEyeLevel;
    k.fallSpeed = STAND_FALL_SPEED;
  }
  void Hold(uint8_t scan) { scope.machine().PressKey(scan, false); }
  void Release(uint8_t scan) { scope.machine().ReleaseKey(scan, false); }

  pc::HeadlessScope scope;
  Kro k;
};

constexpr int32_t MID = CELL_SIZE / 2;

TEST_F(FrameLoopTest, StartValues) {
  Start(3, 2);
  EXPECT_EQ(k.posX, 32768);
  EXPECT_EQ(k.posY, 40960);
  EXPECT_EQ(k.turnStep, 15);
  EXPECT_EQ(k.walkStep, 2);
  EXPECT_EQ(k.lookStep, 5);
  EXPECT_EQ(k.columnWidth, 5);
  EXPECT_EQ(k.heading, 450);
  EXPECT_EQ(k.fallSpeed, 100);
  EXPECT_EQ(k.horizonY, 100);
  EXPECT_EQ(k.eyeLevel, -3600);
  EXPECT_EQ(k.standEyeLevel, 0);
}

TEST_F(FrameLoopTest, StartFallLandsOnTheStandingLevelThenResetsTheFallSpeed) {
  Start(1, 1);
  const std::vector<int16_t> eye = {-3500, -3375, -3225, -3050, -2850, -2625,
                                    -2375, -2100, -2250, -2250};
  const std::vector<int16_t> fall = {125, 150, 175, 200, 225, 250, 275, 300, 300, 100};
  for (size_t f = 0; f < eye.size(); ++f) {
    ASSERT_FALSE(RunFrame(k));
    EXPECT_EQ(k.standEyeLevel, -2250);
    EXPECT_EQ(k.eyeLevel, eye[f]) << "frame " << f + 1;
    EXPECT_EQ(k.fallSpeed, fall[f]) << "frame " << f + 1;
  }
}

TEST_F(FrameLoopTest, HeadingWrapsByLastAngleOnce) {
  struct Case {
    int16_t heading;
    uint8_t key;
    int16_t expected;
  };
  for (const Case& c : {Case{2, SCAN_LEFT, 1792}, Case{1794, SCAN_RIGHT, 4}, Case{0, SCAN_LEFT, 1790},
                        Case{1795, SCAN_RIGHT, 5}, Case{450, SCAN_RIGHT, 455}}) {
    Start(1, 1);
    Hold(c.key);
    k.heading = c.heading;
    ASSERT_FALSE(RunFrame(k));
    EXPECT_EQ(k.heading, c.expected) << "from " << c.heading;
    Release(c.key);
  }
}

TEST_F(FrameLoopTest, HeadingsLeftOutsideTheTablesByLargeTurnsStillReadInside) {
  Start(1000, 1);  // a turn step of 5,000: one wrap cannot bring it back
  Land();
  Hold(SCAN_RIGHT);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.heading, 450 + 5000 - 1795);
  Release(SCAN_RIGHT);
  Hold(SCAN_UP);
  const int32_t x0 = k.posX, y0 = k.posY;
  // The step reads the tables at 3655 as at 3655 - 2 x 1795 = 65.
  EXPECT_EQ(pc::ErrorStopMessage([&] { ASSERT_FALSE(RunFrame(k)); }), "");
  EXPECT_EQ(k.posX, x0 - k.cosineTable(65));
  EXPECT_EQ(k.posY, y0 - k.sineTable(65));
  Release(SCAN_UP);
  for (int f = 0; f < 20; ++f) {
    Hold(f % 2 ? SCAN_LEFT : SCAN_RIGHT);
    EXPECT_EQ(pc::ErrorStopMessage([&] { ASSERT_FALSE(RunFrame(k)); }), "") << "frame " << f;
  }
}

TEST_F(FrameLoopTest, HeldArrowKeysWalkAlongTheHeadingAndNegativeAnswersReverseThem) {
  Start(1, 2);
  Land();
  Hold(SCAN_UP);
  ASSERT_FALSE(RunFrame(k));  // heading 450 looks along -y
  EXPECT_EQ(k.posX, 32768);
  EXPECT_EQ(k.posY, 40960 - 2 * 409);
  ASSERT_FALSE(RunFrame(k));  // a held key acts in every frame
  EXPECT_EQ(k.posY, 40960 - 4 * 409);
  Release(SCAN_UP);
  ASSERT_FALSE(RunFrame(k));  // the break code matches nothing
  EXPECT_EQ(k.posY, 40960 - 4 * 409);
  Hold(SCAN_DOWN);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, 40960 - 2 * 409);
  Release(SCAN_DOWN);

  Start(-1, -1);
  Land();
  Hold(SCAN_RIGHT);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.heading, 445);
  Release(SCAN_RIGHT);
  Hold(SCAN_UP);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_GT(k.posY, 40960);
}

TEST_F(FrameLoopTest, WallsStopAMove) {
  Start(1, 1);
  PlaceAt(8 * CELL_SIZE + MID, 2 * CELL_SIZE + 100);  // next to the wall row y = 1
  Hold(SCAN_UP);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posX, 8 * CELL_SIZE + MID);
  EXPECT_EQ(k.posY, 2 * CELL_SIZE + 100);
}

TEST_F(FrameLoopTest, AStepUpOfAtMostAThousandEyeUnitsIsClimbedAHigherOneIsUndone) {
  Start(1, 1);
  // Out of the pit (height 1) onto its rim (height 40): 585 eye units.
  PlaceAt(14 * CELL_SIZE + MID, 5 * CELL_SIZE + 100);
  Hold(SCAN_UP);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(CellOf(k.posY), 4);
  EXPECT_EQ(k.eyeLevel, -600);
  Release(SCAN_UP);

  // From height 120 toward a wall of floor at height 600: undone.
  PlaceAt(11 * CELL_SIZE + MID, 12 * CELL_SIZE - 100);
  k.heading = 1350;  // looks along +y
  const int32_t y0 = k.posY;
  Hold(SCAN_UP);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, y0);
  EXPECT_EQ(k.eyeLevel, -1800);
  EXPECT_EQ(k.fallSpeed, STAND_FALL_SPEED);
}

TEST_F(FrameLoopTest, JumpWithARisesByFourteenHundredSeventyFiveAndComesBack) {
  Start(1, 1);
  Land();
  Hold(SCAN_A);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.eyeLevel, -2350);
  EXPECT_EQ(k.fallSpeed, JUMP_SPEED);
  Release(SCAN_A);
  int16_t highest = k.eyeLevel;
  for (int f = 0; f < 40; ++f) {
    ASSERT_FALSE(RunFrame(k));
    highest = std::min(highest, k.eyeLevel);
  }
  EXPECT_EQ(highest, -2250 - 1475);
  EXPECT_EQ(k.eyeLevel, -2250);
  EXPECT_EQ(k.fallSpeed, STAND_FALL_SPEED);
}

TEST_F(FrameLoopTest, AJumpNeedsTheWalkerStanding) {
  Start(1, 1);
  ASSERT_FALSE(RunFrame(k));  // still falling from the start
  Hold(SCAN_A);
  const int16_t fall = k.fallSpeed;
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.fallSpeed, fall + GRAVITY);
}

TEST_F(FrameLoopTest, DashLeapsFiftyTableUnitsButNotPastTheWallRing) {
  Start(1, 1);
  Land();
  Hold(SCAN_P);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, 40960 - 50 * 409);
  Release(SCAN_P);
  // From cell (8, 3) a dash would land beyond the grids: such cells are wall.
  PlaceAt(8 * CELL_SIZE + MID, 3 * CELL_SIZE + MID);
  Hold(SCAN_P);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, 3 * CELL_SIZE + MID);
}

TEST_F(FrameLoopTest, StripWidthAndHorizonKeysAndTheirClamps) {
  Start(1, 1);
  Hold(SCAN_KEYPAD_MINUS);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.columnWidth, 6);
  k.columnWidth = 50;
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.columnWidth, 50);
  Release(SCAN_KEYPAD_MINUS);
  Hold(SCAN_KEYPAD_PLUS);
  k.columnWidth = 1;
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.columnWidth, 1);
  Release(SCAN_KEYPAD_PLUS);

  Hold(SCAN_PAGE_UP);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.horizonY, 105);
  k.horizonY = 298;
  scope.machine().MoveMouse(0, 10);  // toward the user: raises horizonY too
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.horizonY, 300);
  Release(SCAN_PAGE_UP);
  Hold(SCAN_PAGE_DOWN);
  k.horizonY = -98;
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.horizonY, -100);
}

TEST_F(FrameLoopTest, MouseButtonsWalkAndJumpAndMotionSteers) {
  Start(1, 3);
  Land();
  pc::Machine& m = scope.machine();
  m.SetMouseButtons(1);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, 40960 - 3 * 409);
  m.SetMouseButtons(2);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, 40960);
  for (int buttons : {5, 6, 7}) {  // with the middle button held: nothing
    m.SetMouseButtons(buttons);
    ASSERT_FALSE(RunFrame(k));
    EXPECT_EQ(k.posY, 40960);
    EXPECT_EQ(k.eyeLevel, -2250);
  }
  // Both buttons jump: the lift, then this frame's airborne step.
  m.SetMouseButtons(3);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posY, 40960);
  EXPECT_EQ(k.eyeLevel, -2250 - 100 - 250);
  EXPECT_EQ(k.fallSpeed, JUMP_SPEED + GRAVITY);
  ASSERT_FALSE(RunFrame(k));  // airborne: held buttons do not jump again
  EXPECT_EQ(k.eyeLevel, -2250 - 100 - 250 - 225);
  m.SetMouseButtons(0);

  m.MoveMouse(12, -4);
  const int16_t heading = k.heading, horizon = k.horizonY;
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.heading, heading + 12);
  EXPECT_EQ(k.horizonY, horizon - 4);
  ASSERT_FALSE(RunFrame(k));  // the counts were cleared by the read
  EXPECT_EQ(k.heading, heading + 12);
  m.MoveMouse(-500, 0);
  k.heading = 100;
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.heading, 100 - 500 + 1795);
}

TEST_F(FrameLoopTest, MouseStepsGoAlongTheHeadingBeforeTheMouseTurnsItAndWallsStopThem) {
  Start(1, 3);
  Land();
  pc::Machine& m = scope.machine();
  m.SetMouseButtons(1);
  m.MoveMouse(450, 0);  // a quarter turn, but only after the step
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.heading, 900);
  EXPECT_EQ(k.posX, 32768);
  EXPECT_EQ(k.posY, 40960 - 3 * 409);
  // Now along +x; from beside the wall column x = 20 the step is undone.
  PlaceAt(20 * CELL_SIZE - 100, 10 * CELL_SIZE + MID);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(k.posX, 20 * CELL_SIZE - 100);
  m.SetMouseButtons(0);
}

TEST_F(FrameLoopTest, TheMouseJumpTestsThePreviousFramesStandingLevelTheAJumpTheNewOne) {
  Start(1, 1);
  k.heading = 900;  // along +x
  pc::Machine& m = scope.machine();
  // Standing on (3, 11), height 120, just before (4, 11), height 130.
  PlaceAt(4 * CELL_SIZE - 100, 11 * CELL_SIZE + MID);
  ASSERT_FALSE(RunFrame(k));  // standEyeLevel of this cell: -1800
  ASSERT_EQ(k.standEyeLevel, -1800);
  Hold(SCAN_UP);
  m.SetMouseButtons(3);
  ASSERT_FALSE(RunFrame(k));
  // The step up came first, yet the eye still equalled last frame's level:
  // the jump sets -250 and lifts the eye to -1900; the new cell's standing
  // level -1950 is higher still, so the eye is put on it and the fall speed
  // stays.
  EXPECT_EQ(CellOf(k.posX), 4);
  EXPECT_EQ(k.standEyeLevel, -1950);
  EXPECT_EQ(k.eyeLevel, -1950);
  EXPECT_EQ(k.fallSpeed, JUMP_SPEED);
  m.SetMouseButtons(0);
  Release(SCAN_UP);

  // "A" with a step onto the higher cell in the same frame cannot happen
  // (one key a frame); with the mouse stepping and "A" held, the new cell's
  // level decides: the eye is below it, so there is no jump.
  PlaceAt(4 * CELL_SIZE - 100, 11 * CELL_SIZE + MID);
  ASSERT_FALSE(RunFrame(k));
  Hold(SCAN_A);
  m.SetMouseButtons(1);
  ASSERT_FALSE(RunFrame(k));
  EXPECT_EQ(CellOf(k.posX), 4);
  EXPECT_EQ(k.eyeLevel, -1950);
  EXPECT_EQ(k.fallSpeed, STAND_FALL_SPEED);
  m.SetMouseButtons(0);
}

TEST_F(FrameLoopTest, EscEndsTheFrameBeforeTheMouseIsRead) {
  Start(1, 1);
  scope.machine().MoveMouse(7, 3);
  Hold(SCAN_ESC);
  const int16_t heading = k.heading;
  EXPECT_TRUE(RunFrame(k));
  EXPECT_EQ(k.heading, heading);
  EXPECT_EQ(scope.machine().mouse.motionX, 7);
  EXPECT_FALSE(scope.machine().mouse.used);
}

TEST_F(FrameLoopTest, KeyBufferIsEmptiedEveryFrame) {
  Start(1, 1);
  for (uint8_t scan : {uint8_t{0x10}, uint8_t{0x11}, uint8_t{0x12}}) {
    scope.machine().PressKey(scan, false);
    scope.machine().ReleaseKey(scan, false);
  }
  ASSERT_FALSE(scope.machine().keyboard.buffer.empty());
  ASSERT_FALSE(RunFrame(k));
  EXPECT_TRUE(scope.machine().keyboard.buffer.empty());
}

TEST_F(FrameLoopTest, ExitSequencePrintsTheClosingLinesInTextMode) {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  bool ended = false;
  try {
    ExitSequence();
  } catch (const pc::ProgramEndSignal& end) {
    ended = true;
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(pc::CurrentScreenMode(), pc::ScreenMode::kText);
  EXPECT_EQ(scope.machine().video.textColumns, 80);
  EXPECT_NE(scope.machine().transcript.find("Thanks...\nRefer to the README!!.TXT file to get\n"
                                            "help and see what the controls are.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kro
