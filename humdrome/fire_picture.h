// A 205 x 50 picture burned in and out by a fire: a heat map fed from a hot
// source row under it and by sparks rises and cools every frame, and each
// pixel's colour index is scaled by the heat under it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace humdrome {

inline constexpr int FIRE_W = 205;
inline constexpr int FIRE_H = 50;
inline constexpr int FIRE_LEFT = 59;
inline constexpr int FIRE_TOP = 79;
// Byte offsets into fireBuffer.
inline constexpr int32_t FIRE_SOURCE_OFFSET = 10250;
inline constexpr int32_t FIRE_PICTURE_OFFSET = 19996;
inline constexpr int32_t FIRE_OUTPUT_OFFSET = 39996;
// 0.0264 in single precision, used widened (about 37.9 frames a second).
inline constexpr double FIRE_FRAME_TIME = static_cast<double>(0.0264f);

// The state of one call of ShowFirePicture.
struct FirePicture {
  pc::DimArray<uint16_t> fireBuffer;  // 32,001 words, read byte by byte
  int32_t frame = 0;
  float startTime = 0.0f;
  int16_t maxHeat = 0;
  int16_t sourceHeat = 0;
  int16_t heatCarry = 0;

  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(fireBuffer.Data()); }
};

// The ceiling of the source heat in `frame`, given the last frame's.
int16_t FireCeiling(int32_t frame, int16_t fadeIn, int16_t frames, int16_t maxHeat);
// One frame's source row and sparks (three or four random draws a pair).
void FeedFireSource(FirePicture& fire);
// The heat rises one row and cools, in place.
void FilterFireHeat(FirePicture& fire);
// The output image: every picture index scaled by the heat under it.
void CompositeFirePicture(FirePicture& fire);

void ShowFirePicture(const std::string& file, int16_t fadeIn, int16_t frames);

}  // namespace humdrome
