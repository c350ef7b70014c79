// Real-to-integer conversion of the hot paths: nearest, ties to even, and
// the runtime's "Overflow" when the result does not fit, exactly as
// pc::ToInt16.  llrint rounds in the current (nearest-even) mode without the
// cost of saving and restoring the floating-point environment.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/errors.h"

namespace orbtrace {

inline int16_t RoundToInt16(long double v) {
  if (!(v > -32769.0L && v < 32768.0L)) pc::ErrorStop(pc::kOverflow);  // NaN too
  const long long r = std::llrint(v);
  if (r < -32768 || r > 32767) pc::ErrorStop(pc::kOverflow);
  return static_cast<int16_t>(r);
}

// A single rounded to a whole number, kept as a real: the same value as
// rounding it in extended precision.
inline long double RoundWhole(float v) { return std::nearbyint(v); }

}  // namespace orbtrace
