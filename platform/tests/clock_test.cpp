// The clock, the paced wait, the retrace bit and the headless time limit.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/pc.h"
#include "platform/testing.h"

namespace {

TEST(Clock, StepsOfTheDosTimer) {
  pc::HeadlessScope scope("clock 43200.0\n");
  const float first = pc::Timer();
  EXPECT_NEAR(first, 43200.0f, 0.06f);
  float t = first;
  while (t == first) t = pc::Timer();  // reads cost virtual time, so this ends
  EXPECT_NEAR(t - first, 1.0 / 18.2065, 1e-3);
}

TEST(Clock, PacedWaitJumpsToTheStepAfterTheTarget) {
  pc::HeadlessScope scope("clock 1000.0\n");
  const float start = pc::Timer();
  pc::WaitWhileClockWithin(start, 0.5L);
  EXPECT_GT(pc::ClockElapsed(start, pc::Timer()), 0.5L);
  // It jumped straight to the clock step after the target.
  EXPECT_LT(scope.Now(), 600000000);
  // A target of 0 waits for the next clock step.
  const float s2 = pc::Timer();
  pc::WaitWhileClockWithin(s2, 0.0L);
  EXPECT_GT(pc::Timer(), s2);
}

TEST(Clock, PacingAcrossMidnightNeverStalls) {
  pc::HeadlessScope scope("clock 86399.8\nlimit 5\n");
  const float start = pc::Timer();
  pc::WaitWhileClockWithin(start, 0.5L);  // the clock falls back to 0 on the way
  const float now = pc::Timer();
  EXPECT_LT(now, 1.0f);
  EXPECT_GT(pc::ClockElapsed(start, now), 0.5L);
  EXPECT_LT(scope.Now(), 1000000000);
}

TEST(Retrace, WaitsFollowTheSeventyHertzBit) {
  pc::HeadlessScope scope;
  pc::WaitRetraceSet();
  EXPECT_EQ(pc::InPort(pc::kInputStatusPort) & pc::kRetraceBit, pc::kRetraceBit);
  const int64_t start = scope.Now();
  pc::WaitRetraceSet();  // already set: returns at once
  EXPECT_LT(scope.Now() - start, 10000);
  pc::WaitRetraceClear();
  EXPECT_EQ(pc::InPort(pc::kInputStatusPort) & pc::kRetraceBit, 0);
  pc::WaitRetraceClear();  // already clear
  for (int i = 0; i < 69; ++i) {
    pc::WaitRetraceSet();
    pc::WaitRetraceClear();
  }
  // 69 more frames take 69 periods of 70.09 Hz.
  EXPECT_NEAR((scope.Now() - start) / 1e9, 69 / 70.086, 0.0002);
}

TEST(Headless, TimeLimitStopsAHungWait) {
  pc::HeadlessScope scope("limit 2\n");
  const float start = pc::Timer();
  EXPECT_THROW(pc::WaitWhileClockWithin(start, 10.0L), pc::HeadlessFailure);
}

}  // namespace
