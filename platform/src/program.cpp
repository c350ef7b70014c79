// Running a program: choosing the face, the error stop, the end.
#include "platform/program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

#include "platform/backends/headless/headless.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/text.h"

namespace pc {

void ErrorStop(std::string_view message) { throw ErrorStopSignal{std::string(message)}; }
void EndProgram(int status) { throw ProgramEndSignal{status}; }

namespace {

// The error stop as the user sees it: the message on its own line, an empty
// line, the prompt, a wait for a key.
void ShowErrorStop(Machine& m, const std::string& message) {
  m.keyboard.trapOn = false;  // the stop must not jump into a trap handler
  m.text.echo = true;         // and its lines always reach the terminal
  m.backend.WriteError(message + "\n");
  if (m.text.column != 1) m.LineEnd();
  PrintText(message);
  PrintText("");
  PrintText(kHitAnyKey, false);
  WaitForKey();
  m.LineEnd();
}

void RestoreStartMode(Machine& m) {
  if (m.video.mode != ScreenMode::kText || m.video.textColumns != 80) {
    m.video.textColumns = 80;
    m.SetMode(ScreenMode::kText);
  }
  m.EchoLineBreak();
}

int RunOnMachine(Machine& m, ProgramEntry entry, const std::function<void(Machine&)>& atEnd) {
  int status = 0;
  try {
    try {
      entry();
    } catch (const ErrorStopSignal& e) {
      status = 1;
      ShowErrorStop(m, e.message);
    } catch (const std::bad_alloc&) {
      status = 1;
      ShowErrorStop(m, std::string(kOutOfMemory));
    } catch (const KeyTrapSignal&) {
      // A trap press with no handler left to take it: the program is over.
    }
  } catch (const ProgramEndSignal& e) {
    if (status == 0) status = e.status;
  } catch (const HeadlessFailure& f) {
    m.backend.WriteError("headless: " + f.message + "\n");
    status = 3;
  } catch (const ErrorStopSignal& e) {
    // An error during the error stop itself (there is nothing left to show).
    m.backend.WriteError(e.message + "\n");
    status = 1;
  } catch (const KeyTrapSignal&) {
  }
  if (atEnd) atEnd(m);
  RestoreStartMode(m);
  return status;
}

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
    Machine machine(*backend);
    backend->Attach(machine);
    SetCurrentMachine(&machine);
    const int status = RunOnMachine(machine, entry, {});
    SetCurrentMachine(nullptr);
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
  Machine machine(*backend);
  backend->Attach(machine);
  SetCurrentMachine(&machine);
  const int status = RunOnMachine(machine, entry, {});
  SetCurrentMachine(nullptr);
  backend->Close();
  std::fflush(stdout);
  return status;
}

HeadlessResult RunHeadless(ProgramEntry entry, std::string_view scriptText, std::string_view captureDir) {
  HeadlessResult result;
  Machine* previous = CurrentMachineOrNull();
  std::unique_ptr<HeadlessBackend> backend;
  try {
    backend = std::make_unique<HeadlessBackend>(scriptText, std::string(captureDir), false);
  } catch (const HeadlessFailure& f) {
    result.status = 3;
    result.errorOutput = "headless: " + f.message + "\n";
    return result;
  }
  Machine machine(*backend);
  backend->Attach(machine);
  SetCurrentMachine(&machine);
  result.status = RunOnMachine(machine, entry, [&result](Machine& m) {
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
  SetCurrentMachine(previous);
  return result;
}

}  // namespace pc
