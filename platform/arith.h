// The arithmetic rules of the runtime the programs were written for.
//
// Reals are stored as float (IEEE single); an expression is evaluated in
// long double, which on x86-64 with g++ is the x87 80-bit extended format, and
// only rounded to single where a value is stored.  Converting a real to an
// integer rounds to nearest with ties to even and stops with "Overflow" when
// the result does not fit.  16-bit sums and products wrap silently; integer
// division truncates toward zero and stops with "Division by zero".
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/errors.h"

namespace pc {

static_assert(sizeof(long double) >= 10, "long double must be the x87 extended type");

// Nearest integer, ties to even, as a long double (no range check).
inline long double RoundHalfEven(long double v) {
  // frndint, inlined: it rounds in the x87 control word's mode, which the
  // programs never change from round-to-nearest-even.  (nearbyintl gives the
  // same results through a library call ten times dearer.)
  return __builtin_rintl(v);
}

// Real to 16-bit integer: nearest, ties to even; "Overflow" when out of range.
inline int16_t ToInt16(long double v) {
  const long double r = RoundHalfEven(v);
  if (!(r >= -32768.0L && r <= 32767.0L)) ErrorStop(kOverflow);  // NaN fails too
  // Through double, which holds the whole number exactly: a direct cast from
  // long double switches the x87 rounding mode twice per call.
  return static_cast<int16_t>(static_cast<double>(r));
}

// Real to 32-bit integer: nearest, ties to even; "Overflow" when out of range.
inline int32_t ToInt32(long double v) {
  const long double r = RoundHalfEven(v);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) ErrorStop(kOverflow);
  return static_cast<int32_t>(static_cast<double>(r));
}

// A whole number held in a 32-bit integer stored into a 16-bit one: the
// runtime stops with "Overflow" when it does not fit.
inline int16_t Narrow16(int32_t v) {
  if (v < -32768 || v > 32767) ErrorStop(kOverflow);
  return static_cast<int16_t>(v);
}

// Low 16 bits, signed: what a 16-bit register keeps of a wider result.
inline int16_t Wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
inline int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

inline int16_t Add16(int32_t a, int32_t b) { return Wrap16(int64_t{a} + b); }
inline int16_t Sub16(int32_t a, int32_t b) { return Wrap16(int64_t{a} - b); }
inline int16_t Mul16(int32_t a, int32_t b) { return Wrap16(int64_t{a} * b); }
inline int32_t Add32(int64_t a, int64_t b) { return Wrap32(static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b))); }
inline int32_t Sub32(int64_t a, int64_t b) { return Wrap32(static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b))); }
inline int32_t Mul32(int64_t a, int64_t b) { return Wrap32(static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b))); }

// Integer division truncating toward zero; the remainder takes the
// dividend's sign.  Division by 0 stops the program.
inline int32_t IntDiv(int32_t a, int32_t b) {
  if (b == 0) ErrorStop(kDivisionByZero);
  if (a == INT32_MIN && b == -1) ErrorStop(kOverflow);
  return a / b;
}
inline int32_t IntMod(int32_t a, int32_t b) {
  if (b == 0) ErrorStop(kDivisionByZero);
  if (b == -1) return 0;
  return a % b;
}
// The same on 16-bit operands: -32768 \ -1 does not fit and overflows.
inline int16_t IntDiv16(int16_t a, int16_t b) { return Narrow16(IntDiv(a, b)); }
inline int16_t IntMod16(int16_t a, int16_t b) { return static_cast<int16_t>(IntMod(a, b)); }

// A comparison used as a number.
inline int16_t Truth(bool b) { return b ? -1 : 0; }

}  // namespace pc
