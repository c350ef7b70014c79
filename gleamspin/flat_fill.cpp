// The one-colour and blending triangle fillers.  The program carries them
// beside the Gouraud filler, whose row tables they share, and draws with
// neither.
#include <algorithm>
#include <utility>

#include "gleamspin/gleamspin.h"

namespace gleamspin {

using LD = long double;

namespace {

// Notes where one edge crosses each row from ys to ye, so it needs ys <= ye; a reversed edge would
// mark no rows.
void WalkEdge(Gleamspin& g, int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
  int16_t dx = 0;
  if (pc::Sub16(ye, ys) != 0) {
    // Slope in hundredths of a pixel per row: (10,0) to (20,4) gives 250, so the rows store 10,
    // 12, 15, 17 and 20. A level edge keeps 0 and avoids the division.
    dx = pc::ToInt16(static_cast<LD>(pc::Sub16(xe, xs)) / pc::Sub16(ye, ys) * EDGE_SCALE);
  }
  int16_t xf = pc::Mul16(EDGE_SCALE, xs);
  for (int r = ys; r <= ye; ++r) {
    int16_t& low = g.spanMinX(r);
    int16_t& high = g.spanMaxX(r);
    // The stored whole pixel is compared with hundredths, so a later edge normally replaces high
    // even when it lies further left: 100, then xf 5000, leaves low 100 and high 50.
    if (low == SPAN_EMPTY || low > xf) low = static_cast<int16_t>(xf / EDGE_SCALE);
    if (high == SPAN_EMPTY || high < xf) high = static_cast<int16_t>(xf / EDGE_SCALE);
    xf = pc::Add16(xf, dx);
  }
}

// Orders the corners (x first, then y), walks the three edges and calls
// `plot` for every covered pixel offset of the frame, rows 1 to 198.
template <class Plot>
void FillTriangleSpans(Gleamspin& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                       int16_t y3, Plot plot) {
  // Columns up to 320 also keep the hundredths within 16 bits (32000).
  if (!CornerInFillerRange(x1, y1) || !CornerInFillerRange(x2, y2) || !CornerInFillerRange(x3, y3))
    return;
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  if (x1 > x3) std::swap(x1, x3), std::swap(y1, y3);
  if (x2 > x3) std::swap(x2, x3), std::swap(y2, y3);
  // Rows must end up ascending, since WalkEdge only steps downwards.
  if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
  if (y1 > y3) std::swap(x1, x3), std::swap(y1, y3);
  if (y2 > y3) std::swap(x2, x3), std::swap(y2, y3);
  std::fill(g.spanMinX.Data(), g.spanMinX.Data() + g.spanMinX.Count(), SPAN_EMPTY);
  std::fill(g.spanMaxX.Data(), g.spanMaxX.Data() + g.spanMaxX.Count(), SPAN_EMPTY);

  WalkEdge(g, x1, y1, x2, y2);
  WalkEdge(g, x2, y2, x3, y3);
  WalkEdge(g, x1, y1, x3, y3);

  // Clamped only after the walk, so that slopes still start from the true corners.
  if (y1 < 1) y1 = 1;
  if (y3 > 198) y3 = 198;
  uint8_t* const pixels = g.Pixels();
  for (int r = y1; r <= y3; ++r) {
    int16_t& low = g.spanMinX(r);
    int16_t& high = g.spanMaxX(r);
    // Puts right the rows whose later edge was the left one.
    if (low > high) std::swap(low, high);
    const int32_t first = g.rowOffset(r) + low, last = g.rowOffset(r) + high;
    for (int32_t q = first; q <= last; ++q) plot(pixels[q]);
  }
}

}  // namespace

void FillFlatTriangle(Gleamspin& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                      int16_t y3, int16_t colour) {
  FillTriangleSpans(g, x1, y1, x2, y2, x3, y3,
                    [colour](uint8_t& pixel) { pixel = static_cast<uint8_t>(colour); });
}

void FillBlendTriangle(Gleamspin& g, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                       int16_t y3, int16_t colour) {
  FillTriangleSpans(g, x1, y1, x2, y2, x3, y3, [colour](uint8_t& pixel) {
    // Averages palette indices, rounding down: 200 with 101 gives 150.
    pixel = static_cast<uint8_t>(pc::Add16(pixel, colour) / 2);
  });
}

}  // namespace gleamspin
