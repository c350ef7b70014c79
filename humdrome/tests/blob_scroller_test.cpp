// The blob scroller: its tables, palette, texts and the frames it composes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "humdrome/blob_scroller.h"
#include "platform/pc.h"
#include "platform/machine.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

// Reads one palette entry back from the DAC as red, green and blue. The levels lie flat, three to
// an entry, so entry 50 starts at index 150.
std::array<int, 3> Entry(const pc::Machine& m, int i) {
  return {m.dac.levels[3 * i], m.dac.levels[3 * i + 1], m.dac.levels[3 * i + 2]};
}

// The field is highest at (0, 0) and is looked up by absolute distances, so one quadrant serves
// all four. Row 34 is as far out as column 40 and still lit; row 35 counts as column 42 and is
// already empty.
TEST(BlobField, FallsFrom36AtTheCentreToNothing) {
  pc::HeadlessScope scope;
  pc::DimArray2<int16_t> field;
  FillBlobField(field);
  EXPECT_EQ(field(0, 0), 36);
  EXPECT_EQ(field(8, 0), 25);
  EXPECT_EQ(field(40, 0), 1);
  for (int x = 41; x <= 200; ++x) EXPECT_EQ(field(x, 0), 0) << x;
  EXPECT_GT(field(0, 34), 0);  // (6 x 34) \ 5 = 40
  for (int y = 35; y <= 140; ++y) EXPECT_EQ(field(0, y), 0) << y;
  for (int y = 0; y <= 140; ++y)
    for (int x = 0; x <= 200; ++x) {
      ASSERT_LE(field(x, y), 36);
      ASSERT_GE(field(x, y), 0);
    }
  // Rows count 6/5: row 5 is as far as column 6.
  EXPECT_EQ(field(0, 5), field(6, 0));
}

// The first index is the amplitude, -20 to 20, and the second a cell row or column at 0.2 radians
// a step. Entries are rounded, not cut: 20 sin 1.6 is 19.99 and must read 20.
TEST(WaveTables, SineDownTheRowsCosineAcrossTheColumns) {
  pc::HeadlessScope scope;
  pc::DimArray2<int16_t> waveY, waveX;
  FillWaveTables(waveY, waveX);
  for (int a = -20; a <= 20; ++a) {
    EXPECT_EQ(waveY(a, 0), 0);
    EXPECT_EQ(waveX(a, 0), a);
    for (int y = 0; y <= 99; ++y) ASSERT_EQ(waveY(-a, y), -waveY(a, y));
  }
  EXPECT_EQ(waveY(20, 8), 20);   // sin 1.6 = 0.9996
  EXPECT_EQ(waveX(20, 16), -20);  // cos 3.2 = -0.998
  EXPECT_EQ(waveY(10, 1), 2);     // 10 sin 0.2 = 1.99
  EXPECT_EQ(waveX(0, 37), 0);
}

// The cases sit at the joints of the ramps and just inside them. A rising ramp drops its fraction,
// so entry 50 is 63 x 50 / 51 = 61.8, read as 61. A falling one takes the cut value from 63, so
// entry 203 has red 63 - 61 = 2.
TEST(BlobScrollerPalette, RedYellowWhiteAndItsGreenMirror) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  WriteBlobScrollerPalette();
  const pc::Machine& m = scope.machine();
  const struct {
    int entry;
    std::array<int, 3> levels;
  } cases[] = {
      {0, {0, 0, 0}},       {1, {1, 0, 0}},      {50, {61, 0, 0}},    {51, {63, 0, 0}},
      {64, {63, 16, 0}},    {101, {63, 61, 0}},  {102, {63, 63, 0}},  {114, {63, 63, 30}},
      {127, {63, 63, 63}},  {128, {63, 63, 63}}, {152, {63, 63, 3}},  {153, {63, 63, 0}},
      {203, {2, 63, 0}},    {204, {0, 63, 0}},   {241, {0, 18, 0}},   {254, {0, 2, 0}},
      {255, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entry(m, c.entry), c.levels) << "entry " << c.entry;
  // A cell value and its mirror 255 - s are both black at 0 and white at 127.
  EXPECT_EQ(Entry(m, 0), Entry(m, 255));
  EXPECT_EQ(Entry(m, 127), Entry(m, 128));
}

// These lengths also fix the glyph count expected after the start: (231 + 132) x 8 = 2904.
TEST(BlobScrollTexts, HaveTheirLengths) {
  EXPECT_EQ(std::string(BLOB_SCROLL_TEXT_1).size(), 231u);
  EXPECT_EQ(std::string(BLOB_SCROLL_TEXT_2).size(), 132u);
  EXPECT_EQ(std::string(BLOB_SCROLL_TEXT_1).substr(24, 3), "Hi,");
  EXPECT_EQ(std::string(BLOB_SCROLL_TEXT_2).substr(0, 6), "Greets");
}

// Gives each test a scene that has been started but has composed no frame. The scope is declared
// before the scene, so the machine exists first and goes last, and the graphics mode is set before
// the start, which works on the screen.
class BlobSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    StartBlobScroller(scene);
  }
  // The 4 skips the two header words in front of the 320-byte rows.
  int Pixel(int x, int y) { return scene.Image()[4 + 320 * y + x]; }
  pc::HeadlessScope scope;
  BlobScroller scene;
};

TEST_F(BlobSceneTest, StartCapturesBothTextsAndMakesThirtyTwoDraws) {
  EXPECT_EQ(scene.glyphs.glyphCount, 2904);
  // The header holds the width in bits, 320 x 8 = 2560, and then the height in rows.
  EXPECT_EQ(scene.screenBuffer(0), 2560);
  EXPECT_EQ(scene.screenBuffer(1), 200);
  EXPECT_EQ(scene.lastBlob, 0);
  // The last character captured is a blank: the top-left cell is left empty.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pc::ReadPixel(x, y), 0);
  for (int i = 0; i < BLOB_COUNT; ++i) {
    const BlobState& b = scene.metaBlobs(i);
    EXPECT_GE(b.spdA, 0.03f);
    EXPECT_LT(b.spdA, 0.2301f);
    EXPECT_GE(b.radA, 32);
    EXPECT_LE(b.radA, 72);
    EXPECT_GE(b.radB, 20);
    EXPECT_LE(b.radB, 45);
  }
  // The same number of draws from a fresh source lands on the same seed.
  const uint32_t after = pc::RandomSeed();
  // Replaying the draws checks their number, eight for each of the four blobs, but not which field
  // took which; the next test does that.
  pc::SetRandomSeed(pc::kInitialRandomSeed);
  for (int i = 0; i < 8 * BLOB_COUNT; ++i) pc::Rnd();
  EXPECT_EQ(pc::RandomSeed(), after);
}

// The start's eight draws a blob, in field order: x and y are replaced in
// the first frame, but their draws come first.
TEST_F(BlobSceneTest, StartDrawsEachBlobsFieldsInTheirOrder) {
  pc::SetRandomSeed(pc::kInitialRandomSeed);  // the fresh machine's source
  // Every call uses up one draw, so the expectations below must stay in field order, one call
  // each.
  auto r = [] { return static_cast<long double>(pc::Rnd()); };
  for (int i = 0; i < BLOB_COUNT; ++i) {
    SCOPED_TRACE(i);
    const BlobState& b = scene.metaBlobs(i);
    EXPECT_EQ(b.x, pc::ToInt16(r() * 160 + 30));
    EXPECT_EQ(b.y, pc::ToInt16(r() * 100 + 20));
    EXPECT_EQ(b.angA, static_cast<float>(r() * 6.28f));
    EXPECT_EQ(b.angB, static_cast<float>(r() * 6.28f));
    EXPECT_EQ(b.spdA, static_cast<float>(r() * 0.2f + 0.03f));
    EXPECT_EQ(b.spdB, static_cast<float>(r() * 0.2f + 0.03f));
    EXPECT_EQ(b.radA, pc::ToInt16(r() * 40 + 32));
    EXPECT_EQ(b.radB, pc::ToInt16(r() * 25 + 20));
  }
}

TEST_F(BlobSceneTest, FirstFrameIsTheFieldOfBlobZeroWithItsMirroredComplement) {
  // The blob is copied and moved here because composing the frame moves the scene's own blob
  // before drawing it.
  BlobState blob = scene.metaBlobs(0);
  MoveBlob(blob);  // the centre of frame 1
  ComposeBlobScrollerFrame(scene);
  EXPECT_EQ(scene.screenBuffer(1), 5);  // only the top 5 rows reach the screen
  EXPECT_EQ(scene.metaBlobs(0).x, blob.x);
  EXPECT_EQ(scene.waveAmp, pc::ToInt16(20.0L * powl(sinl(0.01L + static_cast<long double>(1.57f)), 5)));

  pc::DimArray2<int16_t> field, waveY, waveX;
  FillBlobField(field);
  FillWaveTables(waveY, waveX);
  int lit = 0;
  for (int cy = 0; cy < 100; ++cy)
    for (int cx = 0; cx < 160; ++cx) {
      // The row's wave shifts the column and the column's wave shifts the row. With x from 8 to
      // 152, y from 5 to 95 and waves up to 20, the distances reach at most 172 and 115, inside
      // the 200 by 140 read in the field test.
      int s = field(std::abs(cx - blob.x + waveY(scene.waveAmp, cy)),
                    std::abs(cy - blob.y + waveX(scene.waveAmp, cx)));
      if (s > 127) s = 127;
      lit += s > 0;
      // A cell shows at the even and at the odd pixel of its 2 x 2 block. The complement, turned
      // by half a turn, takes the odd columns of the even rows: cell (0, 0) puts 255 - s at (319,
      // 198).
      ASSERT_EQ(Pixel(2 * cx, 2 * cy), s) << cx << "," << cy;
      ASSERT_EQ(Pixel(2 * cx + 1, 2 * cy + 1), s);
      ASSERT_EQ(Pixel(319 - 2 * cx, 198 - 2 * cy), 255 - s);
    }
  // Guards against a blank frame, which could otherwise agree with a blank expectation.
  EXPECT_GT(lit, 1000);
}

TEST_F(BlobSceneTest, OldValuesFeedBackAtThreeQuarters) {
  ComposeBlobScrollerFrame(scene);
  // A copy is needed, since the next frame is composed over the same image.
  std::vector<uint8_t> before(scene.Image().begin(), scene.Image().end());
  BlobState blob = scene.metaBlobs(0);
  MoveBlob(blob);
  ComposeBlobScrollerFrame(scene);
  pc::DimArray2<int16_t> field, waveY, waveX;
  FillBlobField(field);
  FillWaveTables(waveY, waveX);
  for (int cy = 0; cy < 100; cy += 3)
    for (int cx = 0; cx < 160; cx += 3) {
      const int old = before[4 + 640 * cy + 2 * cx];
      // The fraction of the fed-back part is dropped. A cell resting at the centre would go 36,
      // 63, 83, 98, 109, 117, 123 and then 128, which the limit holds at 127.
      int s = field(std::abs(cx - blob.x + waveY(scene.waveAmp, cy)),
                    std::abs(cy - blob.y + waveX(scene.waveAmp, cx))) +
              (3 * old) / 4;
      if (s > 127) s = 127;
      ASSERT_EQ(Pixel(2 * cx, 2 * cy), s) << cx << "," << cy;
    }
}

// The run goes past frame 1256 = 4 x 314, where a fifth blob would be due, to show that the last
// index stays at 3.
TEST_F(BlobSceneTest, RevealGrowsFiveRowsAFrameAndBlobsJoinEvery314Frames) {
  for (int f = 1; f <= 1300; ++f) {
    ComposeBlobScrollerFrame(scene);
    ASSERT_EQ(scene.f, f);
    ASSERT_EQ(scene.screenBuffer(1), f < 41 ? 5 * f : 200) << f;
    const int expected = f < 314 ? 0 : f < 628 ? 1 : f < 942 ? 2 : 3;
    ASSERT_EQ(scene.lastBlob, expected) << f;
    for (int i = 0; i < BLOB_COUNT; ++i) {
      // The limits are the middle of the 160 x 100 cells, (80, 50), plus and minus the largest
      // radii, 72 and 45. Blobs that have not joined yet are held to them too.
      ASSERT_GE(scene.metaBlobs(i).x, 8);
      ASSERT_LE(scene.metaBlobs(i).x, 152);
      ASSERT_GE(scene.metaBlobs(i).y, 5);
      ASSERT_LE(scene.metaBlobs(i).y, 95);
    }
  }
}

TEST_F(BlobSceneTest, EveryTenthFrameDrawsEightNewSpeeds) {
  for (int f = 1; f <= 9; ++f) ComposeBlobScrollerFrame(scene);
  const uint32_t seed = pc::RandomSeed();  // frames 1 to 9 drew nothing more
  ComposeBlobScrollerFrame(scene);         // frame 10
  const uint32_t afterTen = pc::RandomSeed();
  pc::SetRandomSeed(seed);
  // Skips the first seven of the eight draws, two speeds for each of four blobs, to predict the
  // last one.
  for (int i = 0; i < 7; ++i) pc::Rnd();
  const float last = static_cast<float>(static_cast<long double>(pc::Rnd()) * 0.2f + 0.03f);
  EXPECT_EQ(pc::RandomSeed(), afterTen);
  EXPECT_EQ(scene.metaBlobs(3).spdB, last);  // the eighth draw is blob 3's spdB
  ComposeBlobScrollerFrame(scene);           // frame 11 draws nothing
  EXPECT_EQ(pc::RandomSeed(), afterTen);
}

}  // namespace

namespace {

// The clock starts 20 s before midnight, so it falls back to zero about a third of the way
// through, and the timer ends below 60.
TEST(BlobScrollerAcrossMidnight, PacingKeepsItsRateWhenTheClockFallsBackToZero) {
  pc::HeadlessScope scope("clock 86380.0\nlimit 120");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  BlobScrollerScene();
  // 1,600 frames at 25 a second and the wipe: about 64 s, not a day.
  EXPECT_GT(scope.Now(), 63000000000LL);
  EXPECT_LT(scope.Now(), 66000000000LL);
  EXPECT_LT(pc::Timer(), 60.0f);
}

// The key arrives after the 50th put. The lower limit of 2 s shows that the frames before it kept
// their pace, the upper one that the scene did not run on.
TEST(BlobScrollerScene, KeyEndsItAfterThatFrameAndTheWipeLeavesBlack) {
  pc::HeadlessScope scope("after put 50 key a");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  BlobScrollerScene();
  EXPECT_LT(scope.Now(), 3000000000LL);  // 50 frames at 25 a second and the wipe
  EXPECT_GT(scope.Now(), 2000000000LL);
  for (const uint8_t pixel : scope.machine().video.pixels) ASSERT_EQ(pixel, 0);
  EXPECT_TRUE(pc::InKey().empty());  // the key was read
}

}  // namespace

}  // namespace humdrome
