// The picture filters of the four "b" settings, and the noisy shade.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fixtures.h"

namespace gleamspin {
namespace {

using testing::Pixel;

class Filters : public ::testing::Test {
 protected:
  Filters() {
    for (int i = 0; i <= 2000; ++i) g.fifthTable(i) = pc::ToInt16(static_cast<long double>(i) / 5);
  }
  void Fill(uint8_t k) {
    for (int p = 0; p < 64000; ++p) g.Pixels()[p] = k;
  }
  pc::HeadlessScope scope;
  Gleamspin g;
};

TEST_F(Filters, OneColourStaysUnderModes1And2) {
  for (int16_t mode : {1, 2}) {
    Fill(137);
    g.effectMode = mode;
    FilterFrame(g);
    for (int p = 0; p < 64000; ++p) ASSERT_EQ(g.Pixels()[p], 137) << "mode " << mode << " at " << p;
  }
}

TEST_F(Filters, Mode1WorksInPlace) {
  g.Pixels()[320 * 1 + 5] = 90;  // offset 325
  g.effectMode = 1;
  FilterFrame(g);
  // Offset 324 sees the old 90; 325 sees the new 18 at its left.
  EXPECT_EQ(g.Pixels()[324], 18);
  EXPECT_EQ(g.Pixels()[325], 22);
  EXPECT_EQ(g.Pixels()[326], 4);
  EXPECT_EQ(g.Pixels()[327], 1);
  EXPECT_EQ(g.Pixels()[328], 0);
  EXPECT_EQ(g.Pixels()[644], 4);
  EXPECT_EQ(g.Pixels()[645], 5);
  EXPECT_EQ(g.Pixels()[5], 0);
}

TEST_F(Filters, Mode2IsTheTruncatedMeanOfNine) {
  g.Pixels()[325] = 90;
  g.effectMode = 2;
  FilterFrame(g);
  EXPECT_EQ(g.Pixels()[4], 0);     // row 0 stays
  EXPECT_EQ(g.Pixels()[324], 10);  // 90 \ 9
  EXPECT_EQ(g.Pixels()[325], 11);  // (10 + 90) \ 9
  EXPECT_EQ(g.Pixels()[326], 1);   // the 90 is gone: 11 \ 9
  EXPECT_EQ(g.Pixels()[327], 0);
  EXPECT_EQ(g.Pixels()[643], 1);   // 10 above right
  EXPECT_EQ(g.Pixels()[644], 2);   // 1 + 10 + 11
  EXPECT_EQ(g.Pixels()[645], 2);   // 2 + 10 + 11 + 1
}

TEST_F(Filters, OnlyTheRangeFromRow1Column2ToRow197Column120Changes) {
  Fill(200);
  for (int p = 0; p < 64000; p += 7) g.Pixels()[p] = 0;
  std::vector<uint8_t> before(g.Pixels(), g.Pixels() + 64000);
  for (int16_t mode : {1, 2, 3}) {
    std::copy(before.begin(), before.end(), g.Pixels());
    g.effectMode = mode;
    FilterFrame(g);
    for (int p = 0; p < FILTER_FIRST; ++p) ASSERT_EQ(g.Pixels()[p], before[p]) << p;
    for (int p = FILTER_LAST + 1; p < 64000; ++p) ASSERT_EQ(g.Pixels()[p], before[p]) << p;
    EXPECT_NE(g.Pixels()[FILTER_FIRST], before[FILTER_FIRST]) << mode;
    EXPECT_NE(g.Pixels()[FILTER_LAST], before[FILTER_LAST]) << mode;
  }
  EXPECT_EQ(FILTER_FIRST, 320 * 1 + 2);
  EXPECT_EQ(FILTER_LAST, 320 * 197 + 120);
}

TEST_F(Filters, Mode3SparklesDarkOnBrightAreas) {
  Fill(255);
  g.effectMode = 3;
  FilterFrame(g);
  // The first pixel sees only old neighbours: 255 plus up to five shades of
  // noise, 255 to 260, stored as its low 8 bits.
  const int first = g.Pixels()[FILTER_FIRST];
  EXPECT_TRUE(first == 255 || first <= 4) << first;
  int dark = 0;
  for (int p = FILTER_FIRST; p <= FILTER_LAST; ++p) dark += g.Pixels()[p] < 128;
  EXPECT_GT(dark, 1000);
}

TEST_F(Filters, Mode3DrawsOneRandomValuePerPixelOfTheRange) {
  Fill(100);
  const uint32_t start = pc::RandomSeed();
  g.effectMode = 3;
  FilterFrame(g);
  const uint32_t after = pc::RandomSeed();
  pc::SetRandomSeed(start);
  for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) pc::Rnd();
  EXPECT_EQ(pc::RandomSeed(), after);
  // The noise only adds: nothing falls below the picture's colour.
  for (int p = FILTER_FIRST; p <= FILTER_LAST; ++p) ASSERT_GE(g.Pixels()[p], 100);
}

// The filters as a plain reading gives them: every neighbour read from the
// picture, the new value of p stored before p + 1 is computed.
void ReferenceFilter(uint8_t* P, const int16_t* fifth, int16_t mode) {
  for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
    const int five = P[p - 1] + P[p] + P[p + 1] + P[p - 320] + P[p + 320];
    int value = 0;
    if (mode == 1) value = fifth[five];
    if (mode == 2) value = (five + P[p - 319] + P[p + 319] + P[p - 321] + P[p + 321]) / 9;
    if (mode == 3) {
      const float r = pc::Rnd();
      value = pc::ToInt16(static_cast<long double>(fifth[five]) + static_cast<long double>(r) * 5);
    }
    P[p] = static_cast<uint8_t>(value);
  }
}

TEST_F(Filters, EveryModeMatchesThePlainReadingOnANoisyPicture) {
  std::vector<uint8_t> picture(64000);
  for (uint8_t& pixel : picture) pixel = static_cast<uint8_t>(pc::Rnd() * 256);
  for (int p = 20000; p < 30000; ++p) picture[p] = 255;  // bright enough to wrap in mode 3
  for (int16_t mode : {1, 2, 3}) {
    std::vector<uint8_t> expected = picture;
    const uint32_t seed = pc::RandomSeed();
    ReferenceFilter(expected.data(), g.fifthTable.Data(), mode);
    const uint32_t seedAfter = pc::RandomSeed();
    pc::SetRandomSeed(seed);
    std::copy(picture.begin(), picture.end(), g.Pixels());
    g.effectMode = mode;
    FilterFrame(g);
    EXPECT_EQ(pc::RandomSeed(), seedAfter) << mode;
    for (int p = 0; p < 64000; ++p) ASSERT_EQ(g.Pixels()[p], expected[p]) << "mode " << mode << " at " << p;
  }
}

TEST(NoisyShade, RoundsLikeTheConversionForEveryDrawOfTheSource) {
  pc::HeadlessScope scope;
  // r = 0.5 gives mean + 2.5: the half goes to the even neighbour.
  EXPECT_EQ(NoisyShade(0, 0.5f), 2);
  EXPECT_EQ(NoisyShade(1, 0.5f), 4);
  EXPECT_EQ(NoisyShade(255, 0.0f), 255);
  EXPECT_EQ(NoisyShade(255, 0.99999994f), 260);
  // The source runs through all 2^24 of its values before it repeats.
  for (int32_t i = 0; i < (1 << 24); ++i) {
    const float r = pc::Rnd();
    const auto mean = static_cast<int16_t>(i & 0xFF);
    const int16_t expected = pc::ToInt16(static_cast<long double>(mean) + static_cast<long double>(r) * 5);
    if (NoisyShade(mean, r) != expected) {
      ASSERT_EQ(NoisyShade(mean, r), expected) << "mean " << mean << " r " << r;
    }
  }
}

TEST_F(Filters, Mode0LeavesThePictureAndTheRandomSource) {
  Fill(9);
  const uint32_t start = pc::RandomSeed();
  g.effectMode = 0;
  FilterFrame(g);
  EXPECT_EQ(pc::RandomSeed(), start);
  EXPECT_EQ(Pixel(g, 100, 100), 9);
}

}  // namespace
}  // namespace gleamspin
