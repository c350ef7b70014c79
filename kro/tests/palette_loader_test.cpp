// The palette loader over memory-image files, and the shipped palette.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "kro/kro.h"
#include "platform/testing.h"

namespace kro {
namespace {

namespace fs = std::filesystem;

// Each test runs in a folder of its own, where it writes its "kro.pal".
class PaletteLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("kro_palette_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static void Write(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(pc::WriteWholeFile("kro.pal", bytes));
  }
  // Palette words w(i) = i for entry levels, as little-endian bytes.
  static std::vector<uint8_t> Words(int count, uint16_t (*word)(int)) {
    std::vector<uint8_t> data;
    for (int i = 0; i < count; ++i) {
      data.push_back(static_cast<uint8_t>(word(i) & 0xFF));
      data.push_back(static_cast<uint8_t>(word(i) >> 8));
    }
    return data;
  }
  static uint16_t Ramp(int i) { return static_cast<uint16_t>(i % 64); }
  const std::array<uint8_t, 768>& Dac() { return scope.machine().dac.levels; }

  pc::HeadlessScope scope;
  fs::path home_, dir_;
};

TEST_F(PaletteLoaderTest, MissingFileStopsWithFileNotFound) {
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "File not found");
}

TEST_F(PaletteLoaderTest, ShortHeaderOrShortDataStopsWithBadFileMode) {
  Write({0xFD, 0, 0, 0, 0, 0});
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "Bad file mode");
  std::vector<uint8_t> file = pc::MakeMemoryImage(Words(768, Ramp));
  file.pop_back();  // one byte short of the announced length
  Write(file);
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "Bad file mode");
}

TEST_F(PaletteLoaderTest, AnyTagByteLoadsTheSameColours) {
  std::vector<uint8_t> file = pc::MakeMemoryImage(Words(768, Ramp));
  Write(file);
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "");
  const std::array<uint8_t, 768> withTag = Dac();
  for (int j = 0; j < 768; ++j) ASSERT_EQ(withTag[j], j % 64);
  scope.machine().dac.levels.fill(0);
  file[0] = 0x00;
  Write(file);
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "");
  EXPECT_EQ(Dac(), withTag);
}

TEST_F(PaletteLoaderTest, EmptyFileLoadsBlackAndShortDataLeavesTheRestBlack) {
  scope.machine().dac.levels.fill(33);
  Write({0xFD, 0, 0xA0, 0, 0, 0, 0});
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "");
  for (uint8_t level : Dac()) ASSERT_EQ(level, 0);

  Write(pc::MakeMemoryImage(Words(30, [](int) -> uint16_t { return 40; })));  // colours 0..9
  LoadPalette();
  for (int j = 0; j < 768; ++j) ASSERT_EQ(Dac()[j], j < 30 ? 40 : 0) << j;
}

TEST_F(PaletteLoaderTest, OnlyTheLowByteReachesTheDacAndOnlyItsLowSixBitsCount) {
  Write(pc::MakeMemoryImage(Words(768, [](int i) -> uint16_t {
    return i == 0 ? 0x0103 : i == 1 ? 0x007F : i == 2 ? 0x2A40 : 0;
  })));
  LoadPalette();
  EXPECT_EQ(Dac()[0], 0x03);
  EXPECT_EQ(Dac()[1], 0x3F);
  EXPECT_EQ(Dac()[2], 0x00);
}

TEST_F(PaletteLoaderTest, DataBeyondTheAnnouncedLengthOrTheBufferIsNotUsed) {
  // Announced 1,536 bytes, then bytes that are not part of the image.
  std::vector<uint8_t> file = pc::MakeMemoryImage(Words(768, Ramp));
  file.insert(file.end(), 100, 0x3F);
  Write(file);
  LoadPalette();
  for (int j = 0; j < 768; ++j) ASSERT_EQ(Dac()[j], j % 64);
  // A length past the 3,074-byte buffer: the first 768 words still decide.
  Write(pc::MakeMemoryImage(Words(4000, Ramp)));
  EXPECT_EQ(pc::ErrorStopMessage([] { LoadPalette(); }), "");
  for (int j = 0; j < 768; ++j) ASSERT_EQ(Dac()[j], j % 64);
}

TEST(ShippedPaletteTest, RampsRunDarkToBrightAndEntryZeroIsBlack) {
  pc::HeadlessScope scope;
  fs::current_path(KRO_RUN_DIR);
  LoadPalette();
  const auto& dac = scope.machine().dac.levels;
  auto brightness = [&](int i) { return 2 * dac[3 * i] + 3 * dac[3 * i + 1] + dac[3 * i + 2]; };
  EXPECT_EQ(brightness(0), 0);
  for (int k : {1, 2, 3, 4, 6, 7}) {
    for (int j = 16 * k; j < 16 * k + 15; ++j) EXPECT_LT(brightness(j), brightness(j + 1)) << j;
    EXPECT_GT(brightness(16 * k + 15), 3 * brightness(16 * k)) << "ramp " << k;
  }
  // The sky is blue; the title and question colours stand out from black.
  EXPECT_GT(dac[3 * SKY_COLOR + 2], dac[3 * SKY_COLOR]);
  for (int i = 21; i <= 29; ++i) EXPECT_GT(brightness(i), 60) << i;
  for (int i = 51; i <= 63; ++i) EXPECT_GT(brightness(i), 50) << i;
  // The pale monuments (127) stay warm beside the grey walls (31) at every
  // distance where both are still lit: both ramps shade one entry per eight
  // steps, so a wall and a monument equally far show 31 - d and 127 - d.
  auto warmth = [&](int i) { return int{dac[3 * i]} - int{dac[3 * i + 2]}; };
  for (int d = 0; d <= 10; ++d) EXPECT_GE(warmth(127 - d) - warmth(31 - d), 8) << "d = " << d;
}

}  // namespace
}  // namespace kro
