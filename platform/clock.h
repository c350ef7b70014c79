// The clock: seconds since midnight as a single, in steps of the DOS timer
// (about 1/18.2 s), back to 0 at midnight.
#pragma once

namespace pc {

inline constexpr double kSecondsPerDay = 86400.0;
// The DOS timer ticks 1193180 / 65536 times a second.
inline constexpr double kClockTicksPerSecond = 1193180.0 / 65536.0;

float Timer();

// Seconds from `start` to `now`, both clock values, as an extended real;
// across midnight the day is added back, so it is never negative.
long double ClockElapsed(float start, float now);

// The pacing wait of the frame loops: wait while the clock minus `start`
// (measured as ClockElapsed, so a wait that spans midnight stays sound) is
// not more than `seconds`.  Sleeps (window) or jumps virtual time (headless).
void WaitWhileClockWithin(float start, long double seconds);

}  // namespace pc
