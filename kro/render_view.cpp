// The strip ray caster: one ray per strip of screen columns, marched through
// the level in fixed steps, the floor it crosses drawn from the bottom of the
// screen upward as boxes, nearer floor kept in front by a per-strip y-buffer.
#include "kro/kro.h"

namespace kro {

namespace {

struct Rise {
  int16_t height;
  int16_t color;
};

void Raise(Kro& k, Rise rise) {
  k.sampleHeight = pc::Add16(k.sampleHeight, rise.height);
  k.sampleColor = rise.color;
}

constexpr Rise RIM{60, 110};
constexpr Rise HOLE{50, 0};
constexpr Rise TOP{50, 45};

// Kind 5: a rimmed slab whose four dark holes sit near y = 0 and y = 4095.
void DecorateKind5(Kro& k, int32_t xm, int32_t ym) {
  if (ym < 500) Raise(k, RIM);
  else if (xm < 500 || xm > 3500) Raise(k, RIM);
  else if (500 < xm && xm < 1000 && 500 < ym && ym < 1000) Raise(k, HOLE);
  else if (3000 < xm && xm < 3500 && 500 < ym && ym < 1000) Raise(k, HOLE);
  else if (500 < xm && xm < 800 && ym > 3750) Raise(k, HOLE);
  else if (3000 < xm && xm < 3500 && ym > 3750) Raise(k, HOLE);
  else Raise(k, TOP);
}

// Kind 6: the slab's other half, rimmed on the far side.
void DecorateKind6(Kro& k, int32_t xm, int32_t ym) {
  if (ym > 3500) Raise(k, RIM);
  else if (xm < 500 || xm > 3500) Raise(k, RIM);
  else if (500 < xm && xm < 1000 && ym < 250) Raise(k, HOLE);
  else if (3000 < xm && xm < 3500 && ym < 250) Raise(k, HOLE);
  else if (500 < xm && xm < 800 && 3000 < ym && ym < 3500) Raise(k, HOLE);
  else if (3000 < xm && xm < 3500 && 3000 < ym && ym < 3500) Raise(k, HOLE);
  else Raise(k, TOP);
}

}  // namespace

void ApplyDecoration(Kro& k, int32_t xm, int32_t ym) {
  switch (k.sampleKind) {
    case 1:
      if (1000 < xm && xm < 3000 && 1500 < ym && ym < 3000) Raise(k, {50, 124});
      if (1000 < xm && xm < 3000 && 1000 < ym && ym < 1500) Raise(k, {100, 127});
      break;
    case 2:
      if (ym < 1000) Raise(k, {300, 124});
      break;
    case 3:
      if (ym < 1000) Raise(k, {300, 127});
      break;
    case 4:
      if (ym > 3500) Raise(k, {100, 124});
      break;
    case 5:
      DecorateKind5(k, xm, ym);
      break;
    case 6:
      DecorateKind6(k, xm, ym);
      break;
    default:
      return;  // plain floor, and kinds 7..15, stay as they are
  }
  k.sampleKind = 0;
}

int16_t StripRayAngle(int16_t stripOffset, int16_t heading) {
  int16_t angle = pc::Add16(stripOffset, heading);
  if (angle < 0) angle = pc::Add16(angle, 1795);
  if (angle > 1795) angle = pc::Sub16(angle, 1796);
  return angle;
}

void ShadeSample(Kro& k) {
  k.rampTop = static_cast<int16_t>((k.sampleColor / 16) * 16 + 15);
  k.sampleColor = pc::Sub16(k.sampleColor, k.stepCount / SHADE_STEPS);
  if (k.sampleColor < k.rampTop - 15) k.sampleColor = 0;
}

void ShadeWall(Kro& k) {
  k.wallColor = pc::Sub16(k.sampleKind, k.stepCount / SHADE_STEPS);
  if (k.wallColor < k.sampleKind - 15) k.wallColor = 0;
}

void RenderView(Kro& k) {
  k.screenX = pc::Sub16(0, k.columnWidth);
  for (k.stripOffset = -159; k.stripOffset <= 160;
       k.stripOffset = pc::Add16(k.stripOffset, k.columnWidth)) {
    k.screenX = pc::Add16(k.screenX, k.columnWidth);
    k.rayAngle = StripRayAngle(k.stripOffset, k.heading);
    const int32_t tableAngle = TableIndex(k.rayAngle);
    const long double scale = k.fishEyeScale(k.stripOffset);
    k.rayStepX = pc::ToInt32(static_cast<long double>(k.cosineTable(tableAngle)) * scale);
    k.rayStepY = pc::ToInt32(static_cast<long double>(k.sineTable(tableAngle)) * scale);
    k.rayX = k.posX;
    k.rayY = k.posY;
    k.stepCount = 1;
    k.clipY = pc::Sub16(200, k.horizonY);
    const int16_t right = pc::Add16(k.screenX, k.columnWidth - 1);

    bool stripComplete = false;
    for (;;) {
      k.rayX = pc::Sub32(k.rayX, k.rayStepX);
      k.rayY = pc::Sub32(k.rayY, k.rayStepY);
      const int32_t cellX = CellOf(k.rayX), cellY = CellOf(k.rayY);
      k.sampleKind = KindAt(k, cellX, cellY);
      k.sampleColor = ColorAt(k, cellX, cellY);
      k.stepCount = pc::Add16(k.stepCount, 1);
      k.sampleHeight = HeightAt(k, cellX, cellY);
      if (k.sampleKind < 16) ApplyDecoration(k, k.rayX % CELL_SIZE, k.rayY % CELL_SIZE);

      const int16_t w = pc::Wrap16(int32_t{PROJECTION_BASE} - 10 * int32_t{k.sampleHeight} - k.eyeLevel);
      k.nearY = static_cast<int16_t>(w / k.stepCount);
      k.farY = static_cast<int16_t>(w / (k.stepCount + 1));
      if (k.lastHeight != k.sampleHeight) {
        // Where the floor rises the box reaches down to the old floor's row:
        // the riser of the step, in the new sample's colour.
        const int16_t wLast =
            pc::Wrap16(int32_t{PROJECTION_BASE} - 10 * int32_t{k.lastHeight} - k.eyeLevel);
        k.nearY = static_cast<int16_t>(wLast / k.stepCount);
      }
      if (k.nearY > k.clipY) k.nearY = k.clipY;
      if (k.farY > k.clipY) k.farY = k.clipY;

      if (k.farY < k.clipY) {
        ShadeSample(k);
        pc::FillBox(k.screenX, k.nearY + k.horizonY, right, k.farY + k.horizonY + 1, k.sampleColor);
        k.clipY = k.farY;
      }
      k.lastHeight = k.sampleHeight == 0 ? int16_t{1} : k.sampleHeight;
      if (k.clipY + k.horizonY < 0) {
        stripComplete = true;
        break;
      }
      if (k.sampleKind != 0) break;
    }
    if (stripComplete) continue;

    k.wallTopY = static_cast<int16_t>(pc::Wrap16(int32_t{k.eyeLevel} + PROJECTION_BASE) / k.stepCount);
    ShadeWall(k);
    // Only kinds 7..15, which the level does not hold, could go below 0.
    const int wallFill = k.wallColor < 0 ? 0 : k.wallColor;
    if (99 - k.wallTopY < k.clipY + 100) {
      pc::FillBox(k.screenX, -1, right, k.horizonY - k.wallTopY - 1, SKY_COLOR);
      pc::FillBox(k.screenX, k.horizonY - k.wallTopY, right, k.clipY + k.horizonY, wallFill);
    } else if (k.clipY + k.horizonY >= 0) {
      pc::FillBox(k.screenX, 0, right, k.clipY + k.horizonY, SKY_COLOR);
    }
  }
}

}  // namespace kro
