// The intro's sequencer: the whole control flow of the program, its palette
// ramps, the Esc trap and the closing lines.
#pragma once

#include <cstdint>
#include <string>

#include "humdrome/table_trig.h"
#include "platform/scan_codes.h"

namespace humdrome {

// The keyboard state the intro forces, and the one key it traps in it.
inline constexpr uint8_t TRAP_KEY_STATE = 0x40;  // Caps Lock on, nothing else
inline constexpr uint8_t ESC_SCAN_CODE = pc::kScanEsc;

inline constexpr const char* CLOSING_LINE = "Don't let go to humdrome...";
inline constexpr const char* CONTACT_LINE = "Made with plain loops, fire and a little patience.";

// The module-level data of the intro, which lives from start to exit.
struct Humdrome {
  int16_t savedShiftFlags = 0;
  std::string junk;
  TrigTables tables;
};

enum class Ramp { kBlue, kGrey, kViolet };
// The colour value (red + 256 x green + 65536 x blue) of entry i of a ramp.
int32_t RampColour(Ramp ramp, int i);
void WriteRamp(Ramp ramp);

// Steps 1 to 5: the screen, the trap with the forced keyboard state, the
// key thrown away and the tables.
void StartIntro(Humdrome& intro);
// The closing sequence; it ends the program.
[[noreturn]] void Ending(Humdrome& intro);

// Ending reached by falling through the sequence, with the trap still on.
[[noreturn]] void EndingFallenInto(Humdrome& intro);

// The program's entry routine: it never returns, it ends in Ending.
void IntroMain();

}  // namespace humdrome
