// The mouse driver behind interrupt 33h.
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace pc {

void CallInterrupt(int number, const RegisterImage& in, RegisterImage& out) {
  Machine& m = ServiceMachine();
  if (number != kMouseInterrupt) ErrorStop(kIllegalFunctionCall);
  m.backend.Service();
  if (!m.mouse.used) {
    m.mouse.used = true;
    m.backend.MouseInUse();
  }
  RegisterImage r = in;
  MouseState& mouse = m.mouse;
  switch (in.ax) {
    case 0x00:  // reset: installed, three buttons
      r.ax = 0xFFFF;
      r.bx = 3;
      mouse.motionX = mouse.motionY = 0;
      mouse.x = 320;
      mouse.y = 100;
      break;
    case 0x03:  // buttons and position
      r.bx = static_cast<uint16_t>(mouse.buttons);
      r.cx = static_cast<uint16_t>(mouse.x);
      r.dx = static_cast<uint16_t>(mouse.y);
      break;
    case 0x0B:  // motion since the last call, then cleared
      r.cx = static_cast<uint16_t>(mouse.motionX);
      r.dx = static_cast<uint16_t>(mouse.motionY);
      mouse.motionX = mouse.motionY = 0;
      break;
    default:
      break;
  }
  out = r;
}

}  // namespace pc
