// Running a program on the emulated PC.
//
//   int main() { return pc::RunProgram("gleamspin", ProgramMain); }
//
// With VGA_SCRIPT=<file> set, the program runs on the headless machine with
// virtual time and its input from the script (captures go to VGA_CAPTURE_DIR,
// default the current folder); otherwise it opens a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

using ProgramEntry = void (*)();

// Runs `entry` from the start-up text mode (80 x 25), handles its end, an
// error stop, a closed window or a failing script, restores the start-up mode
// and returns the exit status: 0 at a normal end, 1 after an error stop, 3
// when a headless script cannot go on.
int RunProgram(std::string_view name, ProgramEntry entry);

// For tests: run `entry` on a fresh headless machine with the script text
// given here; the transcript is what the program printed.
struct HeadlessResult {
  int status = 0;
  std::string transcript;      // everything printed, as written to stdout
  std::string errorOutput;     // what went to stderr
  // The 256-colour video memory and the DAC levels as the program left them
  // at its end, before the start-up mode came back (empty if it never used
  // the graphics mode).
  std::vector<uint8_t> screen;
  std::array<uint8_t, 768> dac{};
  // The mode after the run, once the start-up mode has been restored.
  bool endedInText80 = false;
};
HeadlessResult RunHeadless(ProgramEntry entry, std::string_view scriptText,
                           std::string_view captureDir = ".");

}  // namespace pc
