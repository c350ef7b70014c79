// Blob placement and motion: the draws they make, the turn's drift, the
// heading's wrap and whole-pixel steps.
#include <gtest/gtest.h>

#include <cmath>

#include "globbet/globbet.h"
#include "platform/testing.h"

namespace globbet {
namespace {

// One draw turns the seed s into s * kMultiplier + kIncrement, cut to 24 bits. The multiplier is
// odd, so it has an inverse modulo a power of two and a draw can be undone.
constexpr uint32_t kMultiplier = 16598013;
constexpr uint32_t kIncrement = 12820163;
constexpr uint32_t kSeedMask = 0xFFFFFF;

// The seed that the random source holds one draw before `seed`.
uint32_t PreviousSeed(uint32_t seed) {
  // An odd number is its own inverse modulo 8, so the start is right in 3 bits. Each round doubles
  // that: 6, 12, 24, then all 32, so five rounds are enough.
  uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2 - kMultiplier * inverse;
  // The subtraction may wrap below zero harmlessly: 2^24 divides 2^32, so the low 24 bits still
  // come out right.
  return ((seed - kIncrement) * inverse) & kSeedMask;
}

uint32_t SeedAfterDraws(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = (seed * kMultiplier + kIncrement) & kSeedMask;
  return seed;
}

TEST(PlaceBlobs, FourDrawsEachInRange) {
  pc::HeadlessScope scope;
  Globbet globbet;
  for (uint32_t seed : {327680u, 1u, 0xABCDEFu}) {
    pc::SetRandomSeed(seed);
    PlaceBlobs(globbet);
    // Sixty draws in all; one more or fewer would leave another seed.
    EXPECT_EQ(pc::RandomSeed(), SeedAfterDraws(seed, 4 * BLOB_COUNT));
    for (int i = 1; i <= BLOB_COUNT; ++i) {
      const Blob& b = globbet.blobs(i);
      // The upper bounds are included because the scaled draw is rounded, not cut: 0.999 * 298 =
      // 297.7 gives 298.
      EXPECT_TRUE(b.x >= 0 && b.x <= 298) << b.x;
      EXPECT_TRUE(b.y >= 0 && b.y <= 166) << b.y;
      EXPECT_TRUE(b.heading >= 0 && b.heading <= 360) << b.heading;
      EXPECT_TRUE(b.turn >= 0 && b.turn <= 2) << b.turn;
    }
    const Blob& unused = globbet.blobs(0);
    EXPECT_EQ(unused.x | unused.y | unused.heading | unused.turn, 0);
  }
}

TEST(PlaceBlobs, EachBlobTakesXYHeadingAndTurnInThisOrder) {
  pc::HeadlessScope scope;
  Globbet globbet;
  for (uint32_t seed : {327680u, 0x123456u}) {
    SCOPED_TRACE(seed);
    pc::SetRandomSeed(seed);
    // The draws are recorded first, then the same seed is set again so that PlaceBlobs meets the
    // same sequence.
    float draws[4 * BLOB_COUNT];
    for (float& r : draws) r = pc::Rnd();
    pc::SetRandomSeed(seed);
    PlaceBlobs(globbet);
    for (int i = 1; i <= BLOB_COUNT; ++i) {
      // Blob 1 takes draws 0 to 3, blob 2 draws 4 to 7, and so on.
      const float* r = &draws[4 * (i - 1)];
      const Blob& b = globbet.blobs(i);
      EXPECT_EQ(b.x, std::nearbyint(static_cast<long double>(r[0]) * 298)) << i;
      EXPECT_EQ(b.y, std::nearbyint(static_cast<long double>(r[1]) * 166)) << i;
      EXPECT_EQ(b.heading, std::nearbyint(static_cast<long double>(r[2]) * 360)) << i;
      EXPECT_EQ(b.turn, std::nearbyint(static_cast<long double>(r[3]) * 2)) << i;
    }
  }
}

TEST(PlaceBlobs, TurnRoundsTiesToEven) {
  pc::HeadlessScope scope;
  Globbet globbet;
  // The fourth draw (blob 1's turn) is exactly 0.25, then 0.75: 0.5 and 1.5
  // round to 0 and 2.
  const struct { uint32_t fourthSeed; int16_t turn; } cases[] = {{1u << 22, 0}, {3u << 22, 2}};
  for (const auto& c : cases) {
    uint32_t seed = c.fourthSeed;
    // fourthSeed is the state after the fourth draw, so four steps back give the seed to set
    // before the first. A draw is the state over 2^24: 2^22 / 2^24 = 0.25.
    for (int i = 0; i < 4; ++i) seed = PreviousSeed(seed);
    pc::SetRandomSeed(seed);
    PlaceBlobs(globbet);
    EXPECT_EQ(globbet.blobs(1).turn, c.turn);
  }
}

TEST(StartBlobs, ReseedsFromTheClock) {
  Blob first[2];
  int n = 0;
  for (const char* script : {"clock 43200.0\n", "clock 50000.5\n"}) {
    pc::HeadlessScope scope(script);
    Globbet globbet;
    StartBlobs(globbet);
    first[n++] = globbet.blobs(1);
    EXPECT_EQ(pc::CurrentScreenMode(), pc::ScreenMode::kGraphics256);
    // Two header words and 32,000 words for the 64,000 pixel bytes.
    EXPECT_EQ(globbet.screenImage.Count(), 32002u);
  }
  // One or two fields may agree by chance; only all three together count as the same placement.
  EXPECT_FALSE(first[0].x == first[1].x && first[0].y == first[1].y &&
               first[0].heading == first[1].heading);
}

TEST(MoveBlob, FirstTurnOfZeroLeavesTheHeading) {
  pc::HeadlessScope scope;
  int ones = 0, twos = 0;
  for (uint32_t seed = 0; seed < 4000; ++seed) {
    // The largest product, 3999 * 4099 = 16,391,901, stays below 2^24, so no seed is used twice.
    pc::SetRandomSeed(seed * 4099);
    Blob blob{100, 80, 37, 0};
    MoveBlob(blob);
    // MoveBlob adds the old turn before it draws the new one, so a turn of 0 holds the heading for
    // one frame.
    ASSERT_EQ(blob.heading, 37);
    ASSERT_TRUE(blob.turn == 1 || blob.turn == 2) << blob.turn;
    (blob.turn == 1 ? ones : twos)++;
  }
  // |r1 - r2| rounds to 1 a quarter of the time.
  EXPECT_NEAR(twos / 4000.0, 0.25, 0.03);
  EXPECT_EQ(ones + twos, 4000);
}

TEST(MoveBlob, TurnDriftsAlongTheCycleOneToFour) {
  pc::HeadlessScope scope;
  pc::SetRandomSeed(12345);
  constexpr int kMoves = 40000;
  for (int16_t start = 1; start <= 4; ++start) {
    int stays = 0, one = 0, two = 0;
    for (int i = 0; i < kMoves; ++i) {
      Blob blob{0, 0, 0, start};
      MoveBlob(blob);
      // Steps forward round the cycle; the added 4 keeps the remainder from going negative. From 4
      // to 1: (1 - 4 + 4) % 4 = 1.
      const int step = (blob.turn - start + 4) % 4;
      ASSERT_TRUE(blob.turn >= 1 && blob.turn <= 4);
      ASSERT_NE(step, 3);
      stays += step == 0;
      one += step == 1;
      two += step == 2;
    }
    SCOPED_TRACE(testing::Message() << "turn " << start);
    // r1 - r2 lies within half a unit of 0 three quarters of the time, and the turn then rounds to
    // itself and moves on by one. Each tail beyond 0.5 holds one eighth.
    EXPECT_NEAR(one / double(kMoves), 0.75, 0.01);
    EXPECT_NEAR(two / double(kMoves), 0.125, 0.01);
    EXPECT_NEAR(stays / double(kMoves), 0.125, 0.01);
  }
}

// The first draw is added, the second taken away: with r1 - r2 above 0.5 a
// turn of 1 goes two steps, below -0.5 it stays.
TEST(MoveBlob, DrawsAreTakenInOrder) {
  pc::HeadlessScope scope;
  bool sawUp = false, sawDown = false;
  for (uint32_t seed = 1; seed < 2000 && !(sawUp && sawDown); ++seed) {
    pc::SetRandomSeed(seed);
    const float r1 = pc::Rnd();
    const float r2 = pc::Rnd();
    pc::SetRandomSeed(seed);
    Blob blob{0, 0, 0, 1};
    MoveBlob(blob);
    // Checked for each seed tried, also those whose difference is too small to tell the order.
    EXPECT_EQ(pc::RandomSeed(), SeedAfterDraws(seed, 2));
    if (r1 - r2 > 0.5f) {
      EXPECT_EQ(blob.turn, 3);
      sawUp = true;
    } else if (r1 - r2 < -0.5f) {
      EXPECT_EQ(blob.turn, 1);
      sawDown = true;
    }
  }
  // Without this the test would pass even if neither branch had been reached.
  EXPECT_TRUE(sawUp && sawDown);
}

struct StepCase {
  int16_t heading;
  int dx, dy;
};

TEST(MoveBlob, StepsByWholePixelsAlongTheHeading) {
  pc::HeadlessScope scope;
  const StepCase cases[] = {
      {0, 2, 0},  {90, 0, 2},  {180, -2, 0}, {270, 0, -2}, {360, 2, 0},
      {45, 1, 1}, {60, 1, 2},  {30, 2, 1},   {-90, 0, -2}, {135, -1, 1},
      {3600, 2, 0},  // a heading many turns round is not reduced, only used
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading);
    // A negative y shows that positions off the image are stepped and rounded like the rest.
    // Heading 60 moves y by 1.73, from -20 to -18.27, which rounds to -18.
    Blob blob{50, -20, c.heading, 0};  // turn 0: this frame keeps the heading
    MoveBlob(blob);
    EXPECT_EQ(blob.heading, c.heading);
    EXPECT_EQ(blob.x, 50 + c.dx);
    EXPECT_EQ(blob.y, -20 + c.dy);
  }
}

TEST(MoveBlob, HeadingWrapsInSixteenBits) {
  pc::HeadlessScope scope;
  // 32766 + 3 = 32769, which is 32769 - 65536 = -32767 in sixteen bits.
  Blob blob{0, 0, 32766, 3};
  MoveBlob(blob);
  EXPECT_EQ(blob.heading, -32767);
}

}  // namespace
}  // namespace globbet
