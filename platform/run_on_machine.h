// The part of running a program that does not depend on the face: the
// program's end, its error stop, and the start-up mode brought back.
#pragma once

#include <functional>

#include "platform/machine.h"
#include "platform/program.h"

namespace pc {

// Runs `entry` on `m` (which must be current), catches every way a program
// ends, calls `atEnd` (when set) before the start-up mode comes back, and
// returns the exit status (see RunProgram).
int RunOnMachine(Machine& m, ProgramEntry entry, const std::function<void(Machine&)>& atEnd);

}  // namespace pc
