// The window's keyboard: the host's physical keys as the PC's keys.
#include "platform/backends/sdl/sdl_keys.h"

#include <array>
#include <cstddef>

#include "platform/scan_codes.h"

namespace pc {

namespace {

using KeyTable = std::array<PcKey, SDL_NUM_SCANCODES>;

// Physical keys (US layout) to the PC's set-1 make codes, by SDL scan code;
// a key the PC lacks stays {0, false}.
constexpr KeyTable kPcKeys = [] {
  // Value-initialising the table gives every entry scan 0 and extended false, so a host key with
  // no line below, such as Print Screen, reads as a key the PC lacks. The table is constexpr, so
  // an index past its end would stop the build instead of writing out of bounds.
  KeyTable t{};
  // A single value in the braces sets only scan; extended keeps its default of false, meaning no
  // prefix.
  t[SDL_SCANCODE_ESCAPE] = {kScanEsc};
  t[SDL_SCANCODE_1] = {kScan1};
  t[SDL_SCANCODE_2] = {kScan2};
  t[SDL_SCANCODE_3] = {kScan3};
  t[SDL_SCANCODE_4] = {kScan4};
  t[SDL_SCANCODE_5] = {kScan5};
  t[SDL_SCANCODE_6] = {kScan6};
  t[SDL_SCANCODE_7] = {kScan7};
  t[SDL_SCANCODE_8] = {kScan8};
  t[SDL_SCANCODE_9] = {kScan9};
  t[SDL_SCANCODE_0] = {kScan0};
  t[SDL_SCANCODE_MINUS] = {kScanMinus};
  t[SDL_SCANCODE_EQUALS] = {kScanEquals};
  t[SDL_SCANCODE_BACKSPACE] = {kScanBackspace};
  t[SDL_SCANCODE_TAB] = {kScanTab};
  t[SDL_SCANCODE_Q] = {kScanQ};
  t[SDL_SCANCODE_W] = {kScanW};
  t[SDL_SCANCODE_E] = {kScanE};
  t[SDL_SCANCODE_R] = {kScanR};
  t[SDL_SCANCODE_T] = {kScanT};
  t[SDL_SCANCODE_Y] = {kScanY};
  t[SDL_SCANCODE_U] = {kScanU};
  t[SDL_SCANCODE_I] = {kScanI};
  t[SDL_SCANCODE_O] = {kScanO};
  t[SDL_SCANCODE_P] = {kScanP};
  t[SDL_SCANCODE_LEFTBRACKET] = {kScanLeftBracket};
  t[SDL_SCANCODE_RIGHTBRACKET] = {kScanRightBracket};
  t[SDL_SCANCODE_RETURN] = {kScanEnter};
  t[SDL_SCANCODE_LCTRL] = {kScanCtrl};
  t[SDL_SCANCODE_A] = {kScanA};
  t[SDL_SCANCODE_S] = {kScanS};
  t[SDL_SCANCODE_D] = {kScanD};
  t[SDL_SCANCODE_F] = {kScanF};
  t[SDL_SCANCODE_G] = {kScanG};
  t[SDL_SCANCODE_H] = {kScanH};
  t[SDL_SCANCODE_J] = {kScanJ};
  t[SDL_SCANCODE_K] = {kScanK};
  t[SDL_SCANCODE_L] = {kScanL};
  t[SDL_SCANCODE_SEMICOLON] = {kScanSemicolon};
  t[SDL_SCANCODE_APOSTROPHE] = {kScanApostrophe};
  t[SDL_SCANCODE_GRAVE] = {kScanBackquote};
  t[SDL_SCANCODE_LSHIFT] = {kScanLeftShift};
  t[SDL_SCANCODE_BACKSLASH] = {kScanBackslash};
  // Two host keys share one make code here, so the machine cannot tell them apart: releasing
  // either one reports the same key as released.
  t[SDL_SCANCODE_NONUSHASH] = {kScanBackslash};
  t[SDL_SCANCODE_Z] = {kScanZ};
  t[SDL_SCANCODE_X] = {kScanX};
  t[SDL_SCANCODE_C] = {kScanC};
  t[SDL_SCANCODE_V] = {kScanV};
  t[SDL_SCANCODE_B] = {kScanB};
  t[SDL_SCANCODE_N] = {kScanN};
  t[SDL_SCANCODE_M] = {kScanM};
  t[SDL_SCANCODE_COMMA] = {kScanComma};
  t[SDL_SCANCODE_PERIOD] = {kScanPeriod};
  t[SDL_SCANCODE_SLASH] = {kScanSlash};
  t[SDL_SCANCODE_RSHIFT] = {kScanRightShift};
  t[SDL_SCANCODE_KP_MULTIPLY] = {kScanKeypadMultiply};
  t[SDL_SCANCODE_LALT] = {kScanAlt};
  t[SDL_SCANCODE_SPACE] = {kScanSpace};
  t[SDL_SCANCODE_CAPSLOCK] = {kScanCapsLock};
  t[SDL_SCANCODE_F1] = {kScanF1};
  t[SDL_SCANCODE_F2] = {kScanF2};
  t[SDL_SCANCODE_F3] = {kScanF3};
  t[SDL_SCANCODE_F4] = {kScanF4};
  t[SDL_SCANCODE_F5] = {kScanF5};
  t[SDL_SCANCODE_F6] = {kScanF6};
  t[SDL_SCANCODE_F7] = {kScanF7};
  t[SDL_SCANCODE_F8] = {kScanF8};
  t[SDL_SCANCODE_F9] = {kScanF9};
  t[SDL_SCANCODE_F10] = {kScanF10};
  t[SDL_SCANCODE_NUMLOCKCLEAR] = {kScanNumLock};
  t[SDL_SCANCODE_SCROLLLOCK] = {kScanScrollLock};
  // The keypad is mapped by position, so the host's Num Lock state does not change which code is
  // sent.
  t[SDL_SCANCODE_KP_7] = {kScanKeypad7};
  t[SDL_SCANCODE_KP_8] = {kScanKeypad8};
  t[SDL_SCANCODE_KP_9] = {kScanKeypad9};
  t[SDL_SCANCODE_KP_MINUS] = {kScanKeypadMinus};
  t[SDL_SCANCODE_KP_4] = {kScanKeypad4};
  t[SDL_SCANCODE_KP_5] = {kScanKeypad5};
  t[SDL_SCANCODE_KP_6] = {kScanKeypad6};
  t[SDL_SCANCODE_KP_PLUS] = {kScanKeypadPlus};
  t[SDL_SCANCODE_KP_1] = {kScanKeypad1};
  t[SDL_SCANCODE_KP_2] = {kScanKeypad2};
  t[SDL_SCANCODE_KP_3] = {kScanKeypad3};
  t[SDL_SCANCODE_KP_0] = {kScanKeypad0};
  t[SDL_SCANCODE_KP_PERIOD] = {kScanKeypadPeriod};
  // The additional key of ISO keyboards, beside the left Shift, has its own make code and is not
  // folded into the backslash above.
  t[SDL_SCANCODE_NONUSBACKSLASH] = {kScanExtraBackslash};
  t[SDL_SCANCODE_F11] = {kScanF11};
  t[SDL_SCANCODE_F12] = {kScanF12};
  // The keys that came with the enhanced keyboard send an E0h prefix.
  t[SDL_SCANCODE_KP_ENTER] = {kScanEnter, true};
  // Same make code as the left Ctrl; the flag alone separates the two, which is why
  // SdlWindow::HandleKey compares scan and extended together when it matches a release to its
  // press.
  t[SDL_SCANCODE_RCTRL] = {kScanCtrl, true};
  t[SDL_SCANCODE_KP_DIVIDE] = {kScanSlash, true};
  t[SDL_SCANCODE_RALT] = {kScanAlt, true};
  // In set 1 these keys reuse the keypad's codes, Home being keypad 7 with the prefix, so dropping
  // the flag would turn them into keypad keys.
  t[SDL_SCANCODE_HOME] = {kScanHome, true};
  t[SDL_SCANCODE_UP] = {kScanUp, true};
  t[SDL_SCANCODE_PAGEUP] = {kScanPageUp, true};
  t[SDL_SCANCODE_LEFT] = {kScanLeft, true};
  t[SDL_SCANCODE_RIGHT] = {kScanRight, true};
  t[SDL_SCANCODE_END] = {kScanEnd, true};
  t[SDL_SCANCODE_DOWN] = {kScanDown, true};
  t[SDL_SCANCODE_PAGEDOWN] = {kScanPageDown, true};
  t[SDL_SCANCODE_INSERT] = {kScanInsert, true};
  t[SDL_SCANCODE_DELETE] = {kScanDelete, true};
  return t;
}();

}  // namespace

// Looks the key up by its position on the keyboard, not by the character the host layout gives it.
// HandleKey drops a result whose scan is 0 before it touches the machine or its record of an
// unseen press.
PcKey PcKeyFor(SDL_Scancode code) {
  // The unsigned cast turns a negative code into a huge index, so the one comparison below rejects
  // values beyond either end of the table.
  const auto index = static_cast<size_t>(code);
  return index < kPcKeys.size() ? kPcKeys[index] : PcKey{};
}

}  // namespace pc
