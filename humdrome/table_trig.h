// Fixed-point trigonometry of the intro: angles in 65536 units a turn, sines
// and cosines with 16384 standing for 1.0, answered from two tables that are
// built once at start-up.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace humdrome {

struct TrigTables {
  float angleStep = 0.0f;               // one angle unit in radians
  pc::DimArray<int16_t> quarterSine;    // 0 to 16383
  pc::DimArray<int16_t> arcTanTable;    // 0 to 16384
};

void BuildTables(TrigTables& tables);
int32_t FnAngle(const TrigTables& t, int32_t x, int32_t y);
int16_t FnSin(const TrigTables& t, int32_t a);
int16_t FnCos(const TrigTables& t, int32_t a);

}  // namespace humdrome
