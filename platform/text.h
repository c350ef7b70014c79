// Text output and line input, in any mode.  Everything printed is also
// written to standard output, so the closing lines stay in the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

void SetTextColour(int foreground);
// Cursor to row, column, both counted from 1.
void Locate(int row, int column);
int CursorRow();
int CursorColumn();

// Print a text; with a line end the cursor moves to the start of the next row
// (the screen scrolls up when that row is below the last).  In the graphics
// mode a character replaces its 8 x 8 cell: glyph in the foreground colour,
// the rest 0.
void PrintText(std::string_view text, bool lineEnd = true);
// An integer prints as a blank or "-", its digits and a blank.
void PrintInteger(int64_t value, bool lineEnd = true);
// A real prints like an integer, with up to 7 significant digits.
void PrintReal(float value, bool lineEnd = true);
std::string FormatInteger(int64_t value);
std::string FormatReal(float value);

// Show the prompt ("? " added unless addQuestionMark is false), read a line
// typed and echoed up to Enter (Backspace edits); the cursor then stands at
// the start of the next row.
std::string InputLine(std::string_view prompt, bool addQuestionMark = true);
// The same for a 16-bit integer: a malformed number prints "Redo from start"
// and asks again; a number outside the 16-bit range prints "Overflow" first.
// A fraction rounds to nearest, ties to even; an empty answer is 0.
int16_t InputInteger(std::string_view prompt, bool addQuestionMark = true);

// Whether printed text also goes to standard output (on by default).  A
// program that prints only to read pixels back can turn the copy off.
void SetTextEcho(bool on);

}  // namespace pc
