// The heightfield walker: its module-level state and its routines.
//
// Everything the walker keeps from start to exit lives in one `Kro`, so a
// test can build a fresh one and drive any routine over it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc.h"
#include "platform/scan_codes.h"

namespace kro {

// Units of position and angle.
inline constexpr int32_t CELL_SIZE = 4096;
inline constexpr int16_t ANGLE_HALF_TURN = 900;
inline constexpr int16_t LAST_ANGLE = 1795;
inline constexpr int32_t TRIG_AMPLITUDE = 409;
inline constexpr int GRID_LAST = 20;  // the grids run 0..20 in x and y

// Start values and limits of the steering.
inline constexpr int16_t START_HEADING = 450;
inline constexpr int16_t START_EYE_FACTOR = -24;
inline constexpr int16_t STAND_EYE_FACTOR = -15;
inline constexpr int16_t STAND_FALL_SPEED = 100;
inline constexpr int16_t JUMP_SPEED = -250;
inline constexpr int16_t JUMP_LIFT = 100;
inline constexpr int16_t GRAVITY = 25;
inline constexpr int32_t MAX_STEP_UP = 1000;
inline constexpr int16_t MAX_PASSABLE_KIND = 15;
inline constexpr int16_t DASH_FACTOR = 50;
inline constexpr int16_t COLUMN_WIDTH_MAX = 50;
inline constexpr int16_t HORIZON_MIN = -100;
inline constexpr int16_t HORIZON_MAX = 300;
inline constexpr int16_t LOOK_STEP = 5;
inline constexpr int16_t START_COLUMN_WIDTH = 5;
inline constexpr int16_t START_HORIZON = 100;

// The picture.
inline constexpr int16_t PROJECTION_BASE = 1000;
inline constexpr int16_t SHADE_STEPS = 8;
inline constexpr int16_t SKY_COLOR = 20;
inline constexpr int16_t PROMPT_COLOR = 25;
inline constexpr int16_t WALL_KIND = 31;
inline constexpr int16_t WALL_COLOR = 31;
inline constexpr int16_t WALL_HEIGHT = 200;

// Scan codes the frame loop acts on (whole bytes from port 60h).
inline constexpr uint8_t SCAN_ESC = pc::kScanEsc;
inline constexpr uint8_t SCAN_P = pc::kScanP;
inline constexpr uint8_t SCAN_A = pc::kScanA;
inline constexpr uint8_t SCAN_UP = pc::kScanUp;
inline constexpr uint8_t SCAN_PAGE_UP = pc::kScanPageUp;
inline constexpr uint8_t SCAN_KEYPAD_MINUS = pc::kScanKeypadMinus;
inline constexpr uint8_t SCAN_LEFT = pc::kScanLeft;
inline constexpr uint8_t SCAN_RIGHT = pc::kScanRight;
inline constexpr uint8_t SCAN_KEYPAD_PLUS = pc::kScanKeypadPlus;
inline constexpr uint8_t SCAN_DOWN = pc::kScanDown;
inline constexpr uint8_t SCAN_PAGE_DOWN = pc::kScanPageDown;

// Mouse driver functions.
inline constexpr uint16_t MOUSE_RESET = 0x00;
inline constexpr uint16_t MOUSE_BUTTON_STATE = 0x03;
inline constexpr uint16_t MOUSE_MOTION = 0x0B;

inline constexpr std::string_view PALETTE_FILE_NAME = "kro.pal";

struct Kro {


  // The level.
  pc::DimArray2<int16_t> cellKind{0, GRID_LAST, 0, GRID_LAST};
  pc::DimArray2<int16_t> cellColor{0, GRID_LAST, 0, GRID_LAST};
  pc::DimArray2<int16_t> cellHeight{0, GRID_LAST, 0, GRID_LAST};

  // Lookup tables.
  pc::DimArray<int32_t> sineTable{0, LAST_ANGLE};
  pc::DimArray<int32_t> cosineTable{0, LAST_ANGLE};
  pc::DimArray<float> fishEyeScale{-159, 160};

  // The walker.
  int32_t posX = 0, posY = 0;
  int32_t prevPosX = 0, prevPosY = 0;
  int16_t heading = 0;
  int16_t turnStep = 0;
  int16_t walkStep = 0;
  int16_t lookStep = 0;
  int16_t columnWidth = 0;
  int16_t horizonY = 0;
  int16_t eyeLevel = 0;
  int16_t standEyeLevel = 0;
  int16_t fallSpeed = 0;
  uint16_t keyCode = 0;

  // The mouse driver's register images.
  pc::RegisterImage regsIn;
  pc::RegisterImage regsOut;

  // The ray caster's own variables.
  int16_t stripOffset = 0;
  int16_t screenX = 0;
  int16_t rayAngle = 0;
  int32_t rayStepX = 0, rayStepY = 0;
  int32_t rayX = 0, rayY = 0;
  int16_t stepCount = 0;
  int16_t sampleKind = 0, sampleColor = 0, sampleHeight = 0;
  int16_t nearY = 0, farY = 0;
  int16_t clipY = 0;
  int16_t rampTop = 0;
  int16_t lastHeight = 0;
  int16_t wallTopY = 0;
  int16_t wallColor = 0;
};

// --- Level data and cell reads (level_data.cpp) ---
// The three blocks of the built-in level: kinds, colours, heights, each 20
// rows of 20 values, row y = 1..20, x = 1..20 within a row.
inline constexpr int LEVEL_BLOCK_VALUES = 400;
extern const int16_t LevelData[3 * LEVEL_BLOCK_VALUES];
// Reads the blocks into the grids; the cell marked -1 becomes the start
// cell (stored as 0) and its coordinates go into posX, posY.
void ReadLevel(Kro& k);
// The cell under a position, and the grids read there; cells beyond the
// 21 x 21 grids read as wall so that moves stop and rays end.
int32_t CellOf(int32_t position);
int16_t KindAt(const Kro& k, int32_t cellX, int32_t cellY);
int16_t ColorAt(const Kro& k, int32_t cellX, int32_t cellY);
int16_t HeightAt(const Kro& k, int32_t cellX, int32_t cellY);

// --- Engine (run_engine.cpp) ---
void BuildTables(Kro& k);
// A heading as an index into the tables: 0..1795 as it is; anything else
// wrapped the way the frame loop wraps headings.
int32_t TableIndex(int32_t angle);
// The start of the program up to the frame loop, and one frame of the loop;
// RunFrame returns true when the loop ends: the frame read Esc (the exit
// sequence follows).
void StartEngine(Kro& k);
void StartWalk(Kro& k);
bool RunFrame(Kro& k);
[[noreturn]] void ExitSequence();
[[noreturn]] void RunEngine(Kro& k);
// The program's entry routine: a fresh Kro and RunEngine over it.
void KroMain();

// --- Strip ray caster (render_view.cpp) ---
void RenderView(Kro& k);
// The decoration rule of kinds 1 to 6 for a sample at (xm, ym) inside its
// cell: rises sampleHeight and sets sampleColor where a rectangle matches,
// and clears sampleKind.  Kinds 0 and 7..15 are left alone.
void ApplyDecoration(Kro& k, int32_t xm, int32_t ym);
// The table index of the ray of a strip: the wraps by 1795 and 1796.
int16_t StripRayAngle(int16_t stripOffset, int16_t heading);
// Distance shading of a sample's colour (sets rampTop and sampleColor) and of
// the wall that ends a strip (sets wallColor), both by stepCount.
void ShadeSample(Kro& k);
void ShadeWall(Kro& k);

// --- Palette (palette_loader.cpp) ---
void LoadPalette();

// --- Title (title_screen.cpp) ---
inline constexpr std::string_view TITLE_TEXT = "KRO RAYCASTER ENGINE";
// Letters, not blanks, at the first, thirteenth, fourteenth and last places,
// where the gradient turns and ends, so that every turn of it shows.
inline constexpr std::string_view CREDIT_TEXT = "HEIGHTFIELD WALKER FOR VGA";
inline constexpr int TITLE_ROW = 10, TITLE_COLUMN = 10;
inline constexpr int CREDIT_ROW = 14, CREDIT_COLUMN = 7;
void ShowTitle();

// --- Mouse (mouse_services.cpp) ---
void MouseReset(Kro& k);
int16_t MouseLeftButton(Kro& k);
int16_t MouseRightButton(Kro& k);
int16_t MouseBothButtons(Kro& k);
int16_t MouseMotionX(Kro& k);
int16_t MouseMotionY(Kro& k);

// Empties the key buffer: keys are read without waiting until none is left.
void EmptyKeyBuffer();

}  // namespace kro
