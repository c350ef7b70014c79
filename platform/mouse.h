// The mouse driver, reached through interrupt 33h with register images.
#pragma once

#include <cstdint>

namespace pc {

// Eight 16-bit registers, in the order AX, BX, CX, DX, BP, SI, DI, flags.
struct RegisterImage {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
};

// Load the registers from `in`, raise the interrupt, store them into `out`.
// Interrupt 33h: AX = 0 resets the driver (AX = FFFFh installed, BX = 3
// buttons); AX = 3 gives buttons in BX (bit 0 left, bit 1 right, bit 2
// middle), position in CX, DX; AX = 0Bh gives the signed motion counts since
// the previous 0Bh call in CX (right positive) and DX (down positive) and
// clears them.  Other functions leave the registers as loaded.  Any other
// interrupt stops with "Illegal function call".
void CallInterrupt(int number, const RegisterImage& in, RegisterImage& out);

inline constexpr int kMouseInterrupt = 0x33;

}  // namespace pc
