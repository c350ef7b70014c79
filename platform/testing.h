// For unit tests of program routines: a fresh headless machine, current for
// the lifetime of the scope.  Error stops throw pc::ErrorStopSignal, which a
// test can catch and read; nothing is printed to the terminal.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/machine.h"

namespace pc {

class HeadlessBackend;

class HeadlessScope {
 public:
  explicit HeadlessScope(std::string_view scriptText = "", std::string captureDir = ".");
  ~HeadlessScope();
  HeadlessScope(const HeadlessScope&) = delete;
  HeadlessScope& operator=(const HeadlessScope&) = delete;

  Machine& machine() { return session_.machine(); }
  // Virtual nanoseconds since the scope began.
  int64_t Now() const;

 private:
  std::unique_ptr<HeadlessBackend> backend_;
  MachineSession session_;
};

// Runs `body` and returns the message of the error stop it raised, or ""
// when it raised none.
template <class F>
std::string ErrorStopMessage(F&& body) {
  try {
    body();
  } catch (const ErrorStopSignal& e) {
    return e.message;
  }
  return "";
}

}  // namespace pc
