// Keyboard services: the key reads, the shift-state byte, the key trap, and
// the US layout that turns scan codes into characters.
#include <cctype>
#include <string>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"

namespace pc {

namespace {

// Characters of the main block by scan code: unshifted, shifted.
struct KeyChars {
  char plain, shifted;
};
// Indexed directly by scan code, so the order of the entries matters: entry 1Eh is 'a' and 'A'. A
// 0 marks a key that types nothing, such as Ctrl or a Shift.
constexpr KeyChars kMainBlock[kScanCapsLock] = {
    {0, 0},       {27, 27},     {'1', '!'},   {'2', '@'},   {'3', '#'},   {'4', '$'},
    {'5', '%'},   {'6', '^'},   {'7', '&'},   {'8', '*'},   {'9', '('},   {'0', ')'},
    {'-', '_'},   {'=', '+'},   {8, 8},       {9, 0},       {'q', 'Q'},   {'w', 'W'},
    {'e', 'E'},   {'r', 'R'},   {'t', 'T'},   {'y', 'Y'},   {'u', 'U'},   {'i', 'I'},
    {'o', 'O'},   {'p', 'P'},   {'[', '{'},   {']', '}'},   {13, 13},     {0, 0},
    {'a', 'A'},   {'s', 'S'},   {'d', 'D'},   {'f', 'F'},   {'g', 'G'},   {'h', 'H'},
    {'j', 'J'},   {'k', 'K'},   {'l', 'L'},   {';', ':'},   {'\'', '"'},  {'`', '~'},
    {0, 0},       {'\\', '|'},  {'z', 'Z'},   {'x', 'X'},   {'c', 'C'},   {'v', 'V'},
    {'b', 'B'},   {'n', 'N'},   {'m', 'M'},   {',', '<'},   {'.', '>'},   {'/', '?'},
    {0, 0},       {'*', '*'},   {0, 0},       {' ', ' '}};

// The keypad 47h..53h: digit with Num Lock, else an extended key.
constexpr char kKeypadDigits[kScanKeypadPeriod - kScanKeypad7 + 1] = {'7', '8', '9', '-', '4', '5', '6',
                                                                     '+', '1', '2', '3', '0', '.'};

// `extended` tells keys with one code apart: "enter" and "kpenter" are both 1Ch, and only the flag
// differs.
struct NamedKey {
  const char* name;
  uint8_t scan;
  bool extended;
};
constexpr NamedKey kNamedKeys[] = {
    {"esc", kScanEsc, false},           {"enter", kScanEnter, false},
    {"space", kScanSpace, false},       {"backspace", kScanBackspace, false},
    {"tab", kScanTab, false},           {"up", kScanUp, true},
    {"down", kScanDown, true},          {"left", kScanLeft, true},
    {"right", kScanRight, true},        {"pgup", kScanPageUp, true},
    {"pgdn", kScanPageDown, true},      {"home", kScanHome, true},
    {"end", kScanEnd, true},            {"insert", kScanInsert, true},
    {"delete", kScanDelete, true},      {"kpminus", kScanKeypadMinus, false},
    {"kpplus", kScanKeypadPlus, false}, {"kpenter", kScanEnter, true},
    {"capslock", kScanCapsLock, false}, {"numlock", kScanNumLock, false},
    {"scrolllock", kScanScrollLock, false}, {"lshift", kScanLeftShift, false},
    {"rshift", kScanRightShift, false}, {"ctrl", kScanCtrl, false},
    {"alt", kScanAlt, false},           {"f1", kScanF1, false},
    {"f2", kScanF2, false},             {"f3", kScanF3, false},
    {"f4", kScanF4, false},             {"f5", kScanF5, false},
    {"f6", kScanF6, false},             {"f7", kScanF7, false},
    {"f8", kScanF8, false},             {"f9", kScanF9, false},
    {"f10", kScanF10, false},           {"minus", kScanMinus, false},
    {"comma", kScanComma, false},       {"period", kScanPeriod, false},
    {"slash", kScanSlash, false},
};

}  // namespace

// A result of 0 means the key has no character. PressKey still stores its scan code in the high
// byte, and InKey then returns the key as two characters.
uint8_t KeyCharacter(uint8_t scan, bool extended, uint8_t shiftFlags, bool ctrl, bool alt) {
  if (extended) {
    if (scan == kScanEnter) return 13;   // keypad Enter
    if (scan == kScanSlash) return '/';  // keypad slash
    return 0;
  }
  const bool shifted = (shiftFlags & 0x03) != 0;
  if (scan >= kScanKeypad7 && scan <= kScanKeypadPeriod) {
    const bool numLock = (shiftFlags & 0x20) != 0;
    const char c = kKeypadDigits[scan - kScanKeypad7];
    if (c == '-' || c == '+') return static_cast<uint8_t>(c);
    // Num Lock and Shift cancel each other: keypad 8 gives '8' with just one of them, and 0, thus
    // Up, with both or neither.
    return numLock != shifted ? static_cast<uint8_t>(c) : 0;
  }
  if (scan >= sizeof kMainBlock / sizeof kMainBlock[0]) return 0;  // F keys and others
  const KeyChars kc = kMainBlock[scan];
  // Tested after the keypad, so Alt takes the character from main block keys only.
  if (alt) return 0;
  char c = shifted ? kc.shifted : kc.plain;
  if (std::isalpha(static_cast<unsigned char>(kc.plain))) {
    const bool upper = shifted != ((shiftFlags & 0x40) != 0);  // Caps Lock turns letters over
    c = upper ? kc.shifted : kc.plain;
    // Ctrl with a letter gives 1 to 26, whatever Shift and Caps Lock say: Ctrl+C is 'c' - 'a' + 1
    // = 3. Other keys ignore Ctrl here.
    if (ctrl) return static_cast<uint8_t>(kc.plain - 'a' + 1);
  }
  return static_cast<uint8_t>(c);
}

// Tries the names first, then a single character against both columns of the main block. "A" and
// "a" find 1Eh, and "!" finds the key of '1' without a word about Shift. `key` is unchanged when
// the result is false.
bool LookUpKeyName(std::string_view name, KeyName& key) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const NamedKey& k : kNamedKeys) {
    if (lower == k.name) {
      key = {k.scan, k.extended};
      return true;
    }
  }
  if (lower.size() == 1) {
    const char c = lower[0];
    for (uint8_t scan = 0; scan < sizeof kMainBlock / sizeof kMainBlock[0]; ++scan) {
      if (kMainBlock[scan].plain == c || kMainBlock[scan].shifted == c) {
        key = {scan, false};
        return true;
      }
    }
  }
  return false;
}

// The scan code that types a character (0 when none does).
uint8_t ScanCodeOf(char c, bool& needsShift) {
  for (uint8_t scan = 0; scan < sizeof kMainBlock / sizeof kMainBlock[0]; ++scan) {
    // The test for 0 keeps a NUL from matching the empty entries. The first match wins, so '*' is
    // found as Shift with 09h and not as the keypad key 37h.
    if (kMainBlock[scan].plain == c && c != 0) {
      needsShift = false;
      return scan;
    }
    if (kMainBlock[scan].shifted == c && c != 0) {
      needsShift = true;
      return scan;
    }
  }
  needsShift = false;
  return 0;
}

std::string InKey() {
  Machine& m = ServiceMachine();
  m.backend.BeforeKeyRead();
  m.backend.Before(Counter::kPoll);
  // Input is brought in before the buffer is looked at, so a key that has just arrived is seen.
  // The trap check comes before the key is taken, so an exit through the trap leaves the buffer
  // whole.
  m.backend.Service();
  m.backend.Tick(1000);
  m.CheckTrap();
  std::string key;
  if (!m.keyboard.buffer.empty()) {
    const uint16_t k = m.keyboard.buffer.front();
    m.keyboard.buffer.pop_front();
    const char ch = static_cast<char>(k & 0xFF);
    // A key without a character becomes two: Up, stored as 4800h, gives NUL and then 'H' (48h). An
    // empty result means no key was waiting.
    if (ch == 0) {
      key.push_back('\0');
      key.push_back(static_cast<char>(k >> 8));
    } else {
      key.push_back(ch);
    }
  }
  m.backend.After(Counter::kPoll);
  return key;
}

void WaitForKey() {
  Machine& m = ServiceMachine();
  // Counts presses instead of looking at the buffer: keys typed earlier do not end the wait, a
  // Shift press does, and a trapped key does not. The key that ends it stays in the buffer for
  // InKey.
  const uint64_t before = m.keyboard.pressCount;
  ++m.pace.waits;
  m.backend.Before(Counter::kWait);
  for (;;) {
    m.backend.Service();
    m.CheckTrap();
    if (m.keyboard.pressCount != before) break;
    m.backend.WaitForInput("a key press");
  }
  m.backend.After(Counter::kWait);
}

uint8_t ReadShiftFlags() {
  Machine& m = ServiceMachine();
  return m.keyboard.shiftFlags;
}

void WriteShiftFlags(uint8_t flags) {
  Machine& m = ServiceMachine();
  KeyboardState& k = m.keyboard;
  // The held-modifier bits follow what the program writes, as the BIOS byte
  // does; the keys' real state takes over again at their next change.
  k.shiftFlags = flags;
  k.leftShift = flags & 0x02;
  k.rightShift = flags & 0x01;
  k.ctrl = flags & 0x04;
  k.alt = flags & 0x08;
}

// `state` must have the form KeyTrapState builds, since PressKey compares for equality: either
// Shift is 03h, and an extended key adds 80h. Ctrl+Esc with the locks off is state 04h, scan 01h.
// The trap acts only after KeyTrapOn.
void DefineKeyTrap(uint8_t state, uint8_t scanCode) {
  Machine& m = ServiceMachine();
  m.keyboard.trapDefined = true;
  m.keyboard.trapState = state;
  m.keyboard.trapScan = scanCode;
}

void KeyTrapOn() {
  Machine& m = ServiceMachine();
  m.keyboard.trapOn = true;
}

void KeyTrapOff() {
  Machine& m = CurrentMachine();
  m.keyboard.trapOn = false;
  // A press noted but not yet acted on is dropped, so it cannot fire when the trap is turned on
  // again.
  m.keyboard.trapNoted = false;
}

void CheckKeyTrap() {
  Machine& m = CurrentMachine();
  // Service comes first so that a press arriving now is noted in time for the check.
  m.backend.Service();
  m.CheckTrap();
}

void ResumeKeyTrap() {
  Machine& m = CurrentMachine();
  // Ends the handler's hold on the trap. Until this is cleared, ActOnTrap does not fire and
  // PressKey swallows matching presses without noting them.
  m.keyboard.trapInHandler = false;
  m.keyboard.trapNoted = false;
}

}  // namespace pc
