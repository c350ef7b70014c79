// Saturating additive drawing: which rows a blob reaches, the run across the
// image's edges, overlapping glows, and blobs that have wandered far away.
#include <gtest/gtest.h>

#include <vector>

#include "globbet/globbet.h"
#include "platform/testing.h"

namespace globbet {
namespace {

class DrawBlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globbet.screenImage.Allocate(0, SCREEN_IMAGE_LAST_WORD);
    globbet.screenImage(0) = 2560;
    globbet.screenImage(1) = 200;
  }
  // Pixel (column, row) of the frame image.
  int Pixel(int column, int row) {
    return globbet.screenImage.BytesFrom(FIRST_PIXEL_WORD)[320 * row + column];
  }
  int ChangedPixels() {
    int changed = 0;
    for (uint8_t b : globbet.screenImage.BytesFrom(FIRST_PIXEL_WORD)) changed += b != 0;
    return changed;
  }
  void FillSprite(int value) {
    for (int u = 0; u < SPRITE_SIZE; ++u)
      for (int v = 0; v < SPRITE_SIZE; ++v) sprite(u, v) = static_cast<int16_t>(value);
  }
  void Draw(int16_t x, int16_t y) { DrawBlob(globbet, x, y, sprite); }
  void ExpectHeaderKept() {
    EXPECT_EQ(globbet.screenImage(0), 2560);
    EXPECT_EQ(globbet.screenImage(1), 200);
  }

  pc::HeadlessScope scope;
  Globbet globbet;
  pc::DimArray2<int16_t> sprite{0, SPRITE_SIZE - 1, 0, SPRITE_SIZE - 1};
};

struct RowCase {
  int16_t y;
  int firstRow, lastRow;  // lastRow < firstRow: nothing drawn
};

TEST_F(DrawBlobTest, DrawsOnlyWhileTheTopRowIsFromOneTo190) {
  const RowCase cases[] = {
      {1, 1, 33},      {100, 100, 132}, {159, 159, 191}, {160, 160, 191},
      {190, 190, 191}, {191, 0, -1},    {198, 0, -1},    {199, 0, -1},
      {0, 0, -1},      {-4, 0, -1},
  };
  FillSprite(1);
  for (const RowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y);
    globbet.screenImage.Clear();
    Draw(10, c.y);
    for (int row = 0; row < pc::kScreenHeight; ++row) {
      for (int column = 0; column < pc::kScreenWidth; ++column) {
        const bool inside = row >= c.firstRow && row <= c.lastRow && column >= 10 && column <= 42;
        ASSERT_EQ(Pixel(column, row), inside ? 1 : 0) << column << "," << row;
      }
    }
  }
}

TEST_F(DrawBlobTest, RowsRunOnAcrossTheRightEdgeIntoTheNextRow) {
  for (int u = 0; u < SPRITE_SIZE; ++u)
    for (int v = 0; v < SPRITE_SIZE; ++v) sprite(u, v) = static_cast<int16_t>(u + 1);
  Draw(300, 50);
  for (int v = 0; v < SPRITE_SIZE; ++v) {
    SCOPED_TRACE(testing::Message() << "v " << v);
    for (int u = 0; u <= 19; ++u) EXPECT_EQ(Pixel(300 + u, 50 + v), u + 1);
    for (int u = 20; u <= 32; ++u) EXPECT_EQ(Pixel(u - 20, 51 + v), u + 1);
    EXPECT_EQ(Pixel(13, 51 + v), 0);
    EXPECT_EQ(Pixel(299, 50 + v), 0);
  }
  EXPECT_EQ(Pixel(0, 50), 0);  // the first row's run-on starts one row down
  EXPECT_EQ(ChangedPixels(), SPRITE_SIZE * SPRITE_SIZE);
}

TEST_F(DrawBlobTest, RowsRunOnAcrossTheLeftEdgeIntoTheRowAbove) {
  FillSprite(1);
  Draw(-3, 50);
  for (int v = 0; v < SPRITE_SIZE; ++v) {
    for (int column = 317; column <= 319; ++column) EXPECT_EQ(Pixel(column, 49 + v), 1);
    for (int column = 0; column <= 29; ++column) EXPECT_EQ(Pixel(column, 50 + v), 1);
    EXPECT_EQ(Pixel(30, 50 + v), 0);
  }
  EXPECT_EQ(ChangedPixels(), SPRITE_SIZE * SPRITE_SIZE);
}

TEST_F(DrawBlobTest, TwoBlobsOnOneSpotAddUpAndSaturate) {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  BuildBlobSprite(globbet);
  DrawBlob(globbet, 100, 50, globbet.blobSprite);
  DrawBlob(globbet, 100, 50, globbet.blobSprite);
  int saturated = 0, spriteAtLeast128 = 0;
  for (int u = 0; u < SPRITE_SIZE; ++u) {
    for (int v = 0; v < SPRITE_SIZE; ++v) {
      const int value = globbet.blobSprite(u, v);
      const int pixel = Pixel(100 + u, 50 + v);
      EXPECT_EQ(pixel, std::min(255, 2 * value)) << u << "," << v;
      if (value >= 128) {
        EXPECT_EQ(pixel, 255);
      }
      saturated += pixel == 255;
      spriteAtLeast128 += value >= 128;
    }
  }
  EXPECT_EQ(saturated, spriteAtLeast128);
  EXPECT_EQ(ChangedPixels(), 793);
}

TEST_F(DrawBlobTest, AddsToWhatIsThereAndStopsAt255) {
  globbet.screenImage.Clear();
  for (uint8_t& b : globbet.screenImage.BytesFrom(FIRST_PIXEL_WORD)) b = 200;
  for (int u = 0; u < SPRITE_SIZE; ++u)
    for (int v = 0; v < SPRITE_SIZE; ++v) sprite(u, v) = static_cast<int16_t>(u * 4 + v);
  Draw(20, 20);
  for (int u = 0; u < SPRITE_SIZE; ++u)
    for (int v = 0; v < SPRITE_SIZE; ++v)
      EXPECT_EQ(Pixel(20 + u, 20 + v), std::min(255, 200 + u * 4 + v)) << u << "," << v;
  EXPECT_EQ(Pixel(19, 20), 200);
  EXPECT_EQ(Pixel(53, 52), 200);
}

// Blobs are never bounded; one far enough away would reach past the image's
// first or last pixel byte.  Only bytes of the image change.
struct FarCase {
  int16_t x, y;
  int changed;
};

TEST_F(DrawBlobTest, WanderedBlobsChangeOnlyPixelsOfTheImage) {
  const FarCase cases[] = {
      {-340, 1, 13 + 32 * 33},    // its first row starts 20 bytes before the image
      {-32768, 1, 0},             // wholly before the image
      {-32768, 150, 33 * 33},     // 320 x 150 brings it back inside
      {2870, 159, 32 * 33 + 10},  // its last row ends 23 bytes after the image
      {2880, 159, 32 * 33},       // its last row starts just after the image
      {32767, 190, 0},            // wholly after the image
  };
  FillSprite(1);
  for (const FarCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    globbet.screenImage.Clear();
    globbet.screenImage(0) = 2560;
    globbet.screenImage(1) = 200;
    Draw(c.x, c.y);
    EXPECT_EQ(ChangedPixels(), c.changed);
    ExpectHeaderKept();
  }
  // The bytes that stay inside are the ones the run-on reaches.
  globbet.screenImage.Clear();
  Draw(-340, 1);
  for (int column = 0; column <= 12; ++column) EXPECT_EQ(Pixel(column, 0), 1);
  EXPECT_EQ(Pixel(13, 0), 0);
  globbet.screenImage.Clear();
  Draw(2870, 159);
  for (int column = 310; column <= 319; ++column) EXPECT_EQ(Pixel(column, 199), 1);
  EXPECT_EQ(Pixel(309, 199), 0);
}

TEST_F(DrawBlobTest, CoordinatesAndSpriteAreLeftAsTheyWere) {
  FillSprite(7);
  const int16_t x = 300, y = 190;
  DrawBlob(globbet, x, y, sprite);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 190);
  for (int u = 0; u < SPRITE_SIZE; ++u)
    for (int v = 0; v < SPRITE_SIZE; ++v) EXPECT_EQ(sprite(u, v), 7);
}

}  // namespace
}  // namespace globbet
