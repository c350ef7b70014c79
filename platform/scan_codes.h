// The PC keyboard's set-1 make codes: the byte port 60h shows while a key is
// held (its break code adds 80h).  The grey keys the enhanced keyboard added
// send an E0h prefix before a code of an older key; the system keeps the
// prefix as an "extended" flag beside the byte.  So the grey Up and the
// keypad 8 share 48h, and right Ctrl, right Alt, keypad Enter and keypad
// slash are kScanCtrl, kScanAlt, kScanEnter and kScanSlash with the flag.
#pragma once

#include <cstdint>

namespace pc {

// The main block.
inline constexpr uint8_t kScanEsc = 0x01;
inline constexpr uint8_t kScan1 = 0x02;
inline constexpr uint8_t kScan2 = 0x03;
inline constexpr uint8_t kScan3 = 0x04;
inline constexpr uint8_t kScan4 = 0x05;
inline constexpr uint8_t kScan5 = 0x06;
inline constexpr uint8_t kScan6 = 0x07;
inline constexpr uint8_t kScan7 = 0x08;
inline constexpr uint8_t kScan8 = 0x09;
inline constexpr uint8_t kScan9 = 0x0A;
inline constexpr uint8_t kScan0 = 0x0B;
inline constexpr uint8_t kScanMinus = 0x0C;
inline constexpr uint8_t kScanEquals = 0x0D;
inline constexpr uint8_t kScanBackspace = 0x0E;
inline constexpr uint8_t kScanTab = 0x0F;
inline constexpr uint8_t kScanQ = 0x10;
inline constexpr uint8_t kScanW = 0x11;
inline constexpr uint8_t kScanE = 0x12;
inline constexpr uint8_t kScanR = 0x13;
inline constexpr uint8_t kScanT = 0x14;
inline constexpr uint8_t kScanY = 0x15;
inline constexpr uint8_t kScanU = 0x16;
inline constexpr uint8_t kScanI = 0x17;
inline constexpr uint8_t kScanO = 0x18;
inline constexpr uint8_t kScanP = 0x19;
inline constexpr uint8_t kScanLeftBracket = 0x1A;
inline constexpr uint8_t kScanRightBracket = 0x1B;
inline constexpr uint8_t kScanEnter = 0x1C;
inline constexpr uint8_t kScanCtrl = 0x1D;
inline constexpr uint8_t kScanA = 0x1E;
inline constexpr uint8_t kScanS = 0x1F;
inline constexpr uint8_t kScanD = 0x20;
inline constexpr uint8_t kScanF = 0x21;
inline constexpr uint8_t kScanG = 0x22;
inline constexpr uint8_t kScanH = 0x23;
inline constexpr uint8_t kScanJ = 0x24;
inline constexpr uint8_t kScanK = 0x25;
inline constexpr uint8_t kScanL = 0x26;
inline constexpr uint8_t kScanSemicolon = 0x27;
inline constexpr uint8_t kScanApostrophe = 0x28;
inline constexpr uint8_t kScanBackquote = 0x29;
inline constexpr uint8_t kScanLeftShift = 0x2A;
inline constexpr uint8_t kScanBackslash = 0x2B;
inline constexpr uint8_t kScanZ = 0x2C;
inline constexpr uint8_t kScanX = 0x2D;
inline constexpr uint8_t kScanC = 0x2E;
inline constexpr uint8_t kScanV = 0x2F;
inline constexpr uint8_t kScanB = 0x30;
inline constexpr uint8_t kScanN = 0x31;
inline constexpr uint8_t kScanM = 0x32;
inline constexpr uint8_t kScanComma = 0x33;
inline constexpr uint8_t kScanPeriod = 0x34;
inline constexpr uint8_t kScanSlash = 0x35;
inline constexpr uint8_t kScanRightShift = 0x36;
inline constexpr uint8_t kScanKeypadMultiply = 0x37;
inline constexpr uint8_t kScanAlt = 0x38;
inline constexpr uint8_t kScanSpace = 0x39;
inline constexpr uint8_t kScanCapsLock = 0x3A;
// The key between left Shift and Z on keyboards outside the US.
inline constexpr uint8_t kScanExtraBackslash = 0x56;

// The function keys.
inline constexpr uint8_t kScanF1 = 0x3B;
inline constexpr uint8_t kScanF2 = 0x3C;
inline constexpr uint8_t kScanF3 = 0x3D;
inline constexpr uint8_t kScanF4 = 0x3E;
inline constexpr uint8_t kScanF5 = 0x3F;
inline constexpr uint8_t kScanF6 = 0x40;
inline constexpr uint8_t kScanF7 = 0x41;
inline constexpr uint8_t kScanF8 = 0x42;
inline constexpr uint8_t kScanF9 = 0x43;
inline constexpr uint8_t kScanF10 = 0x44;
inline constexpr uint8_t kScanF11 = 0x57;
inline constexpr uint8_t kScanF12 = 0x58;

// The locks and the keypad.
inline constexpr uint8_t kScanNumLock = 0x45;
inline constexpr uint8_t kScanScrollLock = 0x46;
inline constexpr uint8_t kScanKeypad7 = 0x47;
inline constexpr uint8_t kScanKeypad8 = 0x48;
inline constexpr uint8_t kScanKeypad9 = 0x49;
inline constexpr uint8_t kScanKeypadMinus = 0x4A;
inline constexpr uint8_t kScanKeypad4 = 0x4B;
inline constexpr uint8_t kScanKeypad5 = 0x4C;
inline constexpr uint8_t kScanKeypad6 = 0x4D;
inline constexpr uint8_t kScanKeypadPlus = 0x4E;
inline constexpr uint8_t kScanKeypad1 = 0x4F;
inline constexpr uint8_t kScanKeypad2 = 0x50;
inline constexpr uint8_t kScanKeypad3 = 0x51;
inline constexpr uint8_t kScanKeypad0 = 0x52;
inline constexpr uint8_t kScanKeypadPeriod = 0x53;

// The grey keys, extended: the codes of the keypad keys they copy.
inline constexpr uint8_t kScanHome = kScanKeypad7;
inline constexpr uint8_t kScanUp = kScanKeypad8;
inline constexpr uint8_t kScanPageUp = kScanKeypad9;
inline constexpr uint8_t kScanLeft = kScanKeypad4;
inline constexpr uint8_t kScanRight = kScanKeypad6;
inline constexpr uint8_t kScanEnd = kScanKeypad1;
inline constexpr uint8_t kScanDown = kScanKeypad2;
inline constexpr uint8_t kScanPageDown = kScanKeypad3;
inline constexpr uint8_t kScanInsert = kScanKeypad0;
inline constexpr uint8_t kScanDelete = kScanKeypadPeriod;

}  // namespace pc
