// The runtime's random source.
#include "platform/random.h"

#include <bit>
#include <cstring>

#include "platform/clock.h"
#include "platform/machine.h"

namespace pc {

float Rnd() {
  Machine& m = ServiceMachine();
  m.randomSeed = (m.randomSeed * 16598013u + 12820163u) & 0xFFFFFFu;
  return static_cast<float>(m.randomSeed) / 16777216.0f;  // exact: 24 bits
}

void Randomize(double value) {
  Machine& m = CurrentMachine();
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint32_t mix = static_cast<uint32_t>((bits >> 48) ^ ((bits >> 32) & 0xFFFF)) & 0xFFFF;
  m.randomSeed = (mix << 8) | (m.randomSeed & 0xFF);
}

void RandomizeFromClock() { Randomize(static_cast<double>(Timer())); }

uint32_t RandomSeed() { return CurrentMachine().randomSeed; }
void SetRandomSeed(uint32_t seed) { CurrentMachine().randomSeed = seed & 0xFFFFFF; }

}  // namespace pc
