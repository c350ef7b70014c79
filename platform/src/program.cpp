// Running a program on a machine: its end, the error stop, the start-up mode
// brought back.
#include "platform/program.h"

#include <cstdio>
#include <functional>
#include <new>

#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "platform/run_on_machine.h"

namespace pc {

void ErrorStop(std::string_view message) { throw ErrorStopSignal{std::string(message), {}}; }
void FileErrorStop(std::string_view message, std::string_view fileName) {
  throw ErrorStopSignal{std::string(message), std::string(fileName)};
}
void EndProgram(int status) { throw ProgramEndSignal{status}; }

namespace {

// Standard error also names the file a file error is about.
std::string StandardErrorLine(const ErrorStopSignal& e) {
  return (e.fileName.empty() ? e.message : e.message + ": " + e.fileName) + "\n";
}

// The error stop as the user sees it: the message on its own line, an empty
// line, the prompt, a wait for a key.
void ShowErrorStop(Machine& m, const ErrorStopSignal& e) {
  m.keyboard.trapOn = false;  // the stop must not jump into a trap handler
  m.text.echo = true;         // and its lines always reach the terminal
  m.backend.WriteError(StandardErrorLine(e));
  if (m.text.column != 1) m.LineEnd();
  PrintText(e.message);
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

}  // namespace

int RunOnMachine(Machine& m, ProgramEntry entry, const std::function<void(Machine&)>& atEnd) {
  int status = 0;
  try {
    try {
      entry();
    } catch (const ErrorStopSignal& e) {
      status = 1;
      ShowErrorStop(m, e);
    } catch (const std::bad_alloc&) {
      status = 1;
      ShowErrorStop(m, ErrorStopSignal{std::string(kOutOfMemory), {}});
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
    m.backend.WriteError(StandardErrorLine(e));
    status = 1;
  } catch (const KeyTrapSignal&) {
  }
  if (atEnd) atEnd(m);
  RestoreStartMode(m);
  return status;
}

}  // namespace pc
