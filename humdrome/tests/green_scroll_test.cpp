// The strip scroll: its fades, slide frames, pacing and files.
#include "humdrome/green_scroll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/tests/support/scratch_folder.h"
#include "platform/pc.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

TEST(GreenScrollFade, ColourFadesEndWithinSixLevelsAndStayThere) {
  for (int start = 0; start <= 63; ++start)
    for (int target = 0; target <= 63; ++target) {
      int16_t level = static_cast<int16_t>(start);
      for (int step = 0; step < 64; ++step) level = FadeLevel(level, static_cast<int16_t>(target), STRIP_FADE_DIVISOR);
      ASSERT_LE(std::abs(level - target), 6) << start << " -> " << target;
      ASSERT_EQ(FadeLevel(level, static_cast<int16_t>(target), STRIP_FADE_DIVISOR), level);
    }
}

TEST(GreenScrollFade, HalfStepsRoundToEven) {
  EXPECT_EQ(FadeLevel(10, 15, 12), 10);  // a distance of 5 no longer moves it
  EXPECT_EQ(FadeLevel(10, 16, 12), 10);  // 10.5 goes to 10
  EXPECT_EQ(FadeLevel(11, 17, 12), 12);  // 11.5 goes to 12
  EXPECT_EQ(FadeLevel(40, 34, 12), 40);  // 39.5 goes to 40
  EXPECT_EQ(FadeLevel(0, 63, 12), 5);    // 5.25
}

TEST(GreenScrollFade, WhiteFadeStopsAtSixtyToSixtyThree) {
  for (int start = 0; start <= 63; ++start) {
    int16_t level = static_cast<int16_t>(start);
    for (int step = 0; step < 32; ++step) level = FadeLevel(level, 63, WHITE_FADE_DIVISOR);
    EXPECT_GE(level, 60) << start;
    EXPECT_LE(level, 63) << start;
  }
  EXPECT_EQ(FadeLevel(59, 63, WHITE_FADE_DIVISOR), 60);
  for (int16_t level : {60, 61, 62, 63}) EXPECT_EQ(FadeLevel(level, 63, WHITE_FADE_DIVISOR), level);
}

// Strip pictures whose every pixel names its column: picture 1 column c is
// 1 + c % 100, picture 2 column c is 101 + c % 100.
class SlideFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    Fill(scene.stripImage1, 1, 320);
    Fill(scene.stripImage2, 101, 320);
  }
  static void Fill(pc::DimArray<uint16_t>& strip, int base, int blocks) {
    strip.Allocate(0, 32766);
    uint8_t* b = reinterpret_cast<uint8_t*>(strip.Data());
    for (int c = 0; c < blocks; ++c) {
      uint8_t* block = b + 204 * c;
      block[0] = 8;
      block[2] = 200;
      for (int y = 0; y < 200; ++y) block[4 + y] = static_cast<uint8_t>(base + c % 100);
    }
  }
  static int Column(int x) {
    auto v = pc::VideoMemory();
    for (int y = 1; y < 200; ++y)
      if (v[y * 320 + x] != v[x]) return -1;  // a block covers the column whole
    return v[x];
  }
  pc::HeadlessScope scope;
  GreenScroll scene;
};

TEST_F(SlideFrames, SlideInShowsTheRightmostColumns) {
  auto video = pc::VideoMemory();
  std::fill(video.begin(), video.end(), 250);
  DrawSlideInFrame(scene, 0);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(Column(x), 0) << x;
  DrawSlideInFrame(scene, 5);
  for (int x = 0; x < 315; ++x) ASSERT_EQ(Column(x), 0) << x;
  for (int x = 315; x < 320; ++x) EXPECT_EQ(Column(x), 1 + (x - 315)) << x;
  DrawSlideInFrame(scene, 319);
  EXPECT_EQ(Column(0), 0);  // still black in the last frame
  for (int x = 1; x < 320; ++x) ASSERT_EQ(Column(x), 1 + (x - 1) % 100) << x;
}

TEST_F(SlideFrames, SlideAcrossPushesTheFirstPictureOut) {
  DrawSlideAcrossFrame(scene, 0);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(Column(x), 1 + x % 100) << x;
  DrawSlideAcrossFrame(scene, 100);
  for (int x = 0; x < 220; ++x) ASSERT_EQ(Column(x), 1 + (x + 100) % 100) << x;
  for (int x = 220; x < 320; ++x) ASSERT_EQ(Column(x), 101 + (x - 220) % 100) << x;
  DrawSlideAcrossFrame(scene, 319);
  EXPECT_EQ(Column(0), 1 + 319 % 100);
  for (int x = 1; x < 320; ++x) ASSERT_EQ(Column(x), 101 + (x - 1) % 100) << x;
}

TEST_F(SlideFrames, MissingBlocksDrawNothing) {
  Fill(scene.stripImage2, 101, 200);  // a short file: blocks 200 to 319 are zero words
  uint8_t* b = reinterpret_cast<uint8_t*>(scene.stripImage2.Data());
  std::fill(b + 204 * 200, b + 65534, 0);
  auto video = pc::VideoMemory();
  std::fill(video.begin(), video.end(), 250);
  DrawSlideAcrossFrame(scene, 319);
  for (int x = 1; x <= 200; ++x) ASSERT_EQ(Column(x), 101 + (x - 1) % 100) << x;
  for (int x = 201; x < 320; ++x) ASSERT_EQ(Column(x), 250) << x;
}

TEST(GreenScrollScene, EndsBlackAndClearAndLeavesKeysWaiting) {
  // The generated files are in the test's working folder; the capture goes
  // to a folder of its own.
  const script_run::ScratchFolder captures;
  pc::HeadlessScope scope("before retrace 1 key a\nafter retrace 256 capture test_green_upper\nlimit 120",
                          captures.path());
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t before = scope.Now();
  GreenScrollScene();
  // Two slides whose last frames are due 319 x 0.05 s after their starts,
  // then 160 fade steps of two retraces each.
  const double seconds = static_cast<double>(scope.Now() - before) / 1e9;
  const double fades = 160 * 2 * pc::kRetracePeriodNs / 1e9;
  EXPECT_GT(seconds, 2 * 15.95 + fades - 0.05);
  EXPECT_LT(seconds, 2 * 15.95 + 2 * 0.06 + fades + 0.05);
  for (uint8_t level : scope.machine().dac.levels) ASSERT_EQ(level, 0);
  for (uint8_t p : pc::VideoMemory()) ASSERT_EQ(p, 0);
  EXPECT_EQ(pc::InKey(), "a");

  // After the upper half's fade the upper entries are near the loaded
  // colours and the lower ones still grey.
  std::vector<uint8_t> palette = pc::ReadWholeFile("Palette.bsv");
  std::vector<uint8_t> capture = pc::ReadWholeFile(captures / "test_green_upper.idx");
  ASSERT_EQ(capture.size(), 64768u);
  auto loaded = [&](int entry, int colour) { return palette[7 + 2 * (entry + 256 * colour)]; };
  for (int entry = 0; entry < 256; ++entry)
    for (int colour = 0; colour < 3; ++colour) {
      const int shown = capture[64000 + 3 * entry + colour];
      if (entry >= 128) ASSERT_LE(std::abs(shown - loaded(entry, colour)), 6) << entry;
      else ASSERT_EQ(shown, entry / 2) << entry;
    }
}

}  // namespace

namespace {

// Runs the scene in a folder of its own with the files `body` puts there.
template <class F>
void InFolder(F&& body) {
  script_run::ScratchFolder dir;
  dir.Enter();
  body();
}

std::vector<uint8_t> Strip(int blocks, uint8_t colour, size_t extra = 0) {
  std::vector<uint8_t> data;
  for (int c = 0; c < blocks; ++c) {
    data.insert(data.end(), {8, 0, 200, 0});
    data.insert(data.end(), 200, colour);
  }
  data.insert(data.end(), extra, 0xEE);
  return data;
}

TEST(GreenScrollScene, ShortAndOversizedFilesNeitherStopNorOverrun) {
  InFolder([] {
    // 321 blocks' worth and more: beyond the 65,534 bytes of room.
    ASSERT_TRUE(pc::WriteWholeFile("Green1.bsv", pc::MakeMemoryImage(Strip(320, 40, 65535 - 65280))));
    // 100 blocks only: the other columns are zero words and draw nothing.
    ASSERT_TRUE(pc::WriteWholeFile("Green2.bsv", pc::MakeMemoryImage(Strip(100, 50))));
    // 2,000 bytes for a room of 1,538.
    ASSERT_TRUE(pc::WriteWholeFile("Palette.bsv", pc::MakeMemoryImage(std::vector<uint8_t>(2000, 20))));
    pc::HeadlessScope scope("after put 51040 capture slid_in\nlimit 120");
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    EXPECT_EQ(pc::ErrorStopMessage([] { GreenScrollScene(); }), "");
    for (uint8_t p : pc::VideoMemory()) ASSERT_EQ(p, 0);
    std::vector<uint8_t> slid = pc::ReadWholeFile("slid_in.idx");
    ASSERT_EQ(slid.size(), 64768u);
    EXPECT_EQ(slid[0], 0);            // column 0 is still black
    EXPECT_EQ(slid[320 * 100 + 1], 40);
  });
}

TEST(GreenScrollScene, PacingAcrossMidnightNeverStalls) {
  pc::HeadlessScope scope("clock 86390.0\nlimit 120");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const int64_t before = scope.Now();
  GreenScrollScene();
  EXPECT_LT(static_cast<double>(scope.Now() - before) / 1e9, 37.0);
}

TEST(GreenScrollScene, MissingFileStopsBeforeAnythingIsDrawn) {
  InFolder([] {
    ASSERT_TRUE(pc::WriteWholeFile("Green1.bsv", pc::MakeMemoryImage(Strip(320, 40))));
    pc::HeadlessScope scope;
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    auto video = pc::VideoMemory();
    std::fill(video.begin(), video.end(), 3);
    EXPECT_EQ(pc::ErrorStopMessage([] { GreenScrollScene(); }), "File not found");
    for (uint8_t p : pc::VideoMemory()) ASSERT_EQ(p, 3);
  });
}

}  // namespace

}  // namespace humdrome
