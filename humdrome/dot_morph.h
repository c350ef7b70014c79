// Glowing balls morphing between 3D shapes, turned by the table trigonometry.
#pragma once

#include <cstdint>
#include <span>

#include "humdrome/table_trig.h"
#include "platform/dim_array.h"

namespace humdrome {

inline constexpr int32_t BALL_COUNT = 84;
inline constexpr int32_t SHAPE_COUNT = 6;
inline constexpr int32_t MORPH_PERIOD = 250;
inline constexpr int32_t MORPH_STEPS = 30;
inline constexpr float MORPH_FRAME_TIME = 0.04f;
inline constexpr int32_t BALL_LEVEL_CAP = 127;
inline constexpr int32_t FADE_OUT_FRAME = 1500;
inline constexpr int32_t END_LAST_BALL = -30;

inline constexpr int32_t GLOW_SPRITE_COUNT = 56;
inline constexpr int32_t GLOW_SPRITE_WIDTH = 25;
inline constexpr int32_t GLOW_SPRITE_HEIGHT = 21;
inline constexpr int32_t GLOW_SPRITE_BYTES = GLOW_SPRITE_WIDTH * GLOW_SPRITE_HEIGHT;
inline constexpr int32_t MORPH_IMAGE_OFFSET = 29496;  // the ImageBlock header
inline constexpr int32_t MORPH_PIXELS_OFFSET = 29500;
inline constexpr int32_t MORPH_IMAGE_WIDTH = 240;
inline constexpr int32_t MORPH_IMAGE_HEIGHT = 150;
inline constexpr int32_t FIGURE_WORDS = 2 * BALL_COUNT;

struct Points3 {
  pc::DimArray<int32_t> x, y, z;
  void Allocate(long count) {
    x.Allocate(0, count - 1);
    y.Allocate(0, count - 1);
    z.Allocate(0, count - 1);
  }
  void Release() {
    x.Release();
    y.Release();
    z.Release();
  }
};

// Everything the scene allocates and keeps while it runs.
struct DotMorph {
  // The sprites at bytes 0..29,399, the picture's ImageBlock from 29,496.
  pc::DimArray<uint16_t> morphBuffer;
  Points3 shapeTargets;  // element 84 s + p: point p of shape s
  Points3 morphPoints;
  Points3 turnedPoints;
  pc::DimArray<int32_t> ballCentreX, ballCentreY;
  pc::DimArray<int16_t> figureWords;

  int32_t frameCount = 0;
  int16_t targetShape = 0;
  int32_t lastBall = BALL_COUNT - 1;
  int32_t turnXY = 0, turnXZ = 0;
  int32_t turnSpeedXY = 500, turnSpeedXZ = 750;
  float swayAngle = 0;
  int16_t sizePulse = 0;
  float startTime = 0;

  std::span<uint8_t> Bytes() { return morphBuffer.BytesFrom(0); }
  uint8_t* Pixels() { return Bytes().data() + MORPH_PIXELS_OFFSET; }
  uint8_t* Sprite(int32_t i) { return Bytes().data() + GLOW_SPRITE_BYTES * i; }
};

void DotMorphScene(const TrigTables& tables);

// The steps of the scene, for a test to drive one at a time.
void WriteDotMorphPalette();
void ComputeGlowSprites(DotMorph& scene);
void FillShapeTargets(DotMorph& scene);  // reads "Coord.bsv"
void StartDotMorph(DotMorph& scene);
// Turns (u, v) by the accumulated turn, in 65,536 units a turn.
void PolarTurn(const TrigTables& tables, int32_t& u, int32_t& v, int32_t turn);
// Frame steps 1 to 6: shape change, turn and sway, projection, pulse, draw, morph.
void ComposeDotMorphFrame(DotMorph& scene, const TrigTables& tables);
// Frame steps 7 to 12: pacing, show, trails, advance, drift, fade-out.
void ShowDotMorphFrame(DotMorph& scene);

}  // namespace humdrome
