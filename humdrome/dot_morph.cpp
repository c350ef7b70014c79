// The dot morph: glow sprites, shape targets, the polar turn and its frames.
#include "humdrome/dot_morph.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/pc.h"

namespace humdrome {

namespace {

// The units of the table trigonometry, kept here in their own namespace so
// they never clash with the table module's own copies.
namespace units {
// Runs a scene of 84 glowing balls that morph through six shapes while the whole group turns,
// sways and pulses. StartDotMorph builds the glow sprites and the target points once. Each frame
// then goes through ComposeDotMorphFrame, which turns and projects the current points and adds
// sprites to an off-screen picture, and ShowDotMorphFrame, which waits, shows the picture, dims it
// into trails and advances the motion. Both work on one DotMorph and must alternate, because the
// frame count moves only in the second.
inline constexpr int32_t ANGLE_UNITS = 65536;  // a whole turn
inline constexpr int32_t FIX_ONE = 16384;      // 1.0 of the table sine
}  // namespace units

int32_t Colour(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// The ring angles of the cylinder and the sphere: a single that grows by
// 0.5233 while it does not exceed 6.2, twelve values in all.
std::vector<float> RingAngles() {
  std::vector<float> angles;
  float theta = 0;
  while (theta <= 6.2f) {
    angles.push_back(theta);
    theta = static_cast<float>(static_cast<long double>(theta) + 0.5233f);
  }
  return angles;
}

void SetTarget(DotMorph& scene, int32_t shape, int32_t p, int32_t x, int32_t y, int32_t z) {
  const int32_t e = BALL_COUNT * shape + p;
  scene.shapeTargets.x(e) = x;
  scene.shapeTargets.y(e) = y;
  scene.shapeTargets.z(e) = z;
}

// Three groups of four parallel edges with seven balls each make 84. The steps along an edge are
// -60, -40 up to 60, so both ends are corners, and three balls meet in each corner.
void FillCube(DotMorph& scene) {
  int32_t p = 0;
  for (int32_t x = -1; x <= 1; x += 2)
    for (int32_t y = -1; y <= 1; y += 2)
      for (int32_t k = -3; k <= 3; ++k) SetTarget(scene, 0, p++, 60 * x, 60 * y, (60 * k) / 3);
  for (int32_t z = -1; z <= 1; z += 2)
    for (int32_t x = -1; x <= 1; x += 2)
      for (int32_t k = -3; k <= 3; ++k) SetTarget(scene, 0, p++, 60 * x, (60 * k) / 3, 60 * z);
  for (int32_t y = -1; y <= 1; y += 2)
    for (int32_t z = -1; z <= 1; z += 2)
      for (int32_t k = -3; k <= 3; ++k) SetTarget(scene, 0, p++, (60 * k) / 3, 60 * y, 60 * z);
}

void FillCylinderAndSphere(DotMorph& scene) {
  const std::vector<float> angles = RingAngles();
  int32_t p = 0;
  for (int32_t h = -3; h <= 3; ++h) {
    for (const float theta : angles) {
      const long double t = theta;
      SetTarget(scene, 1, p, pc::ToInt32(50.0L * cosl(t)), 30 * h, pc::ToInt32(50.0L * sinl(t)));
      ++p;
    }
  }
  p = 0;
  for (int32_t h = -3; h <= 3; ++h) {
    const long double lambda = h / static_cast<long double>(2.3f);
    for (const float theta : angles) {
      const long double t = theta;
      SetTarget(scene, 2, p, pc::ToInt32(100.0L * cosl(lambda) * cosl(t)),
                pc::ToInt32(100.0L * sinl(lambda)), pc::ToInt32(100.0L * cosl(lambda) * sinl(t)));
      ++p;
    }
  }
}

void FillSpiral(DotMorph& scene) {
  for (int32_t p = 0; p <= 83; ++p) {
    // The radius grows from 0 at p = 0 to 123 at p = 41 and shrinks again. The last ball gets -3,
    // which only puts it on the opposite side of the axis.
    const int32_t r = 3 * (41 - std::abs(41 - p));
    const long double a = static_cast<long double>(p) / 3.0L;
    SetTarget(scene, 3, p, pc::ToInt32(r * cosl(a)), pc::ToInt32(r * sinl(a)), 4 * p - 166);
  }
}

void FillFigure(DotMorph& scene) {
  scene.figureWords.Allocate(0, FIGURE_WORDS - 1);
  // A file that announces more than the 336 bytes of the figure loads only
  // what fits; the rest of its data is not stored anywhere.
  pc::LoadMemoryImage("Coord.bsv", scene.figureWords.BytesFrom(0), true);
  for (int32_t p = 0; p <= 83; ++p)
    SetTarget(scene, 4, p, pc::IntDiv16(scene.figureWords(p), 2),
              pc::IntDiv16(scene.figureWords(p + BALL_COUNT), 2), 0);
}

void FillCloud(DotMorph& scene) {
  for (int32_t p = 0; p <= 83; ++p) {
    const int32_t x = pc::ToInt32(180.0L * pc::Rnd() - 90);
    const int32_t y = pc::ToInt32(180.0L * pc::Rnd() - 90);
    const int32_t z = pc::ToInt32(180.0L * pc::Rnd() - 90);
    SetTarget(scene, 5, p, x, y, z);
  }
}

}  // namespace

void WriteDotMorphPalette() {
  // The two ramps join at full blue and run on to white at 127, the cap for added ball levels, so
  // overlapping glows turn from blue to white.
  for (int i = 0; i <= 63; ++i) pc::SetPaletteEntry(i, Colour(0, 0, i));
  for (int i = 0; i <= 63; ++i) pc::SetPaletteEntry(64 + i, Colour(i, i, 63));
}

void ComputeGlowSprites(DotMorph& scene) {
  for (int32_t i = 0; i < GLOW_SPRITE_COUNT; ++i) {
    uint8_t* sprite = scene.Sprite(i);
    // The slope runs from 5 for sprite 0 to 16 for sprite 55, so a higher index is a smaller ball:
    // the glow reaches 63 / 5 = 12.6 units in the first and about 3.9 in the last.
    const long double slope = static_cast<long double>(i) / 5.0L + 5.0L;
    for (int32_t b = 0; b < GLOW_SPRITE_HEIGHT; ++b) {
      // Rows count 1.2 units and columns 1, which makes the glow round on the tall pixels of a 320
      // x 200 screen. The centre is row 10, column 12.
      const long double dy = 6.0L * b / 5.0L - 12.0L;
      for (int32_t c = 0; c < GLOW_SPRITE_WIDTH; ++c) {
        const long double dx = c - 12;
        int32_t level = pc::ToInt32(63.0L - slope * sqrtl(dx * dx + dy * dy));
        if (level < 0) level = 0;
        sprite[GLOW_SPRITE_WIDTH * b + c] = static_cast<uint8_t>(level);
      }
    }
  }
  pc::CheckKeyTrap();
}

void FillShapeTargets(DotMorph& scene) {
  FillCube(scene);
  FillCylinderAndSphere(scene);
  FillSpiral(scene);
  FillFigure(scene);
  FillCloud(scene);
}

void StartDotMorph(DotMorph& scene) {
  scene.morphBuffer.Allocate(0, 32766);
  // The capture supplies the block's header for later draws; only the pixels after it are
  // rewritten by the frames.
  pc::CaptureImageBlock(0, 0, MORPH_IMAGE_WIDTH - 1, MORPH_IMAGE_HEIGHT - 1,
                        scene.Bytes().subspan(MORPH_IMAGE_OFFSET));
  WriteDotMorphPalette();
  ComputeGlowSprites(scene);

  scene.shapeTargets.Allocate(SHAPE_COUNT * BALL_COUNT);
  scene.morphPoints.Allocate(BALL_COUNT);
  scene.turnedPoints.Allocate(BALL_COUNT);
  scene.ballCentreX.Allocate(0, BALL_COUNT - 1);
  scene.ballCentreY.Allocate(0, BALL_COUNT - 1);
  FillShapeTargets(scene);

  scene.frameCount = 0;
  scene.targetShape = 0;
  scene.lastBall = BALL_COUNT - 1;
  scene.turnXY = 0;
  scene.turnXZ = 0;
  scene.turnSpeedXY = 500;
  scene.turnSpeedXZ = 750;
  scene.swayAngle = 0;
  scene.sizePulse = 0;
  scene.startTime = static_cast<float>(static_cast<long double>(pc::Timer()) - 0.01f);
}

// The point is read as (r cos a, r sin a) but written back with the sine in u and the cosine in v.
// A turn of 0 therefore exchanges the coordinates: (100, 0) becomes (0, 100).
void PolarTurn(const TrigTables& tables, int32_t& u, int32_t& v, int32_t turn) {
  const int32_t a = FnAngle(tables, u, v);
  // Within an eighth of a turn of the axis of the coordinate used, the
  // chosen function is at least about 0.7 in size: the divisor is never 0.
  const int32_t r = std::abs(u) >= std::abs(v) ? pc::IntDiv(units::FIX_ONE * u, FnCos(tables, a))
                                               : pc::IntDiv(units::FIX_ONE * v, FnSin(tables, a));
  // The remainder keeps the sign of a negative turn, so it is lifted into 0..65535: turn -1000
  // with a = 200 gives -800, then 64736.
  int64_t b = (static_cast<int64_t>(turn) + a) % units::ANGLE_UNITS;
  if (b < 0) b += units::ANGLE_UNITS;
  const int32_t angle = static_cast<int32_t>(b);
  u = (FnSin(tables, angle) * r) / units::FIX_ONE;
  v = (FnCos(tables, angle) * r) / units::FIX_ONE;
}

void ComposeDotMorphFrame(DotMorph& scene, const TrigTables& tables) {
  const int32_t F = scene.frameCount;

  // The target changes in the last frame of a period, when the morph below is idle, so the next
  // frame starts with the new shape and all 30 steps. Shape 5 is reached at frame 1249 and stays.
  if (F % MORPH_PERIOD == MORPH_PERIOD - 1 && scene.targetShape < SHAPE_COUNT - 1) ++scene.targetShape;

  // The sway is the same for every ball of a frame.
  const long double sway = scene.swayAngle;
  const long double swayX = 50.0L * cosl(sway / 3.0L);
  const long double swayY = 40.0L * sinl(sway / 2.0L);
  const long double swayZ = 480.0L - 200.0L * cosl(sway / 4.0L);
  for (int32_t p = 0; p <= scene.lastBall; ++p) {
    int32_t x = scene.morphPoints.x(p), y = scene.morphPoints.y(p), z = scene.morphPoints.z(p);
    PolarTurn(tables, x, y, scene.turnXY);
    PolarTurn(tables, x, z, scene.turnXZ);
    scene.turnedPoints.x(p) = pc::ToInt32(x + swayX);
    scene.turnedPoints.y(p) = pc::ToInt32(y + swayY);
    scene.turnedPoints.z(p) = pc::ToInt32(z + swayZ);
  }

  for (int32_t p = 0; p <= scene.lastBall; ++p) {
    const int32_t z = scene.turnedPoints.z(p);
    // A ball at or behind the eye would divide by zero or flip sides; with a divisor of 1 it is
    // pushed to the clamped border instead.
    const int32_t d = z > 0 ? z : 1;
    int32_t cx = (160 * scene.turnedPoints.x(p)) / d + 120;
    if (cx > 225) cx = 225;
    if (cx < 14) cx = 14;
    int32_t cy = (133 * scene.turnedPoints.y(p)) / d + 75;
    if (cy > 139) cy = 139;
    if (cy < 13) cy = 13;
    scene.ballCentreX(p) = cx;
    scene.ballCentreY(p) = cy;
  }

  // The old pulse decays before a new one may be set, so a fresh value acts at full strength in
  // its own frame. Truncation brings it to exactly 0: -50 becomes -43, and -1 becomes 0.
  scene.sizePulse = static_cast<int16_t>((7 * scene.sizePulse) / 8);
  if (F % 40 == 39) scene.sizePulse = pc::ToInt16(-25.0L * pc::Rnd() - 25);

  // The clamps above keep every sprite inside the picture.
  uint8_t* const pixels = scene.Pixels();
  for (int32_t p = 0; p <= scene.lastBall; ++p) {
    // Nearer balls and a negative pulse both lower the index and so enlarge the glow. At z = 280
    // without a pulse it is 28 - 4 = 24; a pulse of -40 makes it -16, which is clamped to 0.
    int32_t index = scene.sizePulse + 28 - (320 - scene.turnedPoints.z(p)) / 10;
    if (index < 0) index = 0;
    if (index > GLOW_SPRITE_COUNT - 1) index = GLOW_SPRITE_COUNT - 1;
    const uint8_t* sprite = scene.Sprite(index);
    uint8_t* row = pixels + MORPH_IMAGE_WIDTH * (scene.ballCentreY(p) - 10) + (scene.ballCentreX(p) - 12);
    for (int32_t b = 0; b < GLOW_SPRITE_HEIGHT; ++b, row += MORPH_IMAGE_WIDTH, sprite += GLOW_SPRITE_WIDTH) {
      for (int32_t c = 0; c < GLOW_SPRITE_WIDTH; ++c) {
        const int32_t v = sprite[c];
        if (v == 0) continue;
        const int32_t sum = row[c] + v;
        row[c] = static_cast<uint8_t>(sum > BALL_LEVEL_CAP ? BALL_LEVEL_CAP : sum);
      }
    }
  }

  // Each step covers 1/m of the distance left, for m from 30 down to 1. A distance of 60 moves 2 a
  // frame; a distance of 20 truncates to 0 until m is 20. The step with m = 1 lands exactly on the
  // target, whatever was lost to truncation before.
  const int16_t m = static_cast<int16_t>(MORPH_STEPS - F % MORPH_PERIOD);
  if (m > 0) {
    const int32_t base = BALL_COUNT * scene.targetShape;
    for (int32_t p = 0; p <= scene.lastBall; ++p) {
      scene.morphPoints.x(p) += (scene.shapeTargets.x(base + p) - scene.morphPoints.x(p)) / m;
      scene.morphPoints.y(p) += (scene.shapeTargets.y(base + p) - scene.morphPoints.y(p)) / m;
      scene.morphPoints.z(p) += (scene.shapeTargets.z(base + p) - scene.morphPoints.z(p)) / m;
    }
  }
}

void ShowDotMorphFrame(DotMorph& scene) {
  const int32_t F = scene.frameCount;
  pc::WaitWhileClockWithin(scene.startTime, static_cast<long double>(F) * MORPH_FRAME_TIME);
  pc::DrawImageBlock(40, 25, scene.Bytes().subspan(MORPH_IMAGE_OFFSET));

  // Dimming comes after the draw, so new balls are shown at full level and only their remains
  // fade. Truncation ends each trail at 0: level 127 takes 15 frames.
  uint8_t* const pixels = scene.Pixels();
  for (int32_t i = 0; i < MORPH_IMAGE_WIDTH * MORPH_IMAGE_HEIGHT; ++i) {
    const int32_t v = pixels[i];
    if (v > 0) pixels[i] = static_cast<uint8_t>((3 * v) / 4);
  }

  scene.swayAngle = static_cast<float>(static_cast<long double>(scene.swayAngle) + 0.1f);
  scene.frameCount = F + 1;
  scene.turnXY += scene.turnSpeedXY;
  scene.turnXZ += scene.turnSpeedXZ;

  // The speeds take a random walk of up to 30 a frame, pausing every tenth frame. Nothing bounds
  // them, so a turn may slow down and reverse.
  if (scene.frameCount % 10 != 0) {
    scene.turnSpeedXY = pc::ToInt32(scene.turnSpeedXY + 60.0L * pc::Rnd() - 30);
    scene.turnSpeedXZ = pc::ToInt32(scene.turnSpeedXZ + 60.0L * pc::Rnd() - 30);
  }

  // One ball fewer is drawn each frame. Below 0 the ball loops do nothing, and the frames down to
  // -30 give the last trails time to fade.
  if (scene.frameCount > FADE_OUT_FRAME) --scene.lastBall;
}

void DotMorphScene(const TrigTables& tables) {
  DotMorph scene;
  StartDotMorph(scene);
  for (;;) {
    ComposeDotMorphFrame(scene, tables);
    ShowDotMorphFrame(scene);
    const bool keyRead = !pc::InKey().empty();
    if (keyRead || scene.lastBall <= END_LAST_BALL) break;
  }
  scene.figureWords.Release();
  scene.ballCentreY.Release();
  scene.ballCentreX.Release();
  scene.turnedPoints.Release();
  scene.morphPoints.Release();
  scene.shapeTargets.Release();
  scene.morphBuffer.Release();
}

}  // namespace humdrome
