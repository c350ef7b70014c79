// I/O ports of the VGA card and the keyboard controller, as the programs
// address them.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint16_t kKeyboardDataPort = 0x60;   // last scan code
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;  // DAC write index
inline constexpr uint16_t kDacDataPort = 0x3C9;        // red, green, blue
inline constexpr uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr uint16_t kCrtcDataPort = 0x3D5;
inline constexpr uint16_t kInputStatusPort = 0x3DA;    // bit 3: vertical retrace
inline constexpr uint8_t kRetraceBit = 0x08;
inline constexpr uint8_t kCrtcMaxScanLine = 9;         // CRTC register index

// Write a byte to a port: the DAC (3C8h, 3C9h) and the CRT controller
// (3D4h, 3D5h) are emulated; writes to other ports are ignored.
void OutPort(uint16_t port, uint8_t value);
// Read a byte from a port: 3DAh (retrace bit), 60h (last scan code), 3C9h
// (DAC read-back is not used by the programs and reads 0); others read FFh.
uint8_t InPort(uint16_t port);

// The two retrace waits: return at once when the bit already has the state
// waited for.  They sleep (window) or jump virtual time (headless).
void WaitRetraceSet();    // wait while bit 3 of 3DAh is clear
void WaitRetraceClear();  // wait while bit 3 of 3DAh is set

}  // namespace pc
