// The tables TraceRay reads in place of multiplications, filled once at start.
#include <cmath>

#include "orbtrace/tracer.h"

namespace orbtrace {

void FillSquareTable(Orbtrace& tracer) {
  tracer.squareTable.Allocate(-SQUARE_TABLE_LIMIT, SQUARE_TABLE_LIMIT);
  // Both signs are stored, with inclusive bounds, so a rounded signed coordinate can index the
  // table without taking its absolute value first.
  for (long i = -SQUARE_TABLE_LIMIT; i <= SQUARE_TABLE_LIMIT; ++i)
    tracer.squareTable(i) = static_cast<float>(std::pow(static_cast<long double>(i), 2.0L));
}

void FillZTable(Orbtrace& tracer) {
  tracer.zTable.Allocate(-Z_TABLE_LIMIT, Z_TABLE_LIMIT);
  for (long i = -Z_TABLE_LIMIT; i <= Z_TABLE_LIMIT; ++i)
    tracer.zTable(i) = static_cast<float>(static_cast<long double>(i) * RAY_DIR_Z);
}

void FillProductTable(Orbtrace& tracer) {
  tracer.productTable.Allocate(-PRODUCT_TABLE_LIMIT, PRODUCT_TABLE_LIMIT, -PRODUCT_TABLE_LIMIT,
                               PRODUCT_TABLE_LIMIT);
  // Every pair of signed factors has its own entry. With the ±80 range that the reference test
  // assumes, the largest product is 6400, so ToInt16 cannot overflow.
  for (long a = -PRODUCT_TABLE_LIMIT; a <= PRODUCT_TABLE_LIMIT; ++a)
    for (long b = -PRODUCT_TABLE_LIMIT; b <= PRODUCT_TABLE_LIMIT; ++b)
      tracer.productTable(a, b) = pc::ToInt16(static_cast<long double>(a) * b);
}

}  // namespace orbtrace
