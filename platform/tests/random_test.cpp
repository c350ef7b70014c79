#include "platform/random.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/testing.h"

namespace {

TEST(RandomSource, FirstDrawsFollowTheGenerator) {
  pc::HeadlessScope scope;
  EXPECT_EQ(pc::RandomSeed(), 327680u);
  uint32_t seed = 327680;
  for (int i = 0; i < 5; ++i) {
    seed = static_cast<uint32_t>((static_cast<uint64_t>(seed) * 16598013 + 12820163) % 16777216);
    EXPECT_FLOAT_EQ(pc::Rnd(), static_cast<float>(seed) / 16777216.0f);
  }
  // The first draw of a fresh machine, worked by hand:
  // (327680 * 16598013 + 12820163) mod 2^24 = 11837123, / 2^24.
  pc::SetRandomSeed(327680);
  EXPECT_EQ(pc::Rnd(), 11837123.0f / 16777216.0f);
  const float v = pc::Rnd();
  EXPECT_GE(v, 0.0f);
  EXPECT_LT(v, 1.0f);
}

TEST(RandomSource, ReseedKeepsTheLowByte) {
  pc::HeadlessScope scope;
  pc::SetRandomSeed(0xABCDEF);
  // 43200.0 is 0x40E5180000000000: high words 40E5h and 1800h, XOR 58E5h.
  pc::Randomize(43200.0);
  EXPECT_EQ(pc::RandomSeed(), (0x58E5u << 8) | 0xEF);
  pc::SetRandomSeed(0x000012);
  pc::Randomize(43200.0);
  EXPECT_EQ(pc::RandomSeed(), (0x58E5u << 8) | 0x12);
}

TEST(RandomSource, ReseedFromTheClockUsesTheSingleClockValue) {
  pc::HeadlessScope scope("clock 43200.0\n");
  pc::SetRandomSeed(0x000034);
  const float now = pc::Timer();
  pc::SetRandomSeed(0x000034);
  pc::RandomizeFromClock();
  const uint32_t viaClock = pc::RandomSeed();
  pc::SetRandomSeed(0x000034);
  pc::Randomize(static_cast<double>(now));
  EXPECT_EQ(viaClock, pc::RandomSeed());
  EXPECT_EQ(viaClock & 0xFF, 0x34u);
}

}  // namespace
