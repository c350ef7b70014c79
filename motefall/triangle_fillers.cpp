// Triangle fillers and texture walkers.  All four trace the three edges row
// by row in hundredths into per-row edge tables, then take one span a row.
#include <utility>

#include "motefall/motefall.h"

namespace motefall {

namespace {

void ClampColumns(int16_t& x1, int16_t& x2, int16_t& x3) {
  if (x1 < 0) x1 = 0;
  if (x2 < 0) x2 = 0;
  if (x3 < 0) x3 = 0;
  if (x1 > 319) x1 = 319;
  if (x2 > 319) x2 = 319;
  if (x3 > 319) x3 = 319;
}

void ClampRows(int16_t& y1, int16_t& y3) {
  if (y1 < 1) y1 = 1;
  if (y3 > 198) y3 = 198;
}

// A step in hundredths: the real quotient times 100, rounded.
int16_t StepOf(int16_t difference, int16_t count) {
  return pc::ToInt16(static_cast<long double>(difference) / count * EDGE_SCALE);
}

int16_t WholeOf(int16_t hundredths) { return static_cast<int16_t>(hundredths / EDGE_SCALE); }

void EmptyRows(pc::DimArray<int16_t>& table, int16_t emptyValue) {
  for (int r = 0; r <= 200; ++r) table(r) = emptyValue;
}

// Only the first edge to reach a row fills it, and it fills both ends at
// once; a row no edge reached keeps its empty markers, which must never
// become a column or a table index.
bool RowReached(Motefall& m, int r) {
  return m.edgeLeftX(r) != EMPTY_LEFT_X && m.edgeRightX(r) != EMPTY_RIGHT_X;
}

// The x ends of a row: the stored whole values are compared with the
// edge's hundredths, as the fillers always have.
void EnterColumn(Motefall& m, int r, int16_t X) {
  if (m.edgeLeftX(r) == EMPTY_LEFT_X || m.edgeLeftX(r) > X) m.edgeLeftX(r) = WholeOf(X);
  if (m.edgeRightX(r) == EMPTY_RIGHT_X || m.edgeRightX(r) < X) m.edgeRightX(r) = WholeOf(X);
}

void EnterShade(Motefall& m, int r, int16_t S) {
  if (m.edgeLeftShade(r) == EMPTY_LEFT_SHADE || m.edgeLeftShade(r) > S)
    m.edgeLeftShade(r) = WholeOf(S);
  if (m.edgeRightShade(r) == EMPTY_RIGHT_SHADE || m.edgeRightShade(r) < S)
    m.edgeRightShade(r) = WholeOf(S);
}

// Texture coordinates go in whole units, compared as such.
void EnterTexture(Motefall& m, int r, int16_t U, int16_t V) {
  const int16_t u = WholeOf(U), v = WholeOf(V);
  if (u < m.edgeMinU(r)) m.edgeMinU(r) = u;
  if (u > m.edgeMaxU(r)) m.edgeMaxU(r) = u;
  if (v < m.edgeMinV(r)) m.edgeMinV(r) = v;
  if (v > m.edgeMaxV(r)) m.edgeMaxV(r) = v;
}

void PutFramePixel(Motefall& m, int x, int r, int value) {
  const long offset = 4 + static_cast<long>(m.rowOffset(r)) + x;
  // A column that rounding has carried past either side of the frame lands
  // in the neighbouring row, as it always did; never outside the image.
  if (offset >= 0 && offset < FRAME_BYTES) FrameBytes(m)[offset] = static_cast<uint8_t>(value);
}

void WalkShadedEdge(Motefall& m, int16_t xs, int16_t ys, int16_t cs, int16_t xe, int16_t ye,
                    int16_t ce) {
  if (ys == ye) return;
  const int16_t rows = pc::Sub16(ye, ys);
  const int16_t dx = StepOf(pc::Sub16(xe, xs), rows);
  const int16_t dc = StepOf(pc::Sub16(ce, cs), rows);
  int16_t X = m.times100(xs);
  int16_t S = m.times100(cs);
  for (int r = ys; r <= ye; ++r) {
    EnterColumn(m, r, X);
    EnterShade(m, r, S);
    X = pc::Add16(X, dx);
    S = pc::Add16(S, dc);
  }
}

void WalkFlatEdge(Motefall& m, int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
  // A level edge still enters its start column on its one row.
  const int16_t dx = ys == ye ? EDGE_SCALE : StepOf(pc::Sub16(xe, xs), pc::Sub16(ye, ys));
  int16_t X = m.times100(xs);
  for (int r = ys; r <= ye; ++r) {
    EnterColumn(m, r, X);
    X = pc::Add16(X, dx);
  }
}

void WalkTexturedEdge(Motefall& m, int16_t xs, int16_t ys, int16_t us, int16_t vs, int16_t xe,
                      int16_t ye, int16_t ue, int16_t ve) {
  if (ys == ye) return;
  const int16_t rows = pc::Sub16(ye, ys);
  const int16_t dx = StepOf(pc::Sub16(xe, xs), rows);
  const int16_t du = StepOf(pc::Sub16(ue, us), rows);
  const int16_t dv = StepOf(pc::Sub16(ve, vs), rows);
  int16_t X = m.times100(xs);
  int16_t U = m.times100(us);
  int16_t V = m.times100(vs);
  for (int r = ys; r <= ye; ++r) {
    EnterColumn(m, r, X);
    EnterTexture(m, r, U, V);
    X = pc::Add16(X, dx);
    U = pc::Add16(U, du);
    V = pc::Add16(V, dv);
  }
}

void EmptyTextureRows(Motefall& m) {
  EmptyRows(m.edgeLeftX, EMPTY_LEFT_X);
  EmptyRows(m.edgeRightX, EMPTY_RIGHT_X);
  EmptyRows(m.edgeMinU, EMPTY_MIN_TEXTURE);
  EmptyRows(m.edgeMaxU, EMPTY_MAX_TEXTURE);
  EmptyRows(m.edgeMinV, EMPTY_MIN_TEXTURE);
  EmptyRows(m.edgeMaxV, EMPTY_MAX_TEXTURE);
}

void OrderColumns(Motefall& m, int r) {
  if (m.edgeLeftX(r) > m.edgeRightX(r)) std::swap(m.edgeLeftX(r), m.edgeRightX(r));
}

// The x and y of two vertices change places when the first lies lower.
void SortPairByRow(int16_t& xa, int16_t& ya, int16_t& xb, int16_t& yb) {
  if (ya > yb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
}

// The same compare-and-swap keyed on the first value of each pair (the
// column of a corner, or the u of a texture pair).
void SortPairByFirst(int16_t& xa, int16_t& ya, int16_t& xb, int16_t& yb) {
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
}

}  // namespace

void FillShadedTriangle(Motefall& m, int16_t& x1, int16_t& y1, int16_t& c1, int16_t& x2,
                        int16_t& y2, int16_t& c2, int16_t& x3, int16_t& y3, int16_t& c3) {
  ClampColumns(x1, x2, x3);
  auto sortByRow = [](int16_t& xa, int16_t& ya, int16_t& ca, int16_t& xb, int16_t& yb,
                      int16_t& cb) {
    if (ya > yb) {
      std::swap(xa, xb);
      std::swap(ya, yb);
      std::swap(ca, cb);
    }
  };
  sortByRow(x1, y1, c1, x2, y2, c2);
  sortByRow(x1, y1, c1, x3, y3, c3);
  sortByRow(x2, y2, c2, x3, y3, c3);

  EmptyRows(m.edgeLeftX, EMPTY_LEFT_X);
  EmptyRows(m.edgeRightX, EMPTY_RIGHT_X);
  EmptyRows(m.edgeLeftShade, EMPTY_LEFT_SHADE);
  EmptyRows(m.edgeRightShade, EMPTY_RIGHT_SHADE);

  WalkShadedEdge(m, x1, y1, c1, x2, y2, c2);
  WalkShadedEdge(m, x2, y2, c2, x3, y3, c3);
  WalkShadedEdge(m, x1, y1, c1, x3, y3, c3);

  ClampRows(y1, y3);
  for (int r = y1; r <= y3; ++r) {
    if (!RowReached(m, r)) continue;
    if (m.edgeLeftX(r) > m.edgeRightX(r)) {
      std::swap(m.edgeLeftX(r), m.edgeRightX(r));
      std::swap(m.edgeLeftShade(r), m.edgeRightShade(r));
    }
    const int16_t left = m.edgeLeftX(r), right = m.edgeRightX(r);
    const int16_t width = pc::Sub16(right, left);
    if (width == 0) continue;
    const int16_t step = StepOf(pc::Sub16(m.edgeRightShade(r), m.edgeLeftShade(r)), width);
    int16_t S = m.times100(m.edgeLeftShade(r));
    for (int x = left; x <= right; ++x) {
      PutFramePixel(m, x, r, WholeOf(S));
      S = pc::Add16(S, step);
    }
  }
}

void FillFlatTriangle(Motefall& m, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2,
                      int16_t& x3, int16_t& y3, int16_t& colour) {
  ClampColumns(x1, x2, x3);
  SortPairByFirst(x1, y1, x2, y2);
  SortPairByFirst(x1, y1, x3, y3);
  SortPairByFirst(x2, y2, x3, y3);
  SortPairByRow(x1, y1, x2, y2);
  SortPairByRow(x1, y1, x3, y3);
  SortPairByRow(x2, y2, x3, y3);

  EmptyRows(m.edgeLeftX, EMPTY_LEFT_X);
  EmptyRows(m.edgeRightX, EMPTY_RIGHT_X);

  WalkFlatEdge(m, x1, y1, x2, y2);
  WalkFlatEdge(m, x2, y2, x3, y3);
  WalkFlatEdge(m, x1, y1, x3, y3);

  ClampRows(y1, y3);
  for (int r = y1; r <= y3; ++r) {
    if (!RowReached(m, r)) continue;
    OrderColumns(m, r);
    for (int x = m.edgeLeftX(r); x <= m.edgeRightX(r); ++x) PutFramePixel(m, x, r, colour);
  }
}

void StepTexturedTriangle(Motefall& m, int16_t& x1, int16_t& y1, int16_t& u1, int16_t& v1,
                          int16_t& x2, int16_t& y2, int16_t& u2, int16_t& v2, int16_t& x3,
                          int16_t& y3, int16_t& u3, int16_t& v3, int16_t& /*unused*/) {
  ClampColumns(x1, x2, x3);
  SortPairByRow(x1, y1, x2, y2);
  SortPairByRow(x1, y1, x3, y3);
  SortPairByRow(x2, y2, x3, y3);
  // The texture pairs are sorted on their own, by u and then by v.
  SortPairByFirst(u1, v1, u2, v2);
  SortPairByFirst(u1, v1, u3, v3);
  SortPairByFirst(u2, v2, u3, v3);
  SortPairByRow(u1, v1, u2, v2);
  SortPairByRow(u1, v1, u3, v3);
  SortPairByRow(u2, v2, u3, v3);

  EmptyTextureRows(m);
  WalkTexturedEdge(m, x1, y1, u1, v1, x2, y2, u2, v2);
  WalkTexturedEdge(m, x2, y2, u2, v2, x3, y3, u3, v3);
  WalkTexturedEdge(m, x1, y1, u1, v1, x3, y3, u3, v3);

  ClampRows(y1, y3);
  for (int r = y1; r <= y3; ++r) {
    if (!RowReached(m, r)) continue;
    OrderColumns(m, r);
    const int16_t width = pc::Sub16(m.edgeRightX(r), m.edgeLeftX(r));
    if (width == 0) continue;
    const int16_t du = StepOf(pc::Sub16(m.edgeMaxU(r), m.edgeMinU(r)), width);
    const int16_t dv = StepOf(pc::Sub16(m.edgeMaxV(r), m.edgeMinV(r)), width);
    int16_t U = m.times100(m.edgeMinU(r));
    int16_t V = m.times100(m.edgeMinV(r));
    // The texel lookup was never written: the walk steps and draws nothing.
    for (int x = m.edgeLeftX(r); x <= m.edgeRightX(r); ++x) {
      U = pc::Add16(U, du);
      V = pc::Add16(V, dv);
    }
  }
}

void StepTexturedTriangle2(Motefall& m, int16_t& x1, int16_t& y1, int16_t& u1, int16_t& v1,
                           int16_t& x2, int16_t& y2, int16_t& u2, int16_t& v2, int16_t& x3,
                           int16_t& y3, int16_t& u3, int16_t& v3) {
  ClampColumns(x1, x2, x3);
  SortPairByRow(x1, y1, x2, y2);
  SortPairByRow(x1, y1, x3, y3);
  SortPairByRow(x2, y2, x3, y3);

  EmptyTextureRows(m);
  // A level short edge is tipped one row down so that it is walked.
  if (y1 == y2) y2 = pc::Add16(y2, 1);
  WalkTexturedEdge(m, x1, y1, u1, v1, x2, y2, u2, v2);
  if (y2 == y3) y3 = pc::Add16(y3, 1);
  WalkTexturedEdge(m, x2, y2, u2, v2, x3, y3, u3, v3);
  // The long edge has no such tip: when all three rows were equal it is
  // level and is skipped like any level edge (its step would divide by 0).
  WalkTexturedEdge(m, x1, y1, u1, v1, x3, y3, u3, v3);

  ClampRows(y1, y3);
  for (int r = y1; r <= y3; ++r) {
    if (!RowReached(m, r)) continue;
    OrderColumns(m, r);
    const int16_t width = pc::Sub16(m.edgeRightX(r), m.edgeLeftX(r));
    if (width == 0) continue;
    const int16_t spanU = pc::Sub16(m.edgeMaxU(r), m.edgeMinU(r));
    const int16_t spanV = pc::Sub16(m.edgeMaxV(r), m.edgeMinV(r));
    const int16_t du = StepOf(spanU < 0 ? pc::Sub16(0, spanU) : spanU, width);
    const int16_t dv = StepOf(spanV < 0 ? pc::Sub16(0, spanV) : spanV, width);
    int16_t U = pc::Mul16(EDGE_SCALE, m.edgeMinU(r));
    int16_t V = pc::Mul16(EDGE_SCALE, m.edgeMinV(r));
    for (int x = m.edgeLeftX(r); x <= m.edgeRightX(r); ++x) {
      [[maybe_unused]] const int16_t u = WholeOf(U);
      [[maybe_unused]] const int16_t v = WholeOf(V);
      U = pc::Add16(U, du);
      V = pc::Add16(V, dv);
    }
  }
}

}  // namespace motefall
