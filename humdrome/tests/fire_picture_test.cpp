// The fire pictures: ceiling, source, filter, frames, keys and file errors.
#include "humdrome/fire_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/tests/support/scratch_folder.h"
#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// A picture file of one colour index everywhere; `pixels` short of 10,250
// leaves the rest of the picture out of the file.  Every test that writes one
// does it in a scratch folder of its own: the tests run side by side.
void WritePictureFile(const char* name, uint8_t index, int pixels = FIRE_W * FIRE_H) {
  std::vector<uint8_t> data = {0x68, 0x06, 50, 0};  // 1640, 50
  data.insert(data.end(), static_cast<size_t>(pixels), index);
  ASSERT_TRUE(pc::WriteWholeFile(name, pc::MakeMemoryImage(data)));
}

void FillScreen(uint8_t colour) {
  auto video = pc::VideoMemory();
  std::fill(video.begin(), video.end(), colour);
}

// The screen bytes inside and outside the picture's rectangle.
struct ScreenSplit {
  int insideNonZero = 0, insideMax = 0, outsideOther = 0;
};
ScreenSplit Split(uint8_t outsideColour) {
  ScreenSplit s;
  auto video = pc::VideoMemory();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t p = video[static_cast<size_t>(y) * 320 + x];
      const bool inside = x >= FIRE_LEFT && x < FIRE_LEFT + FIRE_W && y >= FIRE_TOP && y < FIRE_TOP + FIRE_H;
      if (inside) {
        s.insideNonZero += p != 0;
        s.insideMax = std::max<int>(s.insideMax, p);
      } else {
        s.outsideOther += p != outsideColour;
      }
    }
  return s;
}

TEST(FirePicture, CeilingForTheThreeTimings) {
  struct Timing {
    int16_t fadeIn, frames;
    int32_t fallFrom;  // first frame of maxHeat = frames - frame
  };
  for (Timing t : {Timing{64, 384, 130}, Timing{128, 512, 258}, Timing{32, 288, 34}}) {
    SCOPED_TRACE(t.fadeIn);
    int16_t maxHeat = 0;
    for (int32_t f = 0; f < t.frames; ++f) {
      maxHeat = FireCeiling(f, t.fadeIn, t.frames, maxHeat);
      int32_t expected;
      if (f < t.fadeIn) expected = 4 * f;
      else if (f < t.fallFrom) expected = 4 * (t.fadeIn - 1);
      else expected = t.frames - f;
      ASSERT_EQ(maxHeat, expected) << "frame " << f;
    }
    EXPECT_EQ(maxHeat, 1);  // the last frame
    EXPECT_EQ(FireCeiling(t.fallFrom, t.fadeIn, t.frames, 0), 254);
  }
  EXPECT_EQ(FireCeiling(33, 32, 288, 124), 124);
  EXPECT_EQ(FireCeiling(34, 32, 288, 124), 254);
}

TEST(FirePicture, SourceRowAndSparksDrawFourTimesAPairWhenCold) {
  pc::HeadlessScope scope;
  FirePicture fire;
  fire.fireBuffer.Allocate(0, 32000);
  pc::SetRandomSeed(12345);
  FeedFireSource(fire);  // maxHeat 0: every first draw is below 64
  uint32_t seed = 12345;
  for (int n = 0; n < 103 * 4; ++n) seed = (seed * 16598013u + 12820163u) & 0xFFFFFFu;
  EXPECT_EQ(pc::RandomSeed(), seed);
  for (int i = 0; i < 64002; ++i) ASSERT_EQ(fire.Bytes()[i], 0) << i;
}

// The runtime's random source, stepped on its own beside the platform's.
struct Draws {
  uint32_t seed;
  long double Next() {
    seed = (seed * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<long double>(seed) / 16777216.0L;
  }
};
int Round(long double v) { return static_cast<int>(nearbyintl(v)); }

TEST(FirePicture, WarmSourceDrawsInTheirOrder) {
  pc::HeadlessScope scope;
  FirePicture fire;
  fire.fireBuffer.Allocate(0, 32000);
  uint8_t* b = fire.Bytes();
  // Last frame's averages, read one pair ahead, are 100 for every pair but
  // the last, which reads the never-written byte 10457.
  for (int j = 1; j <= 203; j += 2) b[10252 + j] = 100;
  fire.maxHeat = 508;  // 508 \ 16 = 31 for the sparks
  pc::SetRandomSeed(2024);
  FeedFireSource(fire);

  // Each warm pair: its heat, then the spark's place and size, three draws;
  // the last pair, cold, takes a second heat draw first.
  Draws r{2024};
  std::vector<uint8_t> heat(10251, 0);
  int carry = 0;
  for (int j = 1; j <= 205; j += 2) {
    SCOPED_TRACE(j);
    int sourceHeat = Round((j < 205 ? 100 : 0) + r.Next() * 64 - 32);
    if (j < 205) ASSERT_GE(sourceHeat, 64);
    else ASSERT_LT(sourceHeat, 64);
    if (sourceHeat < 64) sourceHeat = Round(r.Next() * 16 + 64);
    EXPECT_EQ(b[10250 + j], (sourceHeat + carry) / 2);
    EXPECT_EQ(b[10251 + j], sourceHeat);
    carry = sourceHeat;
    const int k = Round(r.Next() * 10250);
    heat[k] = static_cast<uint8_t>(std::min(255, Round(heat[k] + r.Next() * 31)));
  }
  EXPECT_EQ(pc::RandomSeed(), r.seed);
  EXPECT_EQ(fire.heatCarry, carry);
  for (int i = 0; i < 10250; ++i) ASSERT_EQ(b[i], heat[i]) << i;
  EXPECT_EQ(b[10250], heat[10250]);
}

TEST(FirePicture, TheFirstFrameWaitsForTheFirstClockStep) {
  script_run::ScratchFolder dir;
  dir.Enter();
  WritePictureFile("test_fire_bright.bsv", 255);
  pc::HeadlessScope scope("clock 0");  // the start of a clock step
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t firstStep = scope.machine().NextClockStep(scope.Now());
  ShowFirePicture("test_fire_bright.bsv", 64, 1);
  // Frame 0 waits while no time has passed on the clock, then for a retrace.
  EXPECT_GE(scope.Now(), firstStep);
  EXPECT_LE(scope.Now(), firstStep + pc::kRetracePeriodNs + 1'000'000);
}

TEST(FirePicture, SourceRowAveragesPairsAndSparksStayInTheMap) {
  pc::HeadlessScope scope;
  FirePicture fire;
  fire.fireBuffer.Allocate(0, 32000);
  fire.maxHeat = 508;
  for (int frame = 0; frame < 300; ++frame) FeedFireSource(fire);
  const uint8_t* b = fire.Bytes();
  // Every second source byte is the mean of its neighbours.
  for (int j = 3; j <= 205; j += 2) EXPECT_EQ(b[10250 + j], (b[10249 + j] + b[10251 + j]) / 2) << j;
  for (int j = 1; j <= 205; j += 2) EXPECT_GE(b[10251 + j], 64) << j;
  EXPECT_EQ(b[10457], 0);
  for (int i = 10458; i < 64002; ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(FirePicture, HeatRisesAndCools) {
  pc::HeadlessScope scope;
  FirePicture fire;
  fire.fireBuffer.Allocate(0, 32000);
  uint8_t* b = fire.Bytes();
  b[205 * 10 + 50] = 200;  // one hot cell, row 10
  b[0] = 4;                // a mean of 1 does not cool
  b[205 * 49 + 204] = 40;  // the bottom row's right edge reads the source area
  b[10453] = b[10454] = b[10455] = 80;
  FilterFireHeat(fire);
  // Row 9 sees it below-right, below and below-left; row 10 itself.
  EXPECT_EQ(b[205 * 9 + 49], 200 / 4 - 1);
  EXPECT_EQ(b[205 * 9 + 50], 200 / 4 - 1);
  EXPECT_EQ(b[205 * 9 + 51], 200 / 4 - 1);
  EXPECT_EQ(b[205 * 10 + 50], 200 / 4 - 1);
  EXPECT_EQ(b[205 * 8 + 50], 0);  // the pass sees only values of before it
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[205 * 49 + 204], (40 + 3 * 80) / 4 - 1);
}

TEST(FirePicture, FullHeatShowsOneIndexLess) {
  pc::HeadlessScope scope;
  FirePicture fire;
  fire.fireBuffer.Allocate(0, 32000);
  uint8_t* b = fire.Bytes();
  for (int i = 0; i < 256; ++i) {
    b[i] = 255;
    b[FIRE_PICTURE_OFFSET + 4 + i] = static_cast<uint8_t>(i);
  }
  b[300] = 128;
  b[FIRE_PICTURE_OFFSET + 4 + 300] = 200;
  CompositeFirePicture(fire);
  EXPECT_EQ(b[FIRE_OUTPUT_OFFSET + 4], 0);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(b[FIRE_OUTPUT_OFFSET + 4 + i], i - 1) << i;
  EXPECT_EQ(b[FIRE_OUTPUT_OFFSET + 4 + 300], 100);
}

TEST(FirePicture, FrameZeroIsBlackAndOnlyThePictureRectangleIsTouched) {
  script_run::ScratchFolder dir;
  dir.Enter();
  WritePictureFile("test_fire_bright.bsv", 255);
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  FillScreen(9);
  ShowFirePicture("test_fire_bright.bsv", 64, 1);
  ScreenSplit s = Split(9);
  EXPECT_EQ(s.insideNonZero, 0);
  EXPECT_EQ(s.outsideOther, 0);
}

TEST(FirePicture, BurnsInAndFadesOut) {
  script_run::ScratchFolder dir;
  dir.Enter();
  WritePictureFile("test_fire_bright.bsv", 255);
  pc::HeadlessScope scope("after put 100 capture test_fire_mid\nlimit 60");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t before = scope.Now();
  ShowFirePicture("test_fire_bright.bsv", 64, 384);
  // 384 frames at 0.0264 s each, paced by the clock.
  const double seconds = static_cast<double>(scope.Now() - before) / 1e9;
  EXPECT_NEAR(seconds, 384 * 0.0264, 0.1);
  EXPECT_LT(Split(0).insideMax, 20);  // the last frame burns at a ceiling of 1

  // Frame 99, at the full ceiling: the picture burns brightly in its place.
  std::vector<uint8_t> mid = pc::ReadWholeFile("test_fire_mid.idx");
  ASSERT_EQ(mid.size(), 64000u + 768u);
  std::copy(mid.begin(), mid.begin() + 64000, pc::VideoMemory().begin());
  ScreenSplit s = Split(0);
  EXPECT_GT(s.insideNonZero, 5000);
  EXPECT_GT(s.insideMax, 150);
  EXPECT_EQ(s.outsideOther, 0);
}

TEST(FirePicture, AKeyEndsOnlyThisPictureAfterItsFrame) {
  script_run::ScratchFolder dir;
  dir.Enter();
  WritePictureFile("test_fire_bright.bsv", 255);
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  scope.machine().TapKey(0x1E, false);  // 'a'
  scope.machine().TapKey(0x30, false);  // 'b'
  const int64_t before = scope.Now();
  ShowFirePicture("test_fire_bright.bsv", 64, 384);
  EXPECT_LT(scope.Now() - before, 100'000'000);  // one frame, not 10 s
  EXPECT_EQ(pc::InKey(), "b");  // the second key waits for the next picture
}

TEST(FirePicture, ShortPictureFileLeavesTheRestBlack) {
  script_run::ScratchFolder dir;
  dir.Enter();
  WritePictureFile("test_fire_short.bsv", 255, 205 * 10);  // the top 10 rows only
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  ShowFirePicture("test_fire_short.bsv", 64, 200);
  auto video = pc::VideoMemory();
  int below = 0;
  for (int y = FIRE_TOP + 10; y < FIRE_TOP + FIRE_H; ++y)
    for (int x = FIRE_LEFT; x < FIRE_LEFT + FIRE_W; ++x) below += video[y * 320 + x] != 0;
  EXPECT_EQ(below, 0);
}

TEST(FirePicture, FileErrorsStopBeforeTheFirstFrame) {
  script_run::ScratchFolder dir;
  dir.Enter();
  std::vector<uint8_t> bad = pc::MakeMemoryImage(std::vector<uint8_t>(10254, 1));
  bad[0] = 0xFC;
  ASSERT_TRUE(pc::WriteWholeFile("test_fire_badtag.bsv", bad));
  std::vector<uint8_t> cut = pc::MakeMemoryImage(std::vector<uint8_t>(10254, 1));
  cut.resize(5000);
  ASSERT_TRUE(pc::WriteWholeFile("test_fire_cut.bsv", cut));
  // More than the room behind offset 19,996: only what fits is stored.
  ASSERT_TRUE(pc::WriteWholeFile("test_fire_huge.bsv", pc::MakeMemoryImage(std::vector<uint8_t>(50000, 3))));
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(pc::ErrorStopMessage([] { ShowFirePicture("test_fire_none.bsv", 64, 2); }), "File not found");
  EXPECT_EQ(pc::ErrorStopMessage([] { ShowFirePicture("test_fire_badtag.bsv", 64, 2); }), "Bad file mode");
  EXPECT_EQ(pc::ErrorStopMessage([] { ShowFirePicture("test_fire_cut.bsv", 64, 2); }), "Bad file mode");
  EXPECT_EQ(pc::ErrorStopMessage([] { ShowFirePicture("test_fire_huge.bsv", 64, 2); }), "");
}

}  // namespace

namespace {

TEST(FirePicture, PacingAcrossMidnightNeverStalls) {
  script_run::ScratchFolder dir;
  dir.Enter();
  WritePictureFile("test_fire_bright.bsv", 255);
  pc::HeadlessScope scope("clock 86395.0\nlimit 60");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t before = scope.Now();
  ShowFirePicture("test_fire_bright.bsv", 64, 384);
  EXPECT_NEAR(static_cast<double>(scope.Now() - before) / 1e9, 384 * 0.0264, 0.1);
}

}  // namespace

}  // namespace humdrome
