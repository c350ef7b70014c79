// The runtime's random source: its draws and reseeds.
#include "platform/random.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/testing.h"

namespace {

TEST(RandomSource, FirstDrawsFollowTheGenerator) {
  pc::HeadlessScope scope;
  EXPECT_EQ(pc::RandomSeed(), 327680u);
  // The first draws of a fresh machine, worked by hand from
  // seed <- (seed x 16598013 + 12820163) mod 2^24, value = seed / 2^24.
  for (uint32_t seed : {11837123u, 8949370u, 9722709u}) {
    EXPECT_EQ(pc::Rnd(), static_cast<float>(seed) / 16777216.0f);
    EXPECT_EQ(pc::RandomSeed(), seed);
  }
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
  // At 43200 s the clock is at tick 786520, 43199.9996 s, which as a single
  // is 43200.0: the double 0x40E5180000000000, high words 40E5h and 1800h.
  pc::HeadlessScope scope("clock 43200.0\n");
  pc::SetRandomSeed(0x000034);
  pc::RandomizeFromClock();
  EXPECT_EQ(pc::RandomSeed(), (0x58E5u << 8) | 0x34);
}

}  // namespace
