// The keyboard: the key buffer, port 60h (see ports.h), the BIOS shift-state
// byte and the key trap.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// Read the next key without waiting: "" when none is pending, else one
// character, or a zero character followed by the scan code of an extended key.
std::string InKey();

// Wait for the next press of any key (a modifier key included); the key
// stays in the buffer.
void WaitForKey();

// The BIOS shift-state byte at 0040:0017 (also 0000:0417).
// 01h right Shift held, 02h left Shift held, 04h Ctrl held, 08h Alt held,
// 10h Scroll Lock on, 20h Num Lock on, 40h Caps Lock on, 80h Insert on.
uint8_t ReadShiftFlags();
void WriteShiftFlags(uint8_t flags);

// The key trap: a keyboard state and a scan code.  While the trap is on, a
// matching press is taken out of the key stream and noted; at the next
// platform call (or CheckKeyTrap) the platform throws KeyTrapSignal.  While
// the handler runs (after the throw, until ResumeKeyTrap) further matching
// presses are still taken out and held, never acted on.
// Matching: the state is the shift byte with Scroll Lock and Insert masked
// off, both Shift bits set when either Shift is held, and 80h added after an
// E0h/E1h prefix; it must equal `state` exactly, and the scan code `scanCode`.
void DefineKeyTrap(uint8_t state, uint8_t scanCode);
void KeyTrapOn();
void KeyTrapOff();
// A test point between two program steps that make no platform call.
void CheckKeyTrap();
// Let a noted press act again (the handler has finished and falls back in).
void ResumeKeyTrap();

// The state compared by the key trap for a shift byte and a prefix flag.
uint8_t KeyTrapState(uint8_t shiftFlags, bool extendedPrefix);

}  // namespace pc
