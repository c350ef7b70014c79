// The whole program on the headless machine: the sprite at start, the frames,
// the key that ends the loop, the rate, and the wait for a key at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "globbet/globbet.h"
#include "platform/testing.h"

namespace globbet {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number on the transcript's only line, printed as a blank, the digits
// and a blank; -1 when the transcript is anything else.
int PrintedRate(const std::string& transcript) {
  std::string line = transcript;
  if (line.ends_with("\r\n")) {
    line.resize(line.size() - 2);
  } else if (line.ends_with("\n")) {
    line.resize(line.size() - 1);
  } else {
    return -1;
  }
  if (line.size() < 3 || line.front() != ' ' || line.back() != ' ') return -1;
  const std::string digits = line.substr(1, line.size() - 2);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

class BlobMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder a test and a process: builds whose tests run side by side
    // must not clear each other's captures.
    dir = fs::temp_directory_path() /
          ("globbet_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  pc::HeadlessResult Run(const std::string& script) {
    return pc::RunHeadless(BlobMain, script, dir.string());
  }
  std::vector<uint8_t> Pixels(const char* name) {
    std::vector<uint8_t> idx = ReadFile(dir / (std::string(name) + ".idx"));
    EXPECT_EQ(idx.size(), 64000u + 768u) << name;
    idx.resize(64000);
    return idx;
  }
  fs::path dir;
};

TEST_F(BlobMainTest, AnyKeyEndsTheLoopAndTheRateIsPrinted) {
  // The loop polls once a frame: the key before the 140th poll ends it after
  // 140 frames, two seconds at the retrace's 70 a second.
  for (const char* key : {"space", "esc", "a", "up", "enter"}) {
    SCOPED_TRACE(key);
    const pc::HeadlessResult result =
        Run(std::string("limit 60\nbefore poll 140 key ") + key + "\nbefore wait 1 key x\n");
    EXPECT_EQ(result.status, 0) << result.errorOutput;
    // The program ends in the graphics mode; the runner brings the text
    // screen of the start back.
    EXPECT_TRUE(result.endedInText80);
    const int rate = PrintedRate(result.transcript);
    EXPECT_GE(rate, 68) << result.transcript;
    EXPECT_LE(rate, 72) << result.transcript;
  }
}

TEST_F(BlobMainTest, WaitsForAKeyAfterTheReport) {
  const pc::HeadlessResult result = Run("limit 60\nbefore poll 20 key space\n");
  EXPECT_EQ(result.status, 3);  // the script has no key for the closing wait
  EXPECT_GE(PrintedRate(result.transcript), 0) << result.transcript;
}

TEST_F(BlobMainTest, SpriteInTheCornerThenBlueGlowsFrameAfterFrame) {
  const pc::HeadlessResult result = Run(
      "limit 60\n"
      "before put 1 capture start\n"
      "after put 1 capture first\n"
      "after put 40 capture later\n"
      "before poll 40 key space\n"
      "before wait 1 key space\n");
  ASSERT_EQ(result.status, 0) << result.errorOutput;

  // Before the first frame: the sprite's low bytes in the top-left corner.
  const std::vector<uint8_t> start = Pixels("start");
  Globbet reference;
  {
    pc::HeadlessScope scope;
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    BuildBlobSprite(reference);
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(start[y * 320 + x],
                (x < SPRITE_SIZE && y < SPRITE_SIZE) ? (reference.blobSprite(x, y) & 255) : 0)
          << x << "," << y;

  // The palette is the blue ramp.
  const std::vector<uint8_t> idx = ReadFile(dir / "first.idx");
  ASSERT_EQ(idx.size(), 64768u);
  EXPECT_EQ(idx[64000 + 3 * 255 + 2], 62);
  EXPECT_EQ(idx[64000 + 3 * 255 + 0], 0);
  EXPECT_EQ(idx[64000 + 3 * 128 + 2], 31);

  for (const char* name : {"first", "later"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> frame = Pixels(name);
    EXPECT_TRUE(fs::exists(dir / (std::string(name) + ".png")));
    // Row 0 and rows 192 to 199 are never drawn.
    for (int x = 0; x < 320; ++x) {
      EXPECT_EQ(frame[x], 0) << x;
      for (int y = 192; y < 200; ++y) ASSERT_EQ(frame[y * 320 + x], 0) << x << "," << y;
    }
    // Each blob on the screen has a saturated core of some 360 pixels.
    int saturated = 0, lit = 0;
    for (uint8_t b : frame) {
      saturated += b == 255;
      lit += b != 0;
    }
    EXPECT_GT(saturated, 300);
    EXPECT_GT(lit, 793);
  }
  EXPECT_NE(Pixels("first"), Pixels("later"));

  // The last picture stays under the report, and the screen the program left
  // is the later frame with the rate over its top-left corner.
  ASSERT_EQ(result.screen.size(), 64000u);
  const std::vector<uint8_t> later = Pixels("later");
  for (size_t i = 8 * 320; i < later.size(); ++i) ASSERT_EQ(result.screen[i], later[i]) << i;
  int ink = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint8_t b = result.screen[y * 320 + x];
      ASSERT_TRUE(b == 0 || b == 255) << x << "," << y;
      ink += b == 255;
    }
  EXPECT_GT(ink, 10);
}

TEST_F(BlobMainTest, SameScriptSameFrames) {
  const char* script = "clock 40000.0\nafter put 25 capture f\nbefore poll 25 key space\nbefore wait 1 key space\n";
  ASSERT_EQ(Run(script).status, 0);
  const std::vector<uint8_t> first = Pixels("f");
  ASSERT_EQ(Run(script).status, 0);
  EXPECT_EQ(Pixels("f"), first);
  // Another start time reseeds the blobs elsewhere.
  ASSERT_EQ(Run("clock 40001.0\nafter put 25 capture f\nbefore poll 25 key space\nbefore wait 1 key space\n").status, 0);
  EXPECT_NE(Pixels("f"), first);
}

}  // namespace
}  // namespace globbet
