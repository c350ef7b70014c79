// How a program leaves its normal road.
//
// The programs have no error handling of their own: a failing operation ends
// the program through the error stop (message, empty line, "Hit any key to
// return to system", a wait for a key, the start-up mode restored, a non-zero
// exit status).  The platform raises these as exceptions that the program's
// runner (RunProgram) catches; a program never catches them itself, except
// KeyTrapSignal, which is the jump to a key-trap handler.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The runtime's own messages, exactly as the user sees them.
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kPermissionDenied = "Permission denied";
inline constexpr std::string_view kBadFileMode = "Bad file mode";
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kSubscriptOutOfRange = "Subscript out of range";
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kInputPastEndOfFile = "Input past end of file";
inline constexpr std::string_view kRedoFromStart = "Redo from start";
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// Thrown by ErrorStop; caught by RunProgram, which shows the message and waits.
struct ErrorStopSignal {
  std::string message;
  // The file a file error is about: the copy on standard error names it
  // (the screen shows the message alone, as the runtime did).
  std::string fileName;
};

// Thrown by EndProgram (and when the window is closed); RunProgram restores
// the start-up mode and exits with the status.
struct ProgramEndSignal {
  int status = 0;
};

// Thrown at the first platform call after a noted key-trap press; the program
// catches it where its handler starts.
struct KeyTrapSignal {};

// Thrown by the headless machine when its script cannot go on (a wait for a
// key with no input left, the time limit passed): exit status 3.
struct HeadlessFailure {
  std::string message;
};

[[noreturn]] void ErrorStop(std::string_view message);
[[noreturn]] void FileErrorStop(std::string_view message, std::string_view fileName);
[[noreturn]] void EndProgram(int status = 0);

}  // namespace pc
