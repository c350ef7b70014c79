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

namespace {

std::string ReadScript(const char* path, bool& ok) {
  std::FILE* f = std::fopen(path, "rb");
  ok = f != nullptr;
  std::string text;
  if (!f) return text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace

int RunProgram(std::string_view name, ProgramEntry entry) {
  const char* scriptPath = std::getenv("VGA_SCRIPT");
  if (scriptPath != nullptr && *scriptPath != '\0') {
    bool ok = false;
    const std::string script = ReadScript(scriptPath, ok);
    if (!ok) {
      std::fprintf(stderr, "headless: cannot read the script %s\n", scriptPath);
      return 3;
    }
    const char* dir = std::getenv("VGA_CAPTURE_DIR");
    std::unique_ptr<HeadlessBackend> backend;
    try {
      backend = std::make_unique<HeadlessBackend>(script, dir && *dir ? dir : ".", true);
    } catch (const HeadlessFailure& f) {
      std::fprintf(stderr, "headless: %s\n", f.message.c_str());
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
    std::fprintf(stderr, "%.*s: cannot open a window (%s); set VGA_SCRIPT to run headless\n",
                 static_cast<int>(name.size()), name.data(), error.c_str());
    return 1;
  }
  MachineSession session(*backend);
  const int status = RunOnMachine(session.machine(), entry, {});
  backend->Close();
  std::fflush(stdout);
  return status;
}

}  // namespace pc
