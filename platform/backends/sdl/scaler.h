// Scaling of the emulated screen's picture to a rectangle of the window, in
// software.  The sharp filter gives every source pixel the same size on
// screen: each screen pixel is the one source pixel it lies in, or, where it
// straddles the edge between two, their mix by the share of it each covers.
// That is a nearest scale by the largest whole factor followed by a linear
// step for the rest, with one mixed line at most on every edge.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace pc {

enum class ScaleFilter { kSharp, kNearest };

// The filter a person asked for: VGA_SCALE=nearest gives plain nearest
// sampling, anything else the sharp filter.
ScaleFilter ScaleFilterFromEnvironment();

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 rectangle that fits an area, centred: the CRT's shape,
// whatever the mode's pixel grid.
ScreenRect FitFourByThree(int areaWidth, int areaHeight);

class Scaler {
 public:
  // Draws `image` into the `width` x `height` rectangle of 0xAARRGGBB pixels
  // that starts at `target`, its rows `pitch` bytes apart.  The tables are
  // kept while the sizes and the filter stay the same.
  void Scale(const DisplayImage& image, ScaleFilter filter, uint32_t* target, int width, int height, int pitch);

 private:
  // Per screen position along one axis: the source pixel, and the weight out
  // of 256 of the source pixel after it (0, for most positions: a copy).
  struct Axis {
    std::vector<int> first;
    std::vector<uint32_t> weight;
    void Build(int source, int target, ScaleFilter filter);
  };
  const uint32_t* ScaledRow(const DisplayImage& image, int sourceRow);

  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  ScaleFilter filter_ = ScaleFilter::kSharp;
  Axis across_, down_;
  // Source rows scaled across, the last two asked for: a mixed screen row
  // needs two neighbours, and rows are drawn from the top.
  std::vector<uint32_t> rows_[2];
  int rowOf_[2] = {-1, -1};
};

}  // namespace pc
