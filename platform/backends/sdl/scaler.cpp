// Scaling the emulated screen to the window: whole-factor nearest sampling, the
// rest taken linearly, so every source pixel shows at the same size.
#include "platform/backends/sdl/scaler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// a and b mixed, b by weight/256; two channels a multiply, without overflow
// since the two weights add up to 256.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

ScaleFilter ScaleFilterFromEnvironment() {
  const char* setting = std::getenv("VGA_SCALE");
  return setting != nullptr && std::strcmp(setting, "nearest") == 0 ? ScaleFilter::kNearest : ScaleFilter::kSharp;
}

ScreenRect FitFourByThree(int areaWidth, int areaHeight) {
  ScreenRect rect;
  if (static_cast<int64_t>(areaWidth) * 3 > static_cast<int64_t>(areaHeight) * 4) {
    rect.height = areaHeight;
    rect.width = areaHeight * 4 / 3;
  } else {
    rect.width = areaWidth;
    rect.height = areaWidth * 3 / 4;
  }
  rect.x = (areaWidth - rect.width) / 2;
  rect.y = (areaHeight - rect.height) / 2;
  return rect;
}

void Scaler::Axis::Build(int source, int target, ScaleFilter filter) {
  first.assign(static_cast<size_t>(target), 0);
  weight.assign(static_cast<size_t>(target), 0);
  const int64_t s = source, t = target;
  for (int64_t x = 0; x < t; ++x) {
    int64_t pixel = 0, mix = 0;
    if (filter == ScaleFilter::kNearest) {
      pixel = (2 * x + 1) * s / (2 * t);  // the source pixel under the centre
    } else if (t >= s) {
      // In units of 1/t source pixel the screen pixel spans [x s, x s + s):
      // no wider than one source pixel, so it holds one edge at most.
      const int64_t start = x * s, end = start + s;
      pixel = start / t;
      const int64_t edge = (pixel + 1) * t;
      if (end > edge && pixel + 1 < s) mix = ((end - edge) * 256 + s / 2) / s;
    } else {
      // Fewer screen pixels than source ones: linear between the two source
      // pixels around the centre, in 1/256 of a source pixel.
      const int64_t centre = std::max<int64_t>((2 * x + 1) * s * 256 / (2 * t) - 128, 0);
      pixel = centre >> 8;
      mix = centre & 255;
      if (pixel + 1 >= s) {
        pixel = s - 1;
        mix = 0;
      }
    }
    if (mix == 256) {
      ++pixel;
      mix = 0;
    }
    first[static_cast<size_t>(x)] = static_cast<int>(pixel);
    weight[static_cast<size_t>(x)] = static_cast<uint32_t>(mix);
  }
}

const uint32_t* Scaler::ScaledRow(const DisplayImage& image, int sourceRow) {
  for (int slot = 0; slot < 2; ++slot) {
    if (rowOf_[slot] == sourceRow) return rows_[slot].data();
  }
  // Rows are asked for from the top down: the lower-numbered one is done with.
  const int slot = rowOf_[0] <= rowOf_[1] ? 0 : 1;
  rowOf_[slot] = sourceRow;
  uint32_t* out = rows_[slot].data();
  const size_t width = static_cast<size_t>(image.width);
  const uint32_t* in = image.pixels.data() + static_cast<size_t>(sourceRow) * width;
  // A row like the one above it (black sky, a band of floor, blank text
  // lines) is scaled already: comparing costs far less than scaling.
  const int other = 1 - slot;
  if (rowOf_[other] == sourceRow - 1 && sourceRow > 0 &&
      std::memcmp(in, in - width, width * sizeof(uint32_t)) == 0) {
    std::memcpy(out, rows_[other].data(), static_cast<size_t>(width_) * sizeof(uint32_t));
    return out;
  }
  for (int x = 0; x < width_; ++x) {
    const int from = across_.first[static_cast<size_t>(x)];
    const uint32_t weight = across_.weight[static_cast<size_t>(x)];
    out[x] = weight == 0 ? in[from] : Mix(in[from], in[from + 1], weight);
  }
  return out;
}

void Scaler::Scale(const DisplayImage& image, ScaleFilter filter, uint32_t* target, int width, int height, int pitch) {
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return;
  if (image.width != sourceWidth_ || image.height != sourceHeight_ || width != width_ || height != height_ ||
      filter != filter_) {
    sourceWidth_ = image.width;
    sourceHeight_ = image.height;
    width_ = width;
    height_ = height;
    filter_ = filter;
    across_.Build(image.width, width, filter);
    down_.Build(image.height, height, filter);
    for (auto& row : rows_) row.assign(static_cast<size_t>(width), 0);
  }
  // A new picture: no row scaled so far holds.
  rowOf_[0] = rowOf_[1] = -1;
  auto* line = reinterpret_cast<unsigned char*>(target);
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
  for (int y = 0; y < height; ++y, line += pitch) {
    auto* out = reinterpret_cast<uint32_t*>(line);
    const int row = down_.first[static_cast<size_t>(y)];
    const uint32_t weight = down_.weight[static_cast<size_t>(y)];
    const uint32_t* upper = ScaledRow(image, row);
    if (weight == 0) {
      std::memcpy(out, upper, rowBytes);
      continue;
    }
    const uint32_t* lower = ScaledRow(image, row + 1);
    for (int x = 0; x < width; ++x) out[x] = Mix(upper[x], lower[x], weight);
  }
}

}  // namespace pc
