// The pace of free frame loops in the window (see frame_pace.h).
#include "platform/backends/sdl/frame_pace.h"

namespace pc {

bool FramePace::ScreenChanged(const Machine& machine) {
  bool changed = machine.pace.screenChanges != screenChanges_;
  screenChanges_ = machine.pace.screenChanges;
  // Programs write video memory directly too: a comparison finds that, and
  // costs a few microseconds a read, which only the window pays.
  if (!changed) changed = machine.video.pixels != pixels_;
  if (changed) pixels_ = machine.video.pixels;
  return changed;
}

int64_t FramePace::HoldUntil(const Machine& machine, int64_t now) {
  const bool changed = ScreenChanged(machine);
  const bool waited = machine.pace.waits != waits_;
  waits_ = machine.pace.waits;
  if (!changed || waited) return now;
  if (framed_ && now < lastFrame_ + kRetracePeriodNs) {
    // Counted from the last frame's due time, not from when the sleep
    // ended: the rate stays the retrace's however late the wake-ups.
    lastFrame_ += kRetracePeriodNs;
    return lastFrame_;
  }
  framed_ = true;
  lastFrame_ = now;
  return now;
}

}  // namespace pc
