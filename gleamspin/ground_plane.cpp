// The ground: a noise texture smoothed on the screen at start-up, and the
// perspective floor with its mirrored ceiling drawn every frame.
#include "gleamspin/gleamspin.h"

namespace gleamspin {

using LD = long double;

void BuildGroundTexture(Gleamspin& g) {
  for (int x = 0; x <= 64; ++x) {
    for (int y = 0; y <= 64; ++y) {
      pc::SetPixel(x, y, pc::ToInt16(static_cast<LD>(pc::Rnd()) * NOISE_RANGE));
    }
  }
  // The smoothing works in place and sweeps well beyond the square, so its
  // dark surroundings fold into the edges.
  for (int pass = 0; pass < 2; ++pass) {
    for (int x = 0; x <= 160; ++x) {
      for (int y = 0; y <= 200; ++y) {
        const int16_t s = static_cast<int16_t>(
            pc::ReadPixel(x - 1, y) + pc::ReadPixel(x, y) + pc::ReadPixel(x + 1, y) +
            pc::ReadPixel(x - 1, y + 1) + pc::ReadPixel(x, y + 1) + pc::ReadPixel(x + 1, y + 1) +
            pc::ReadPixel(x - 1, y - 1) + pc::ReadPixel(x, y - 1) + pc::ReadPixel(x + 1, y - 1));
        pc::SetPixel(x, y, pc::ToInt16(static_cast<LD>(s) / 9));
      }
    }
  }
  for (int x = 0; x <= 64; ++x) {
    for (int y = 0; y <= 64; ++y) {
      g.groundTexture(x, y) = static_cast<int16_t>(pc::ReadPixel(x, y));
    }
  }
}

void DrawGroundPlane(Gleamspin& g, int16_t camX, int16_t camY, int16_t eyeHeight, int16_t angle,
                     int16_t horizon) {
  uint8_t* const pixels = g.Pixels();
  // Its mirror image must stay on the frame: the floor starts no higher
  // than row 2 (the caller's horizon starts it at row 110).
  int16_t firstRow = pc::Sub16(210, horizon);
  if (firstRow < 2) firstRow = 2;
  int32_t p = g.rowOffset(firstRow);
  int16_t aL = pc::Sub16(angle, 160);
  if (aL < 0) aL = pc::Add16(aL, TURN_STEPS);
  int16_t aR = pc::Add16(angle, 160);
  if (aR >= TURN_STEPS) aR = pc::Sub16(aR, TURN_STEPS);
  const LD leftSecant = g.secantTable(0), rightSecant = g.secantTable(319);
  const LD cosL = g.cosTurn(aL), sinL = g.sinTurn(aL);
  const LD cosR = g.cosTurn(aR), sinR = g.sinTurn(aR);

  for (int r = firstRow; r <= 198; ++r) {
    const int16_t d = static_cast<int16_t>(200 - r);
    const int16_t dist =
        pc::IntDiv16(pc::Mul16(horizon, eyeHeight), pc::Sub16(horizon, d));
    const int16_t tL = pc::ToInt16(dist * leftSecant);
    int32_t groundX = pc::ToInt32((camX + tL * cosL) * GROUND_SCALE);
    int32_t groundY = pc::ToInt32((camY - tL * sinL) * GROUND_SCALE);
    const int16_t tR = pc::ToInt16(dist * rightSecant);
    const int32_t rightX = pc::ToInt32((camX + tR * cosR) * GROUND_SCALE);
    const int32_t rightY = pc::ToInt32((camY - tR * sinR) * GROUND_SCALE);
    const int16_t stepX = pc::Wrap16(pc::Sub32(rightX, groundX) / 160);
    const int16_t stepY = pc::Wrap16(pc::Sub32(rightY, groundY) / 160);
    const int32_t ceilingRow = 320 * d;
    // round(texel - d x GROUND_FOG) is texel - round(d x GROUND_FOG): the fog
    // of a row is never a tie, so the texel's parity cannot matter.
    const int16_t fog = pc::ToInt16(static_cast<LD>(d) * GROUND_FOG);

    for (int x = 1; x <= 319; x += 2) {
      int16_t colour = pc::Sub16(GroundTexel(g, groundX, groundY), fog);
      if (colour < 0) colour = 0;
      const auto c = static_cast<uint8_t>(colour);
      pixels[p] = c;
      pixels[p + 1] = c;
      pixels[x + ceilingRow] = c;
      pixels[x + 1 + ceilingRow] = c;
      p += 2;
      groundX = pc::Add32(groundX, stepX);
      groundY = pc::Add32(groundY, stepY);
    }
  }
}

}  // namespace gleamspin
