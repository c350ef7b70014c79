// The uniform random source of the runtime: a 24-bit linear congruential
// generator, seed <- (seed x 16598013 + 12820163) mod 2^24, value seed / 2^24.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint32_t kInitialRandomSeed = 327680;

// The next value in [0, 1).
float Rnd();
// Reseed from a double: the XOR of its two high 16-bit words goes into seed
// bits 8..23; bits 0..7 are kept.
void Randomize(double value);
// Reseed from the clock (the single clock value widened to double).
void RandomizeFromClock();

uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);

}  // namespace pc
