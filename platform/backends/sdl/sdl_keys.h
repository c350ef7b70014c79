// The host's physical keys (US layout) as the PC's set-1 make codes.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc {

struct PcKey {
  uint8_t scan = 0;  // 0: the PC has no such key
  bool extended = false;
};

PcKey PcKeyFor(SDL_Scancode code);

}  // namespace pc
