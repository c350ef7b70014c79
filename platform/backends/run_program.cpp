// Running a program: the face is chosen from the environment, the headless
// machine when VGA_SCRIPT names a script, else the window.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/run_on_machine.h"

namespace pc {

// Picks a backend, builds a machine session on it and hands back the program's status once stdout
// is flushed. An empty VGA_SCRIPT counts as unset and leads to the window. Failing to start gives
// 3 for a bad script and 1 for no window, both before the program runs.
int RunProgram(std::string_view name, ProgramEntry entry) {
  const char* scriptPath = std::getenv("VGA_SCRIPT");
  if (scriptPath != nullptr && *scriptPath != '\0') {
    const char* dir = std::getenv("VGA_CAPTURE_DIR");
    std::unique_ptr<HeadlessBackend> backend;
    try {
      const std::string script = ReadScriptFile(scriptPath);
      // An unset or empty VGA_CAPTURE_DIR puts captures in the current directory.
      backend = std::make_unique<HeadlessBackend>(script, dir && *dir ? dir : ".", true);
    } catch (const HeadlessFailure& f) {
      std::fprintf(stderr, "headless: %s: %s\n", scriptPath, f.message.c_str());
      return 3;
    }
    MachineSession session(*backend);
    const int status = RunOnMachine(session.machine(), entry, {});
    std::fflush(stdout);
    return status;
  }

  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::Open(name, error);
  if (!backend) {
    // A string_view need not end in a NUL, so the name is printed by its length.
    std::fprintf(stderr,
                 "%.*s: cannot open a window: %s. Run it in a desktop session, or set VGA_SCRIPT to a script "
                 "file to run it on the headless machine.\n",
                 static_cast<int>(name.size()), name.data(), error.c_str());
    return 1;
  }
  MachineSession session(*backend);
  const int status = RunOnMachine(session.machine(), entry, {});
  // Closed explicitly, while the session still exists: the session, declared later, is destroyed
  // before the backend.
  backend->Close();
  std::fflush(stdout);
  return status;
}

}  // namespace pc
