// The window's scaling: every source pixel the same size on screen, colours
// mixed only on the one line between two source pixels, the 4:3 rectangle,
// and plain nearest sampling when asked for.

#include "platform/backends/sdl/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGuard = 0x12345678u;
constexpr int kSpare = 5;  // pixels past the rectangle in every row: the pitch is wider

// A one-pixel checkerboard; with `across` or `down` only, stripes one pixel
// wide that change colour along that axis alone.
enum class Pattern { kChecker, kAcross, kDown };
pc::DisplayImage Board(int width, int height, Pattern pattern = Pattern::kChecker) {
  pc::DisplayImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int parity = pattern == Pattern::kAcross ? x : pattern == Pattern::kDown ? y : x + y;
      image.pixels.push_back(parity % 2 ? kWhite : kBlack);
    }
  }
  return image;
}

struct Picture {
  int width = 0, height = 0, stride = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * stride + x)]; }
};

Picture Scale(pc::Scaler& scaler, const pc::DisplayImage& image, pc::ScaleFilter filter, int width, int height) {
  Picture out;
  out.width = width;
  out.height = height;
  out.stride = width + kSpare;
  out.pixels.assign(static_cast<size_t>(out.stride * height), kGuard);
  scaler.Scale(image, filter, out.pixels.data(), width, height, out.stride * 4);
  return out;
}

bool Pure(uint32_t pixel) { return pixel == kBlack || pixel == kWhite; }

// The share of white in a grey; a share this close to 0 or 1 is a mix by a
// weight of a few 256ths, which no eye sees: it counts as pure.
double WhiteShare(uint32_t pixel) { return (pixel & 0xFF) / 255.0; }
constexpr double kUnseen = 3 / 255.0;
double Impurity(uint32_t pixel) { return std::min(WhiteShare(pixel), 1 - WhiteShare(pixel)); }
bool LooksPure(uint32_t pixel) { return Impurity(pixel) <= kUnseen; }

// One line of scaled stripes, black first: walks the source pixels along it
// and checks each covers the same width of screen pixels.  A mixed screen
// pixel must be the edge between the source pixel so far and the next one,
// its share of each by its grey: a second mixed pixel on one edge, or a
// pixel across two edges, puts the count or the widths out.
void ExpectEvenLine(const std::vector<uint32_t>& line, int sourcePixels, const std::string& where) {
  std::vector<double> cover(1, 0.0);
  bool white = false;
  for (uint32_t pixel : line) {
    const double mine = white ? WhiteShare(pixel) : 1 - WhiteShare(pixel);
    if (mine >= 1 - kUnseen) {
      cover.back() += 1;
      continue;
    }
    cover.back() += mine;
    cover.push_back(1 - mine);
    white = !white;
  }
  ASSERT_EQ(static_cast<int>(cover.size()), sourcePixels) << where;
  const double size = static_cast<double>(line.size()) / sourcePixels;
  for (size_t i = 0; i < cover.size(); ++i) EXPECT_NEAR(cover[i], size, 0.05) << where << ", source pixel " << i;
}

struct Size {
  int width, height;
};

// The sizes of the images RenderDisplay gives, and windows from small to large.
const Size kImages[] = {{320, 200}, {320, 100}, {640, 400}, {640, 200}, {640, 480}};
const Size kWindows[] = {{960, 720}, {1024, 768}, {1366, 768}, {1920, 1080}, {700, 500}, {320, 240}, {2560, 1440}};

TEST(Scaler, SharpGivesEverySourcePixelTheSameSizeAndMixesOnlyTheLinesBetween) {
  pc::Scaler scaler;
  for (const Size image : kImages) {
    for (const Size window : kWindows) {
      const pc::ScreenRect rect = pc::FitFourByThree(window.width, window.height);
      if (rect.width < image.width || rect.height < image.height) continue;  // below 1x: see below
      const std::string where = std::to_string(image.width) + "x" + std::to_string(image.height) + " in " +
                                std::to_string(rect.width) + "x" + std::to_string(rect.height);
      const auto scale = [&](Pattern pattern) {
        return Scale(scaler, Board(image.width, image.height, pattern), pc::ScaleFilter::kSharp, rect.width,
                     rect.height);
      };
      const Picture across = scale(Pattern::kAcross), down = scale(Pattern::kDown), board = scale(Pattern::kChecker);
      std::vector<uint32_t> row, column;
      for (int x = 0; x < rect.width; ++x) row.push_back(across.At(x, 0));
      for (int y = 0; y < rect.height; ++y) column.push_back(down.At(0, y));
      ExpectEvenLine(row, image.width, where + " across");
      ExpectEvenLine(column, image.height, where + " down");
      // The checkerboard is mixed only where a column or a row of the stripes
      // is (its unseen mixes adding up), and nowhere does it write past its
      // rectangle.
      for (int y = 0; y < rect.height; ++y) {
        const uint32_t rowMix = column[static_cast<size_t>(y)];
        for (int x = 0; x < rect.width; ++x) {
          const uint32_t columnMix = row[static_cast<size_t>(x)];
          if (LooksPure(rowMix) && LooksPure(columnMix)) {
            ASSERT_LE(Impurity(board.At(x, y)), Impurity(rowMix) + Impurity(columnMix) + 1.5 / 255)
                << where << " at " << x << "," << y;
          }
        }
        for (int x = rect.width; x < board.stride; ++x) ASSERT_EQ(board.At(x, y), kGuard) << where;
      }
    }
  }
}

TEST(Scaler, WholeFactorsAreExactCopies) {
  pc::Scaler scaler;
  const pc::DisplayImage board = Board(320, 200);
  const Picture out = Scale(scaler, board, pc::ScaleFilter::kSharp, 960, 600);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      ASSERT_EQ(out.At(x, y), board.pixels[static_cast<size_t>(y / 3 * 320 + x / 3)]) << x << "," << y;
    }
  }
}

// Below one screen pixel a source pixel: a horizontal ramp shows where each
// screen pixel samples, and the samples must step evenly across the source.
TEST(Scaler, BelowOneToOneSamplesEvenlyAndNearestStaysPure) {
  pc::Scaler scaler;
  for (const Size target : {Size{320, 240}, Size{200, 150}, Size{480, 360}}) {
    const int sourceWidth = 640, sourceHeight = 400;
    pc::DisplayImage ramp;
    ramp.width = sourceWidth;
    ramp.height = sourceHeight;
    for (int y = 0; y < sourceHeight; ++y) {
      for (int x = 0; x < sourceWidth; ++x) {
        const auto level = static_cast<uint32_t>(x * 255 / (sourceWidth - 1));
        ramp.pixels.push_back(0xFF000000u | level * 0x010101u);
      }
    }
    const Picture out = Scale(scaler, ramp, pc::ScaleFilter::kSharp, target.width, target.height);
    for (int x = 0; x < out.width; ++x) {
      const double position = (x + 0.5) * sourceWidth / target.width - 0.5;
      EXPECT_NEAR(out.At(x, out.height / 2) & 0xFF, position * 255 / (sourceWidth - 1), 1.5)
          << target.width << " wide, column " << x;
    }
    const Picture nearest = Scale(scaler, Board(sourceWidth, sourceHeight), pc::ScaleFilter::kNearest,
                                  target.width, target.height);
    for (uint32_t pixel : nearest.pixels) ASSERT_TRUE(Pure(pixel) || pixel == kGuard);
  }
}

TEST(Scaler, NearestGivesOnlyPureColoursAtEverySize) {
  pc::Scaler scaler;
  for (const Size image : kImages) {
    const pc::DisplayImage board = Board(image.width, image.height);
    for (const Size window : kWindows) {
      const pc::ScreenRect rect = pc::FitFourByThree(window.width, window.height);
      const Picture out = Scale(scaler, board, pc::ScaleFilter::kNearest, rect.width, rect.height);
      for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) ASSERT_TRUE(Pure(out.At(x, y))) << rect.width << "x" << rect.height;
      }
    }
  }
}

TEST(Scaler, ANewPictureOfTheSameSizeReplacesTheOld) {
  pc::Scaler scaler;
  pc::DisplayImage image = Board(320, 200);
  Scale(scaler, image, pc::ScaleFilter::kSharp, 700, 525);
  std::fill(image.pixels.begin(), image.pixels.end(), kWhite);
  const Picture out = Scale(scaler, image, pc::ScaleFilter::kSharp, 700, 525);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) ASSERT_EQ(out.At(x, y), kWhite);
  }
}

// A row like the one above is taken from the scaled row above; the same rows
// told apart by their alpha byte alone (which no mix keeps) must look alike.
TEST(Scaler, RowsLikeTheOneAboveLookAsIfScaledOnTheirOwn) {
  pc::DisplayImage alike;
  alike.width = 320;
  alike.height = 200;
  uint32_t seed = 12345;
  for (int pair = 0; pair < 100; ++pair) {
    std::vector<uint32_t> row;
    for (int x = 0; x < 320; ++x) {
      seed = seed * 1103515245u + 12345u;
      row.push_back(0xFF000000u | (seed >> 8));
    }
    alike.pixels.insert(alike.pixels.end(), row.begin(), row.end());
    alike.pixels.insert(alike.pixels.end(), row.begin(), row.end());
  }
  pc::DisplayImage apart = alike;
  for (int y = 1; y < 200; y += 2) {
    for (int x = 0; x < 320; ++x) apart.pixels[static_cast<size_t>(y * 320 + x)] &= 0xFEFFFFFFu;
  }
  for (const Size size : {Size{960, 720}, Size{1024, 768}, Size{320, 240}, Size{200, 150}}) {
    pc::Scaler scaler;
    const Picture a = Scale(scaler, alike, pc::ScaleFilter::kSharp, size.width, size.height);
    const Picture b = Scale(scaler, apart, pc::ScaleFilter::kSharp, size.width, size.height);
    for (size_t i = 0; i < a.pixels.size(); ++i) {
      ASSERT_EQ(a.pixels[i] & 0xFFFFFF, b.pixels[i] & 0xFFFFFF) << size.width << "x" << size.height << " at " << i;
    }
  }
}

TEST(Scaler, TheLargestFourByThreeRectangleCentred) {
  struct Case {
    int width, height, x, y, rectWidth, rectHeight;
  };
  for (const Case c : {Case{960, 720, 0, 0, 960, 720}, Case{1366, 768, 171, 0, 1024, 768},
                       Case{700, 500, 17, 0, 666, 500}, Case{800, 900, 0, 150, 800, 600}}) {
    const pc::ScreenRect rect = pc::FitFourByThree(c.width, c.height);
    EXPECT_EQ(rect.x, c.x);
    EXPECT_EQ(rect.y, c.y);
    EXPECT_EQ(rect.width, c.rectWidth);
    EXPECT_EQ(rect.height, c.rectHeight);
  }
}

}  // namespace
