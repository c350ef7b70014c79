// The headless face: virtual time, input from a script, captures to files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc {

// The text of the script file at `path`; a HeadlessFailure when it is a
// folder or cannot be read.
std::string ReadScriptFile(const std::string& path);

class HeadlessBackend : public Backend {
 public:
  // Parses the script; a malformed line (a NUL byte in it, a number out of
  // range) is a HeadlessFailure.
  HeadlessBackend(std::string_view scriptText, std::string captureDir, bool toTerminal);
  ~HeadlessBackend() override;

  void Attach(Machine& machine) override { machine_ = &machine; }

  int64_t Now() override { return now_; }
  double StartSecondsSinceMidnight() override { return startClock_; }
  void Service() override {}
  void WaitUntil(int64_t time) override;
  void WaitForInput(std::string_view what) override;
  void Before(Counter counter) override;
  void After(Counter counter) override;
  void Tick(int64_t nanoseconds) override;
  void WriteOut(std::string_view text) override;
  void WriteError(std::string_view text) override;

  const std::string& ErrorOutput() const { return errorOutput_; }
  // Write <name>.png and <name>.idx (or <name>.txt in a text mode).
  void Capture(const std::string& name);

 private:
  struct Action;
  void Advance(int64_t nanoseconds);
  void Run(Counter counter, bool before);
  void Apply(const Action& action);

  Machine* machine_ = nullptr;
  struct Queue {
    std::vector<size_t> actions;  // indices into actions_, by count
    size_t next = 0;
  };
  std::vector<Action> actions_;
  Queue queues_[static_cast<int>(Counter::kCount)][2];  // [counter][before, after]
  uint64_t counts_[static_cast<int>(Counter::kCount)] = {};
  int64_t now_ = 0;
  int64_t limit_ = 0;
  double startClock_ = 43200.0;
  std::string captureDir_;
  bool toTerminal_;
  std::string errorOutput_;
};

}  // namespace pc
