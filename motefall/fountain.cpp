// The fountain: 500 points launched from one spot on a shaded floor, falling
// back under a random pull, leaving fading marks where they land; the space
// bar freezes the cloud and turns it on a turntable.
#include <cmath>
#include <cstring>
#include <memory>

#include "motefall/motefall.h"

namespace motefall {

namespace {

// The launch direction of point i: 2i whole degrees, worked out directly in
// extended precision rather than read from the degree tables.
long double LaunchAngle(int16_t i) {
  // Point 500 gives 1000 degrees, past the tables' last entry of 360. Points 180 apart share
  // nearly the same direction.
  return static_cast<long double>(2 * i) * PI_APPROX / 180;
}

// A colour of the green ramp, 100 to 240.
int16_t DrawPointColour() {
  const float r = pc::Rnd();
  // DrawPoints subtracts 100 for the halo, so a colour below 100 would wrap to a high palette
  // index there.
  return pc::ToInt16(static_cast<long double>(r) * 140 + 100);
}

float DrawUpwardSpeed() {
  const float r = pc::Rnd();
  return static_cast<float>(static_cast<long double>(r) * LAUNCH_SPEED);
}

void PutFramePixel(uint8_t* frame, const Motefall& m, int x, int y, int colour) {
  // The 4 skipped bytes are the two header words. Nothing is checked here: the caller must keep x
  // and y on the screen, and only the low byte of the colour is stored.
  frame[4 + m.rowOffset(y) + x] = static_cast<uint8_t>(colour);
}

// A real that has a 16-bit screen coordinate, rounded to it.
bool ToScreenCoordinate(long double v, int16_t& out) {
  const long double r = pc::RoundHalfEven(v);
  // The range is tested after rounding, so 32767.4 passes and 32767.6 does not. The negated form
  // also rejects a NaN, and out is untouched on failure.
  if (!(r >= -32768.0L && r <= 32767.0L)) return false;
  out = static_cast<int16_t>(r);
  return true;
}

}  // namespace

uint8_t* FrameBytes(Motefall& m) { return m.frameBuffer.BytesFrom(0).data(); }

// pointCount is counted up, not set, so it must be 0 on entry. Each point draws its colour before
// its speed, which decides the random number each one gets.
void LaunchPoints(Motefall& m) {
  for (int16_t i = 1; i <= POINT_COUNT; ++i) {
    m.pointCount = pc::Add16(m.pointCount, 1);
    PointRecord& p = m.points(i);
    p.x = p.y = p.z = 0;
    p.colour = DrawPointColour();
    const long double angle = LaunchAngle(i);
    Velocity& v = m.velocities(i);
    v.vx = static_cast<float>(sinl(angle));
    v.vy = DrawUpwardSpeed();
    v.vz = static_cast<float>(cosl(angle));
  }
}

void BuildFountainTables(Motefall& m) {
  for (int i = 0; i <= 360; ++i) {
    const long double angle = static_cast<long double>(i) * PI_APPROX / 180;
    m.sineTable(i) = static_cast<float>(sinl(angle));
    m.cosineTable(i) = static_cast<float>(cosl(angle));
  }
  for (int r = 100; r <= 200; ++r) {
    // The shade climbs quickly and then flattens: 241 at row 100, 251.67 at row 150 and 253.8 at
    // row 200, before conversion to an integer.
    const long double shade = static_cast<long double>(r - 100) / (r - 75) * 16 + 241;
    m.floorShade(r) = pc::ToInt16(shade);
  }
  for (int i = 0; i <= 320; ++i) m.times100(i) = static_cast<int16_t>(100 * i);
  // The order matters: the next loop overwrites rows 0 to 200, and only the rows above and below
  // the screen keep 2.
  for (int i = -50; i <= 250; ++i) m.rowOffset(i) = 2;
  for (int i = 0; i <= 200; ++i) m.rowOffset(i) = 320 * i;
}

void WriteFountainPalette() {
  for (int i = GREY_RAMP_FIRST; i <= 255; ++i) {
    const auto level = static_cast<uint8_t>(2 * (i - GREY_RAMP_FIRST));
    // The DAC takes an index and then red, green and blue in that order; three equal levels make a
    // grey.
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, level);
    pc::OutPort(pc::kDacDataPort, level);
    pc::OutPort(pc::kDacDataPort, level);
  }
  for (int i = 1; i <= 240; ++i) {
    const int16_t green = pc::ToInt16(static_cast<long double>(i) / GREEN_RAMP_DIVISOR);
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, 0);
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(green));
    pc::OutPort(pc::kDacDataPort, 0);
  }
}

void StartFountain(Motefall& m) {
  // Words 0 and 1 hold the header, and the other 32,000 hold the 64,000 pixels.
  m.frameBuffer.Allocate(0, 32001);
  m.cameraY = 100;
  m.cameraZ = 250;
  LaunchPoints(m);
  BuildFountainTables(m);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  // Setting the mode loads the default palette, so the custom one has to follow it.
  WriteFountainPalette();
  pc::ClearScreen();
  m.startTime = pc::Timer();
}

void DrawFloor(Motefall& m) {
  uint8_t* frame = FrameBytes(m);
  for (int row = FLOOR_TOP_ROW; row <= FLOOR_BOTTOM_ROW; ++row) {
    std::memset(frame + 4 + m.rowOffset(row), static_cast<uint8_t>(m.floorShade(row)), 320);
  }
}

// In flight the points themselves move. On the turntable only viewPoints change, so the flight
// later resumes from the frozen positions and speeds.
void MovePoints(Motefall& m) {
  if (m.turntable == 0) {
    for (int16_t i = 1; i <= m.pointCount; ++i) {
      PointRecord& p = m.points(i);
      Velocity& v = m.velocities(i);
      p.x = pc::ToInt16(static_cast<long double>(p.x) + v.vx);
      p.y = pc::ToInt16(static_cast<long double>(p.y) + v.vy);
      p.z = pc::ToInt16(static_cast<long double>(p.z) + v.vz);
      // Each draw has its own statement because C++ leaves the order of operands open. r1 - r2
      // centres on 0 and drifts sideways, while r3 is never negative and so only pulls down.
      const float r1 = pc::Rnd();
      const float r2 = pc::Rnd();
      v.vx = static_cast<float>((static_cast<long double>(r1) - r2) + v.vx);
      const float r3 = pc::Rnd();
      v.vy = static_cast<float>(static_cast<long double>(v.vy) - r3);
      const float r4 = pc::Rnd();
      const float r5 = pc::Rnd();
      v.vz = static_cast<float>((static_cast<long double>(r4) - r5) + v.vz);
      if (p.y < 0) {
        p.x = p.y = p.z = 0;
        p.colour = DrawPointColour();
        const long double angle = LaunchAngle(i);
        v.vx = static_cast<float>(sinl(angle) / 3);
        v.vy = DrawUpwardSpeed();
        v.vz = static_cast<float>(cosl(angle) / 3);
        // The mark goes where the point was seen last, in the frame before.
        Spark& s = m.sparks(i);
        s.x = m.screenPoints(i).sx;
        s.y = m.screenPoints(i).sy;
        s.colour = SPARK_START_COLOUR;
      }
      m.viewPoints(i) = ViewPoint{p.x, p.y, p.z};
    }
  } else {
    // The remainder keeps the angle inside the 0 to 360 degree tables.
    m.angleY = pc::IntMod16(pc::Add16(m.angleY, TURN_STEP), 360);
    const float s = m.sineTable(m.angleY);
    const float c = m.cosineTable(m.angleY);
    for (int16_t i = 1; i <= m.pointCount; ++i) {
      const PointRecord& p = m.points(i);
      ViewPoint& vp = m.viewPoints(i);
      // Each turn starts from the stored point, not the last view, so rounding does not build up.
      // At 90 degrees (100, y, 0) becomes (0, y, 100).
      vp.x = pc::ToInt16(static_cast<long double>(c) * p.x - static_cast<long double>(s) * p.z);
      vp.y = p.y;
      vp.z = pc::ToInt16(static_cast<long double>(s) * p.x + static_cast<long double>(c) * p.z);
    }
  }
}

void ProjectPoints(Motefall& m) {
  for (int16_t i = 1; i <= m.pointCount; ++i) {
    const ViewPoint& vp = m.viewPoints(i);
    ScreenPoint& sp = m.screenPoints(i);
    const int16_t d = pc::Add16(pc::Sub16(m.cameraZ, vp.z), FOCAL_LENGTH);
    int16_t sx = OFF_SCREEN, sy = OFF_SCREEN;
    // A point in the eye plane, or so near it that it lands beyond any 16-bit
    // screen position, is left undrawn this frame rather than stopping the
    // fountain.
    if (d != 0) {
      // The product is widened to 32 bits because it can exceed 16. A point with x = 0 lands on
      // column 160, and one at the camera's height on row 100.
      const int32_t across = int32_t{FOCAL_LENGTH} * vp.x;
      const int32_t up = int32_t{FOCAL_LENGTH} * pc::Sub16(vp.y, m.cameraY);
      const bool onScreen =
          ToScreenCoordinate(static_cast<long double>(across) / d + 160, sx) &&
          ToScreenCoordinate(100 - static_cast<long double>(up) / d, sy);
      // The column may already be set when the row fails, so both are reset together.
      if (!onScreen) sx = sy = OFF_SCREEN;
    }
    sp.sx = sx;
    sp.sy = sy;
  }
}

void DrawSparks(Motefall& m) {
  uint8_t* frame = FrameBytes(m);
  for (int16_t i = 1; i <= m.pointCount; ++i) {
    Spark& s = m.sparks(i);
    if (0 < s.x && s.x < 319 && 1 < s.y && s.y < 198 && s.colour != 0) {
      PutFramePixel(frame, m, s.x, s.y, s.colour);
      PutFramePixel(frame, m, s.x + 1, s.y, s.colour);
      // The mark is spent when its colour is exactly 0, so SPARK_START_COLOUR must be even for
      // steps of 2 to reach it.
      s.colour = pc::Sub16(s.colour, 2);
    }
  }
}

void DrawPoints(Motefall& m) {
  uint8_t* frame = FrameBytes(m);
  for (int16_t i = 1; i <= m.pointCount; ++i) {
    const int px = m.screenPoints(i).sx;
    const int py = m.screenPoints(i).sy;
    const int c = m.points(i).colour;
    // The strict bounds leave room for the 3 by 3 block around the point.
    if (1 < px && px < 319 && 1 < py && py < 198) {
      PutFramePixel(frame, m, px, py, c);
      PutFramePixel(frame, m, px, py - 1, c - 100);
      PutFramePixel(frame, m, px, py + 1, c - 100);
      PutFramePixel(frame, m, px - 1, py, c - 100);
      PutFramePixel(frame, m, px + 1, py, c - 100);
      // Corners appear only on bright points: colour 200 gives sides of 100 and corners of 45,
      // while 155 or less gives none.
      if (c - 155 > 0) {
        PutFramePixel(frame, m, px + 1, py + 1, c - 155);
        PutFramePixel(frame, m, px - 1, py - 1, c - 155);
        PutFramePixel(frame, m, px - 1, py + 1, c - 155);
        PutFramePixel(frame, m, px + 1, py - 1, c - 155);
      }
    }
  }
}

// Returns true on Esc, after that last frame has been shown and counted.
bool RunFountainFrame(Motefall& m) {
  m.frameBuffer.Clear();
  DrawFloor(m);
  MovePoints(m);
  ProjectPoints(m);
  DrawSparks(m);
  DrawPoints(m);
  const std::string key = pc::InKey();
  // The key is read after the points have moved, so a switch shows from the next frame on. The
  // angle restarts at 0 to turn from the frozen view.
  if (key == " ") {
    m.turntable ^= 1;
    if (m.turntable == 1) m.angleY = 0;
  }
  // Clear wiped the header as well, so it is rewritten before the block is drawn.
  m.frameBuffer(0) = FRAME_HEADER_WIDTH;
  m.frameBuffer(1) = FRAME_HEADER_HEIGHT;
  // Waiting for the retrace to begin and then to end holds the loop to one frame per refresh.
  pc::WaitRetraceSet();
  pc::WaitRetraceClear();
  pc::DrawImageBlock(0, 0, m.frameBuffer.BytesFrom(0));
  m.frameCount = pc::Add32(m.frameCount, 1);
  return key == std::string(1, ESC_CHARACTER);
}

void ReportFrameRate(Motefall& m) {
  float elapsed = static_cast<float>(pc::ClockElapsed(m.startTime, pc::Timer()));
  // Esc read before the clock has stepped: the frames took less than one
  // step, so count one step rather than divide by nothing.
  if (!(elapsed > 0.0f)) elapsed = static_cast<float>(1.0 / pc::kClockTicksPerSecond);
  // For example, 700 frames in 10 seconds give 70.
  m.framesPerSecond = pc::ToInt16(static_cast<long double>(m.frameCount) / elapsed);
  pc::SetTextColour(FRAME_RATE_COLOUR);
  pc::PrintInteger(m.framesPerSecond, true);
}

void FountainMain() {
  auto state = std::make_unique<Motefall>();
  Motefall& m = *state;
  StartFountain(m);
  while (!RunFountainFrame(m)) {
  }
  // The rate is printed in graphics mode and stays up until a key is pressed, since the mode
  // change would erase it.
  ReportFrameRate(m);
  pc::WaitForKey();
  pc::SetScreenMode(pc::ScreenMode::kText);
  pc::SetTextWidth(80);
}

}  // namespace motefall
