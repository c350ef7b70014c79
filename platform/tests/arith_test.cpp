// The runtime's arithmetic: ties to even, the Overflow bounds, 16-bit wraps, division.
#include "platform/arith.h"

#include <gtest/gtest.h>

#include "platform/testing.h"

namespace {

TEST(Arith, RoundsHalfToEven) {
  struct Case { long double in; int16_t out; };
  const Case cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
                        {3.4999L, 3}, {3.5L, 4}, {-3.5001L, -4}, {244.5L, 244}, {477.5L, 478}};
  for (const Case& c : cases) EXPECT_EQ(pc::ToInt16(c.in), c.out) << static_cast<double>(c.in);
  EXPECT_EQ(pc::ToInt32(2147483646.5L), 2147483646);
  EXPECT_EQ(pc::ToInt32(-2147483648.0L), INT32_MIN);
}

TEST(Arith, OverflowBounds) {
  pc::HeadlessScope scope;
  EXPECT_EQ(pc::ToInt16(32767.4L), 32767);
  EXPECT_EQ(pc::ToInt16(-32768.5L), -32768);  // ties to even stays in range
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::ToInt16(32767.5L); }), "Overflow");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::ToInt16(-32769.0L); }), "Overflow");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::ToInt16(NAN); }), "Overflow");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::ToInt32(2147483647.5L); }), "Overflow");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::ToInt32(-2147483649.0L); }), "Overflow");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::Narrow16(40000); }), "Overflow");
}

TEST(Arith, SixteenBitWrapsAndTruncatingDivision) {
  EXPECT_EQ(pc::Add16(32767, 1), -32768);
  EXPECT_EQ(pc::Sub16(-32768, 1), 32767);
  EXPECT_EQ(pc::Mul16(300, 300), static_cast<int16_t>(90000 - 65536));
  EXPECT_EQ(pc::Mul16(-15, 400), -6000);
  EXPECT_EQ(pc::IntDiv(-7, 2), -3);
  EXPECT_EQ(pc::IntMod(-7, 2), -1);
  EXPECT_EQ(pc::IntMod(7, -2), 1);
  EXPECT_EQ(pc::Truth(3 > 2), -1);
  EXPECT_EQ(pc::Truth(false), 0);
  pc::HeadlessScope scope;
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::IntDiv(1, 0); }), "Division by zero");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::IntMod(1, 0); }), "Division by zero");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::IntDiv16(-32768, -1); }), "Overflow");
}

TEST(Arith, ExtendedIntermediatesDecideTies) {
  // 0.1f * 25 is 2.5000000372... in extended precision but exactly 2.5 when
  // rounded to single first: the conversion must see the extended value.
  const float tenth = 0.1f;
  EXPECT_EQ(pc::ToInt16(static_cast<long double>(tenth) * 25), 3);
  EXPECT_EQ(pc::ToInt16(static_cast<float>(tenth * 25.0f)), 2);
}

}  // namespace
