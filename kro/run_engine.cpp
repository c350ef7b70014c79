// The walker's main routine: its start, its frame loop and its way out.
#include <cmath>
#include <cstdlib>

#include "kro/kro.h"

namespace kro {

namespace {

// Single-precision constants of the table formulas.
constexpr float TABLE_PI = 3.14159f;
// Angles count 900 units to a half turn, so heading 450 is a quarter turn: cosine 0, sine 409.
constexpr float TABLE_HALF_TURN = 900.0f;
constexpr float TABLE_SCALE = 4096.0f;

int32_t Sine(const Kro& k, int32_t angle) { return k.sineTable(TableIndex(angle)); }
int32_t Cosine(const Kro& k, int32_t angle) { return k.cosineTable(TableIndex(angle)); }

// A step of n table units along the heading, forward (subtracting) or back.
void StepForward(Kro& k, int32_t units) {
  // Table values peak at 409, so one unit at heading 450 lowers posY by 409 and leaves posX alone.
  k.posX = pc::Sub32(k.posX, pc::Mul32(units, Cosine(k, k.heading)));
  k.posY = pc::Sub32(k.posY, pc::Mul32(units, Sine(k, k.heading)));
}
void StepBack(Kro& k, int32_t units) {
  k.posX = pc::Add32(k.posX, pc::Mul32(units, Cosine(k, k.heading)));
  k.posY = pc::Add32(k.posY, pc::Mul32(units, Sine(k, k.heading)));
}

int16_t KindUnderWalker(const Kro& k) { return KindAt(k, CellOf(k.posX), CellOf(k.posY)); }
int16_t HeightUnderWalker(const Kro& k) { return HeightAt(k, CellOf(k.posX), CellOf(k.posY)); }

// Restores both coordinates to where the frame began, so a blocked diagonal move does not slide
// along the wall.
void StopAtWall(Kro& k) {
  if (KindUnderWalker(k) > MAX_PASSABLE_KIND) {
    k.posX = k.prevPosX;
    k.posY = k.prevPosY;
  }
}

// Eye levels are negative and a smaller number is higher, so subtracting the lift raises the eye.
void Jump(Kro& k) {
  k.fallSpeed = JUMP_SPEED;
  k.eyeLevel = pc::Sub16(k.eyeLevel, JUMP_LIFT);
}

}  // namespace

int32_t TableIndex(int32_t angle) {
  if (angle < 0) {
    // -5 gives 1790 and -1795 gives 0.
    const int32_t r = angle % LAST_ANGLE;  // the repeated "+= 1795" of the wrap
    return r < 0 ? r + LAST_ANGLE : r;
  }
  // Shifting by one keeps 1795 itself as a result: 3590 gives 1795, 3655 gives 65.
  if (angle > LAST_ANGLE) return (angle - 1) % LAST_ANGLE + 1;  // repeated "-= 1795"
  return angle;
}

void BuildTables(Kro& k) {
  for (int32_t i = 0; i <= LAST_ANGLE; ++i) {
    const long double a = static_cast<long double>(i) * TABLE_PI / TABLE_HALF_TURN;
    // The integer division drops the fraction: 4096 / 10 becomes 409.
    k.sineTable(i) = pc::ToInt32(sinl(a) * TABLE_SCALE) / 10;
    k.cosineTable(i) = pc::ToInt32(cosl(a) * TABLE_SCALE) / 10;
  }
  for (int32_t i = -159; i <= 160; ++i) {
    // The factor is 1 at offset 0 and grows toward the edges, to about 1.18 at offset 160 (32
    // degrees).
    k.fishEyeScale(i) =
        static_cast<float>(1.0L / cosl(static_cast<long double>(i) * TABLE_PI / TABLE_HALF_TURN));
  }
}

void EmptyKeyBuffer() {
  while (!pc::InKey().empty()) {
  }
}

// Start steps 1 to 8: tables, level, screen, palette, title, questions.
void StartEngine(Kro& k) {
  BuildTables(k);
  ReadLevel(k);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  LoadPalette();
  ShowTitle();
  pc::ClearScreen();
  pc::SetTextColour(PROMPT_COLOR);
  k.turnStep = pc::InputInteger("How fast do you want to turn(1-5)");
  k.walkStep = pc::InputInteger("How fast do you want to walk(1-5)");
  StartWalk(k);
}

// Start steps 9 to 12: the walker on the corner of its start cell, high
// above the floor so that it drops onto it.
void StartWalk(Kro& k) {
  // Run once per level read and pair of answers: position and turn step are scaled in place, so a
  // second call would scale them again.
  k.lookStep = LOOK_STEP;
  k.columnWidth = START_COLUMN_WIDTH;
  k.turnStep = pc::Mul16(5, k.turnStep);
  // Kept before the scaling below, because HeightAt takes cell numbers.
  const int32_t startCellX = k.posX, startCellY = k.posY;
  k.posX = pc::Mul32(CELL_SIZE, k.posX);
  k.posY = pc::Mul32(CELL_SIZE, k.posY);
  k.heading = START_HEADING;
  k.fallSpeed = STAND_FALL_SPEED;
  k.horizonY = START_HORIZON;
  k.eyeLevel = pc::Mul16(START_EYE_FACTOR, HeightAt(k, startCellX, startCellY));
}

bool RunFrame(Kro& k) {
  RenderView(k);                                                 // 1
  // Reading the port gives the latest scan code, so a held key acts in every frame and a break
  // code matches no test below.
  k.keyCode = pc::InPort(pc::kKeyboardDataPort);                 // 2
  k.prevPosX = k.posX;                                           // 3
  k.prevPosY = k.posY;
  if (k.keyCode == SCAN_RIGHT) k.heading = pc::Add16(k.heading, k.turnStep);  // 4
  if (k.keyCode == SCAN_LEFT) k.heading = pc::Sub16(k.heading, k.turnStep);   // 5
  if (k.keyCode == SCAN_DOWN) StepBack(k, k.walkStep);                        // 6
  if (k.keyCode == SCAN_UP) StepForward(k, k.walkStep);                       // 7
  StopAtWall(k);                                                              // 8
  if (k.keyCode == SCAN_KEYPAD_MINUS) k.columnWidth = pc::Add16(k.columnWidth, 1);  // 9
  if (k.keyCode == SCAN_KEYPAD_PLUS) k.columnWidth = pc::Sub16(k.columnWidth, 1);
  // Leaves before the mouse is read, so pending motion counts stay untouched.
  if (k.keyCode == SCAN_ESC) return true;                                     // 10
  if (k.keyCode == SCAN_PAGE_UP) k.horizonY = pc::Add16(k.horizonY, k.lookStep);  // 11
  if (k.keyCode == SCAN_PAGE_DOWN) k.horizonY = pc::Sub16(k.horizonY, k.lookStep);
  if (k.keyCode == SCAN_P) StepForward(k, DASH_FACTOR);                       // 12
  if (MouseLeftButton(k) == 1) StepForward(k, k.walkStep);                    // 13
  if (MouseRightButton(k) == 1) StepBack(k, k.walkStep);                      // 14
  // standEyeLevel is still the previous frame's here, so a step onto another cell in this frame
  // does not prevent the jump.
  if (MouseBothButtons(k) == 1 && k.eyeLevel == k.standEyeLevel) Jump(k);     // 15
  // Must precede the next line, which takes the vertical motion from the dx this call leaves in
  // regsOut.
  k.heading = pc::Add16(k.heading, MouseMotionX(k));                          // 16
  k.horizonY = pc::Add16(k.horizonY, static_cast<int16_t>(k.regsOut.dx));
  if (k.columnWidth < 1) k.columnWidth = 1;                                   // 17
  if (k.columnWidth > COLUMN_WIDTH_MAX) k.columnWidth = COLUMN_WIDTH_MAX;
  // One wrap only; a larger overshoot stays in heading and TableIndex folds it when the tables are
  // read.
  if (k.heading < 0) k.heading = pc::Add16(k.heading, LAST_ANGLE);            // 18
  if (k.heading > LAST_ANGLE) k.heading = pc::Sub16(k.heading, LAST_ANGLE);
  // Covers the dash and mouse steps, before the floor height is looked up.
  StopAtWall(k);                                                              // 19
  k.standEyeLevel = pc::Mul16(STAND_EYE_FACTOR, HeightUnderWalker(k));        // 20
  if (k.standEyeLevel > k.eyeLevel) {                                         // 21 (a)
    // From -3600 at speed 100 the eye goes to -3500 and the speed to 125; after a jump the speed
    // is negative, so the eye first rises.
    k.eyeLevel = pc::Add16(k.eyeLevel, k.fallSpeed);
    k.fallSpeed = pc::Add16(k.fallSpeed, GRAVITY);
  } else if (k.standEyeLevel < k.eyeLevel) {                                  // 21 (b)
    // Also catches a landing: an eye fallen to -2100 over a level of -2250 is 150 too low and is
    // set on it. Leaving a floor at -15 for one at -600 is a climb of 585.
    if (std::abs(int32_t{k.standEyeLevel} - k.eyeLevel) > MAX_STEP_UP) {
      k.posX = k.prevPosX;
      k.posY = k.prevPosY;
    } else {
      k.eyeLevel = k.standEyeLevel;
    }
  } else if (k.keyCode == SCAN_A) {                                           // 21 (c)
    // Unlike the mouse jump, this one gets no airborne step until the next frame.
    Jump(k);
  } else {
    k.fallSpeed = STAND_FALL_SPEED;
  }
  if (k.horizonY > HORIZON_MAX) k.horizonY = HORIZON_MAX;                     // 22
  if (k.horizonY < HORIZON_MIN) k.horizonY = HORIZON_MIN;
  // Keys read from the port also collect in the buffer, which nothing else in the frame drains.
  EmptyKeyBuffer();                                                           // 23
  return false;
}

void ExitSequence() {
  pc::SetScreenMode(pc::ScreenMode::kMono640x200);
  pc::SetScreenMode(pc::ScreenMode::kText);
  pc::SetTextWidth(80);
  pc::ClearScreen();
  pc::PrintText("Thanks...");
  pc::PrintText("Refer to the README!!.TXT file to get");
  pc::PrintText("help and see what the controls are.");
  pc::EndProgram(0);
}

void RunEngine(Kro& k) {
  StartEngine(k);
  while (!RunFrame(k)) {
  }
  ExitSequence();
}

void KroMain() {
  Kro k;
  RunEngine(k);
}

}  // namespace kro
