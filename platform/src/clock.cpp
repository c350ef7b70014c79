// The clock and the clock-paced wait.
#include "platform/clock.h"

#include "platform/machine.h"

namespace pc {

// Turns the backend's time into seconds since midnight, and waits by moving from one clock step to
// the next, since the value cannot change in between.
float Timer() {
  Machine& m = ServiceMachine();
  m.backend.Service();
  m.backend.Tick(1000);
  return m.ClockAt(m.backend.Now());
}

long double ClockElapsed(float start, float now) {
  long double d = static_cast<long double>(now) - static_cast<long double>(start);
  if (d < 0) d += kSecondsPerDay;  // the clock passed midnight
  return d;
}

void WaitWhileClockWithin(float start, long double seconds) {
  Machine& m = ServiceMachine();
  ++m.pace.waits;
  for (;;) {
    m.backend.Service();
    const int64_t t = m.backend.Now();
    // Strictly greater: a wait of 0 seconds ends only once the clock has left `start`.
    if (ClockElapsed(start, m.ClockAt(t)) > seconds) return;
    m.backend.WaitUntil(m.NextClockStep(t));
    m.CheckTrap();
  }
}

}  // namespace pc
