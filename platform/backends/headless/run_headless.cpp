// Running a program to its end on a fresh headless machine, for tests.
#include <memory>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/run_on_machine.h"

namespace pc {

// Runs one program on a headless machine of its own and gathers its status, picture, DAC levels,
// transcript and error text into one result. A script that is refused ends the call before any
// machine exists, with status 3 and the message in errorOutput, so the caller sees no
// HeadlessFailure from it.
HeadlessResult RunHeadless(ProgramEntry entry, std::string_view scriptText, std::string_view captureDir) {
  HeadlessResult result;
  std::unique_ptr<HeadlessBackend> backend;
  try {
    backend = std::make_unique<HeadlessBackend>(scriptText, std::string(captureDir), false);
  } catch (const HeadlessFailure& f) {
    result.status = 3;
    result.errorOutput = "headless: " + f.message + "\n";
    return result;
  }
  MachineSession session(*backend);
  Machine& machine = session.machine();
  result.status = RunOnMachine(machine, entry, [&result](Machine& m) {
    // Outside 256-colour graphics the saved graphics picture stands in, paired with the DAC levels
    // saved beside it; with none saved, both fields stay untouched.
    if (m.video.mode == ScreenMode::kGraphics256) {
      result.screen = m.video.pixels;
      result.dac = m.dac.levels;
    } else if (!m.lastGraphicsPixels.empty()) {
      result.screen = m.lastGraphicsPixels;
      result.dac = m.lastGraphicsDac;
    }
  });
  result.endedInText80 = machine.video.mode == ScreenMode::kText && machine.video.textColumns == 80;
  result.transcript = machine.transcript;
  result.errorOutput = backend->ErrorOutput();
  return result;
}

}  // namespace pc
