// The mouse, asked through the driver's interrupt 33h.  Each routine sets
// only AX of the input image; the driver's answer stays in regsOut until the
// next call, where the frame loop reads the vertical motion count.
#include "kro/kro.h"

namespace kro {

namespace {
void CallMouse(Kro& k, uint16_t function) {
  k.regsIn.ax = function;
  pc::CallInterrupt(pc::kMouseInterrupt, k.regsIn, k.regsOut);
}

int16_t ButtonsExactly(Kro& k, uint16_t buttons) {
  CallMouse(k, MOUSE_BUTTON_STATE);
  return k.regsOut.bx == buttons ? 1 : 0;
}
}  // namespace

void MouseReset(Kro& k) { CallMouse(k, MOUSE_RESET); }

int16_t MouseLeftButton(Kro& k) { return ButtonsExactly(k, 1); }
int16_t MouseRightButton(Kro& k) { return ButtonsExactly(k, 2); }
int16_t MouseBothButtons(Kro& k) { return ButtonsExactly(k, 3); }

int16_t MouseMotionX(Kro& k) {
  CallMouse(k, MOUSE_MOTION);
  return static_cast<int16_t>(k.regsOut.cx);
}

int16_t MouseMotionY(Kro& k) {
  CallMouse(k, MOUSE_MOTION);
  return static_cast<int16_t>(k.regsOut.dx);
}

}  // namespace kro
