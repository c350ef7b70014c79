// The GIF loader: code streams, tables, colour tables, blocks, cuts and interlace.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "motefall/motefall.h"
#include "motefall/tests/gif_builder.h"
#include "platform/testing.h"

namespace motefall {
namespace {

using testing::CodeWriter;
using testing::GifBuilder;
using testing::LiteralCodes;
using testing::SubBlocks;

class GifLoaderTest : public ::testing::Test {
 protected:
  explicit GifLoaderTest(const std::string& script = "") : scope(script) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  }
  ~GifLoaderTest() override { std::remove(fileName.c_str()); }

  int16_t Load(const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(pc::WriteWholeFile(fileName, bytes));
    return LoadGifToScreen(fileName);
  }
  int Pixel(int x, int y) { return scope.machine().video.pixels[320 * y + x]; }
  const std::array<uint8_t, 768>& Dac() { return scope.machine().dac.levels; }
  int LitPixels() {
    int lit = 0;
    for (uint8_t p : scope.machine().video.pixels) lit += p != 0;
    return lit;
  }
  // A grey ramp table of 2^(m) colours.
  static std::vector<uint8_t> Table(int colours) {
    std::vector<uint8_t> t;
    for (int i = 0; i < colours; ++i) {
      t.push_back(static_cast<uint8_t>(i));
      t.push_back(static_cast<uint8_t>(255 - i));
      t.push_back(static_cast<uint8_t>(i * 3));
    }
    return t;
  }

  const std::string fileName =
      std::string("gif_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".gif";
  pc::HeadlessScope scope;
};

TEST_F(GifLoaderTest, LiteralStreamsOfEveryCodeSizeRoundTrip) {
  for (int m = 2; m <= 8; ++m) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    std::vector<uint8_t> pixels(64 * 40);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + i / 64) % (1 << m));
    // Short sub-blocks make codes straddle them.
    const auto data = SubBlocks(LiteralCodes(pixels, m), m == 5 ? 7 : 255);
    EXPECT_EQ(Load(GifBuilder(Table(1 << m)).Image(5, 6, 64, 40, m, data).Trailer().bytes), 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(Pixel(5 + x, 6 + y), pixels[64 * y + x]) << m;
    EXPECT_EQ(Pixel(4, 6), 0);
    EXPECT_EQ(Pixel(69, 6), 0);
  }
}

TEST_F(GifLoaderTest, FullTableWithAndWithoutAClearCode) {
  std::vector<uint8_t> pixels(320 * 200);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 131) >> 3);
  for (bool defer : {false, true}) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    const auto data = SubBlocks(LiteralCodes(pixels, 8, defer));
    EXPECT_EQ(Load(GifBuilder(Table(256)).Image(0, 0, 320, 200, 8, data).Trailer().bytes), 0);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), scope.machine().video.pixels.begin()))
        << "defer " << defer;
  }
}

TEST_F(GifLoaderTest, WidthGrowsAtFiveHundredTwelveAndDoubleClearsReadAsOne) {
  // m = 8: clear, clear, then 255 literals of 9 bits bring nextCode to 512;
  // the next codes are 10 bits wide.
  CodeWriter w;
  w.Put(256, 9);
  w.Put(256, 9);
  for (int i = 0; i < 255; ++i) w.Put(i, 9);
  w.Put(255, 10);
  w.Put(258, 10);  // the string of entry 258: literals 0 and 1
  w.Put(257, 10);
  EXPECT_EQ(Load(GifBuilder(Table(256)).Image(0, 0, 258, 1, 8, SubBlocks(w.Finish())).Trailer().bytes), 0);
  for (int x = 0; x < 256; ++x) ASSERT_EQ(Pixel(x, 0), x);
  EXPECT_EQ(Pixel(256, 0), 0);
  EXPECT_EQ(Pixel(257, 0), 1);
}

TEST_F(GifLoaderTest, CodeEqualToNextCodeRepeatsTheFirstValue) {
  CodeWriter w;
  w.Put(4, 3);  // clear (m = 2)
  w.Put(1, 3);
  w.Put(6, 3);  // = nextCode: "1" then its first value 1
  w.Put(2, 3);
  w.Put(5, 4);  // the width has grown to 4 bits
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 0, 4, 1, 2, SubBlocks(w.Finish())).Trailer().bytes), 0);
  EXPECT_EQ((std::vector<int>{Pixel(0, 0), Pixel(1, 0), Pixel(2, 0), Pixel(3, 0)}),
            (std::vector<int>{1, 1, 1, 2}));

  // A longer previous string: entry 6 is "1 2", so code 8 (= nextCode after
  // 6 is used) is "1 2" and then 1.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  CodeWriter v;
  v.Put(4, 3);
  v.Put(1, 3);
  v.Put(2, 3);
  v.Put(6, 3);
  v.Put(8, 4);
  v.Put(5, 4);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 0, 7, 1, 2, SubBlocks(v.Finish())).Trailer().bytes), 0);
  std::vector<int> row;
  for (int x = 0; x < 8; ++x) row.push_back(Pixel(x, 0));
  EXPECT_EQ(row, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 0}));
}

TEST_F(GifLoaderTest, FilesThatAreNotGifPictures) {
  const auto before = scope.machine().video.pixels;
  EXPECT_EQ(Load({}), 1);  // empty
  EXPECT_EQ(Load({'G', 'I', 'X', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}), 1);
  std::remove(fileName.c_str());
  EXPECT_EQ(LoadGifToScreen(fileName), 1);
  EXPECT_FALSE(pc::ByteFile::Exists(fileName));  // a missing file is not created
  EXPECT_EQ(scope.machine().video.pixels, before);
  // Any header that starts with "GIF" is taken; 87a and 89a alike.
  const auto data = SubBlocks(LiteralCodes({3}, 2));
  for (const char* signature : {"GIF87a", "GIF89a", "GIFxyz"}) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    EXPECT_EQ(Load(GifBuilder(Table(4), signature).Image(7, 7, 1, 1, 2, data).Trailer().bytes), 0);
    EXPECT_EQ(Pixel(7, 7), 3) << signature;
  }
}

TEST_F(GifLoaderTest, ColourTablesGoToTheDacAsLevels) {
  const auto defaults = Dac();
  const auto data = SubBlocks(LiteralCodes({1}, 2));
  // No table anywhere: the DAC stays as it was.
  EXPECT_EQ(Load(GifBuilder().Image(0, 0, 1, 1, 2, data).Trailer().bytes), 0);
  EXPECT_EQ(Dac(), defaults);
  EXPECT_EQ(Pixel(0, 0), 1);

  std::vector<uint8_t> global = {255, 3, 4, 7, 8, 128};  // two colours
  std::vector<uint8_t> local = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
  auto gif = GifBuilder(global)
                 .Image(0, 0, 1, 1, 2, data)
                 .Image(1, 0, 1, 1, 2, data, false, local)
                 .Image(2, 0, 1, 1, 2, data)  // the local table stays in force
                 .Trailer();
  EXPECT_EQ(Load(gif.bytes), 0);
  EXPECT_EQ(Dac()[0], 10);
  EXPECT_EQ(Dac()[3], 10);
  EXPECT_EQ(Dac()[11], 12);
  EXPECT_EQ(Dac()[12], defaults[12]);

  EXPECT_EQ(Load(GifBuilder(global).Image(0, 0, 1, 1, 2, data).Trailer().bytes), 0);
  EXPECT_EQ(Dac()[0], 63);  // 255 / 4
  EXPECT_EQ(Dac()[1], 0);   // 3 / 4
  EXPECT_EQ(Dac()[2], 1);
  EXPECT_EQ(Dac()[5], 32);
}

TEST_F(GifLoaderTest, BlocksBetweenImages) {
  const auto data = SubBlocks(LiteralCodes({2, 2}, 2));
  // An extension (skipped whole), stray zeros, then an unknown block: the
  // images before it stay drawn.
  auto gif = GifBuilder(Table(4))
                 .Raw({0x21, 0xF9, 4, 1, 2, 3, 4, 0})
                 .Image(0, 0, 2, 1, 2, data)
                 .Raw({0, 0, 0x21, 0xFE, 3, 'h', 'i', '!', 2, 'x', 'y', 0})
                 .Image(0, 1, 2, 1, 2, data)
                 .Raw({0x99})
                 .Image(0, 2, 2, 1, 2, data)
                 .Trailer();
  EXPECT_EQ(Load(gif.bytes), 1);
  EXPECT_EQ(Pixel(1, 0), 2);
  EXPECT_EQ(Pixel(1, 1), 2);
  EXPECT_EQ(Pixel(1, 2), 0);
  // No trailer: the end of the file ends the picture.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 0, 2, 1, 2, data).bytes), 0);
  EXPECT_EQ(Pixel(0, 0), 2);
}

TEST_F(GifLoaderTest, CodeBeyondNextCodeStopsWithWhatWasDrawn) {
  CodeWriter w;
  w.Put(4, 3);
  w.Put(3, 3);
  w.Put(7, 3);  // nextCode is 6
  w.Put(1, 3);
  w.Put(5, 3);
  auto gif = GifBuilder(Table(4)).Image(0, 0, 8, 1, 2, SubBlocks(w.Finish()))
                 .Image(0, 1, 1, 1, 2, SubBlocks(LiteralCodes({1}, 2)))
                 .Trailer();
  EXPECT_EQ(Load(gif.bytes), 0);
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(1, 0), 0);
  EXPECT_EQ(Pixel(0, 1), 0);  // nothing after it is read
}

TEST_F(GifLoaderTest, DataThatEndsBeforeTheEndCode) {
  std::vector<uint8_t> pixels(40, 3);
  std::vector<uint8_t> codes = LiteralCodes(pixels, 2);
  codes.resize(codes.size() / 2);
  // The sub-blocks end early: the image ends there and the next one is read.
  auto gif = GifBuilder(Table(4))
                 .Image(0, 0, 40, 1, 2, SubBlocks(codes))
                 .Image(0, 1, 1, 1, 2, SubBlocks(LiteralCodes({2}, 2)))
                 .Trailer();
  EXPECT_EQ(Load(gif.bytes), 0);
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(39, 0), 0);
  EXPECT_EQ(Pixel(0, 1), 2);
  // The file ends inside a sub-block: what was there is drawn.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  auto truncated = GifBuilder(Table(4)).Image(0, 0, 40, 1, 2, SubBlocks(LiteralCodes(pixels, 2))).bytes;
  truncated.resize(truncated.size() - 6);
  EXPECT_EQ(Load(truncated), 0);
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(39, 0), 0);
}

TEST_F(GifLoaderTest, ImagesAreCutAtTheScreenEdges) {
  std::vector<uint8_t> pixels(20 * 30, 1);
  // More data than the image holds: the extra rows lie below the screen.
  std::vector<uint8_t> extra = pixels;
  extra.insert(extra.end(), 40, 2);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(310, 185, 20, 30, 2, SubBlocks(LiteralCodes(extra, 2)))
                     .Trailer()
                     .bytes),
            0);
  EXPECT_EQ(Pixel(310, 185), 1);
  EXPECT_EQ(Pixel(319, 199), 1);
  EXPECT_EQ(Pixel(309, 185), 0);
  EXPECT_EQ(Pixel(0, 186), 0);  // no wrap into the next row
  EXPECT_EQ(LitPixels(), 10 * 15);
}

TEST_F(GifLoaderTest, DataBeyondAnImagesLastPixel) {
  // A plain image's rows go on below it: 4 x 2 at (5, 10) with 14 values
  // fills rows 10 and 11, then 4 pixels of row 12 and 2 of row 13.
  std::vector<uint8_t> values(14);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>(i % 3 + 1);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(5, 10, 4, 2, 2, SubBlocks(LiteralCodes(values, 2))).Trailer().bytes),
            0);
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(Pixel(5 + static_cast<int>(i % 4), 10 + static_cast<int>(i / 4)), values[i]) << i;
  EXPECT_EQ(LitPixels(), 14);
  // Height 0 likewise: the data starts at the top row and goes on down.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 20, 2, 0, 2, SubBlocks(LiteralCodes({1, 2, 3}, 2))).Trailer().bytes),
            0);
  EXPECT_EQ((std::vector<int>{Pixel(0, 20), Pixel(1, 20), Pixel(0, 21), Pixel(1, 21)}),
            (std::vector<int>{1, 2, 3, 0}));
  // An interlaced image has no row after its fourth pass: the rest is dropped.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 0, 1, 3, 2, SubBlocks(LiteralCodes({1, 2, 3, 1, 1}, 2)), true)
                     .Trailer()
                     .bytes),
            0);
  EXPECT_EQ(LitPixels(), 3);
  // An image no pixel wide draws nothing.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(3, 3, 0, 5, 2, SubBlocks(LiteralCodes({1, 2, 3}, 2))).Trailer().bytes),
            0);
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(GifLoaderTest, InterlacedRowsComeInTheirPasses) {
  // Each decoded row carries its own number, so the screen shows which
  // decoded row landed on which screen row.
  auto order = [](int height) {
    std::vector<int> rows;
    for (int start : {0, 4, 2, 1}) {
      const int step = start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2;
      for (int r = start; r < height; r += step) rows.push_back(r);
    }
    return rows;
  };
  const std::vector<int> rows = order(200);
  std::vector<uint8_t> pixels;
  for (size_t k = 0; k < rows.size(); ++k) pixels.insert(pixels.end(), 320, static_cast<uint8_t>(k));
  for (int top : {0, 10}) {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    EXPECT_EQ(Load(GifBuilder(Table(256)).Image(0, top, 320, 200, 8, SubBlocks(LiteralCodes(pixels, 8)), true)
                       .Trailer()
                       .bytes),
              0);
    for (size_t k = 0; k < rows.size(); ++k) {
      const int y = top + rows[k];
      if (y < 200) {
        ASSERT_EQ(Pixel(17, y), static_cast<int>(k)) << "top " << top << " row " << rows[k];
      }
    }
    if (top == 10) {
      EXPECT_EQ(Pixel(17, 9), 0);
    }
  }
  // Three rows: 0, then 2, then 1.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 0, 1, 3, 2, SubBlocks(LiteralCodes({1, 2, 3}, 2)), true)
                     .Trailer()
                     .bytes),
            0);
  EXPECT_EQ((std::vector<int>{Pixel(0, 0), Pixel(0, 1), Pixel(0, 2)}), (std::vector<int>{1, 3, 2}));
}

TEST_F(GifLoaderTest, MinimumCodeSizeBeyondTwelveBitCodesStops) {
  auto gif = GifBuilder(Table(4)).Image(0, 0, 1, 1, 12, SubBlocks({0xFF, 0xFF, 0xFF}))
                 .Image(0, 1, 1, 1, 2, SubBlocks(LiteralCodes({1}, 2)))
                 .Trailer();
  EXPECT_EQ(Load(gif.bytes), 0);
  EXPECT_EQ(LitPixels(), 0);
  // The image's colour table went to the DAC before its codes were read.
  const auto table = Table(4);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(Dac()[k], table[k] / 4) << k;
}

TEST_F(GifLoaderTest, DamagedStringTableEndsTheDecoding) {
  // After a clear, a first code that names no entry yet is drawn as it is
  // and becomes the previous code; entries then point at each other in a
  // loop that a decoder following the chain would never leave.
  CodeWriter w;
  w.Put(4, 3);   // clear, m = 2
  w.Put(7, 3);   // drawn as a pixel; previous = 7
  w.Put(6, 3);   // = nextCode: entry 6 = (7, 0)
  w.Put(7, 3);   // = nextCode: entry 7 = (6, 0), so 7 -> 6 -> 7 -> ...
  w.Put(7, 4);   // follows the loop
  w.Put(5, 4);
  const int16_t result =
      Load(GifBuilder(Table(4)).Image(0, 0, 50, 50, 2, SubBlocks(w.Finish())).Trailer().bytes);
  EXPECT_EQ(result, 0);
}

class GifLoaderEscTest : public GifLoaderTest {
 protected:
  GifLoaderEscTest() : GifLoaderTest("before poll 3 key esc\n") {}
};

TEST_F(GifLoaderEscTest, EscStopsBetweenTwoCodes) {
  std::vector<uint8_t> pixels(10, 3);
  EXPECT_EQ(Load(GifBuilder(Table(4)).Image(0, 0, 10, 1, 2, SubBlocks(LiteralCodes(pixels, 2))).Trailer().bytes),
            0);
  // Two codes were read, the clear (with the literal after it) and one more
  // literal; the third key read found Esc.
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(1, 0), 3);
  EXPECT_EQ(Pixel(2, 0), 0);
  EXPECT_EQ(pc::InKey(), "");  // the Esc was taken
}

}  // namespace
}  // namespace motefall
