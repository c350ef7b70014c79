// The pace of the emulated PC in the window.  The programs were written for a
// PC whose frame took tens of milliseconds, and a free frame loop on this
// host would run hundreds of times too fast.  Such a loop shows itself by a
// keyboard read that does not wait, coming after the screen changed with no
// wait for the retrace, the clock or a key since the read before: that read
// marks a frame, and frames are held to one a retrace period.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace pc {

class FramePace {
 public:
  // A keyboard read that does not wait comes at `now`: the time until which
  // it is held (`now` when it goes on at once).  A frame slower than a
  // retrace period goes on at once and starts the count afresh, so a slow
  // frame is never made up for by a burst of fast ones.
  int64_t HoldUntil(const Machine& machine, int64_t now);

 private:
  // Whether the screen changed since the last read, and remember it as it is.
  bool ScreenChanged(const Machine& machine);

  uint64_t screenChanges_ = 0;
  uint64_t waits_ = 0;
  std::vector<uint8_t> pixels_;  // video memory at the last read
  bool framed_ = false;          // a frame has been marked
  int64_t lastFrame_ = 0;        // when the last marked frame went on
};

}  // namespace pc
