// The Gouraud triangle filler: shades interpolated along the edges in
// hundredths, then across each row.
#include <algorithm>
#include <utility>

#include "gleamspin/gleamspin.h"

namespace gleamspin {

using LD = long double;

bool CornerInFillerRange(int16_t x, int16_t y) { return x >= 0 && x <= 320 && y >= 0 && y <= 200; }

namespace {

// Only the rows the edges reach are ever read back, so only they need
// emptying.
void EmptyRowTable(pc::DimArray<int16_t>& table, int16_t firstRow, int16_t lastRow) {
  std::fill(&table(firstRow), &table(lastRow) + 1, SPAN_EMPTY);
}

// A filled entry holds whole pixels (or shades) and is compared with the
// running value in hundredths, as it always has been: in effect the first
// edge to reach a row sets one end and every later edge the other.
inline void NoteSpanEnd(int16_t& low, int16_t& high, int16_t hundredths) {
  if (low == SPAN_EMPTY || low > hundredths) low = static_cast<int16_t>(hundredths / EDGE_SCALE);
  if (high == SPAN_EMPTY || high < hundredths) high = static_cast<int16_t>(hundredths / EDGE_SCALE);
}

// One edge from (xs, ys, cs) to (xe, ye, ce), ys <= ye.
void WalkShadedEdge(Gleamspin& g, int16_t xs, int16_t ys, int16_t cs, int16_t xe, int16_t ye,
                    int16_t ce) {
  int16_t dx = 0, dc = 0;
  if (ye != ys) {
    const LD rows = pc::Sub16(ye, ys);
    dx = pc::ToInt16(static_cast<LD>(pc::Sub16(xe, xs)) / rows * EDGE_SCALE);
    dc = pc::ToInt16(static_cast<LD>(pc::Sub16(ce, cs)) / rows * EDGE_SCALE);
  }
  int16_t xf = g.times100(xs);
  int16_t cf = g.times100(cs);
  // Rows ys..ye lie within the tables: the corners were checked.
  int16_t* const minX = g.spanMinX.Data();
  int16_t* const maxX = g.spanMaxX.Data();
  int16_t* const minShade = g.spanMinShade.Data();
  int16_t* const maxShade = g.spanMaxShade.Data();
  for (int r = ys; r <= ye; ++r) {
    NoteSpanEnd(minX[r], maxX[r], xf);
    NoteSpanEnd(minShade[r], maxShade[r], cf);
    xf = pc::Add16(xf, dx);
    cf = pc::Add16(cf, dc);
  }
}

}  // namespace

void FillGouraudTriangle(Gleamspin& g, int16_t x1, int16_t y1, int16_t c1, int16_t x2, int16_t y2,
                         int16_t c2, int16_t x3, int16_t y3, int16_t c3) {
  if (!CornerInFillerRange(x1, y1) || !CornerInFillerRange(x2, y2) || !CornerInFillerRange(x3, y3))
    return;
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(c1, c2);
  }
  if (y1 > y3) {
    std::swap(x1, x3);
    std::swap(y1, y3);
    std::swap(c1, c3);
  }
  if (y2 > y3) {
    std::swap(x2, x3);
    std::swap(y2, y3);
    std::swap(c2, c3);
  }
  EmptyRowTable(g.spanMinX, y1, y3);
  EmptyRowTable(g.spanMaxX, y1, y3);
  EmptyRowTable(g.spanMinShade, y1, y3);
  EmptyRowTable(g.spanMaxShade, y1, y3);

  WalkShadedEdge(g, x1, y1, c1, x2, y2, c2);
  WalkShadedEdge(g, x2, y2, c2, x3, y3, c3);
  WalkShadedEdge(g, x1, y1, c1, x3, y3, c3);

  if (y1 < 1) y1 = 1;
  if (y3 > 198) y3 = 198;
  uint8_t* const pixels = g.Pixels();
  for (int r = y1; r <= y3; ++r) {
    int16_t& leftX = g.spanMinX(r);
    int16_t& rightX = g.spanMaxX(r);
    int16_t& leftShade = g.spanMinShade(r);
    int16_t& rightShade = g.spanMaxShade(r);
    if (leftX > rightX) {
      std::swap(leftX, rightX);
      std::swap(leftShade, rightShade);
    }
    int16_t step = 0;
    if (leftX != rightX) {
      step = pc::ToInt16(static_cast<LD>(pc::Sub16(rightShade, leftShade)) /
                        pc::Sub16(rightX, leftX) * EDGE_SCALE);
    }
    int16_t cf = g.times100(leftShade);
    uint8_t* const row = pixels + g.rowOffset(r);
    for (int x = leftX; x <= rightX; ++x) {
      row[x] = static_cast<uint8_t>(cf / EDGE_SCALE);
      cf = pc::Add16(cf, step);
    }
  }
}

}  // namespace gleamspin
