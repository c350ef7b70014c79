// Text output, number formatting and line input.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/arith.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/text.h"

namespace pc {

namespace {

// The next key from the buffer, waiting for one when it is empty.
uint16_t NextKeyWaiting(Machine& m, std::string_view what) {
  ++m.pace.waits;
  for (;;) {
    m.backend.Service();
    m.CheckTrap();
    if (!m.keyboard.buffer.empty()) {
      const uint16_t key = m.keyboard.buffer.front();
      m.keyboard.buffer.pop_front();
      return key;
    }
    m.backend.WaitForInput(what);
  }
}

}  // namespace

void SetTextColour(int foreground) {
  Machine& m = ServiceMachine();
  if (foreground < 0 || foreground > 255) ErrorStop(kIllegalFunctionCall);
  m.text.foreground = foreground;
}

void Locate(int row, int column) {
  Machine& m = ServiceMachine();
  if (row < 1 || row > m.video.textRows || column < 1 || column > m.video.textColumns) {
    ErrorStop(kIllegalFunctionCall);
  }
  if (row != m.text.row) m.EchoLineBreak();
  m.text.row = row;
  m.text.column = column;
}

int CursorRow() { return CurrentMachine().text.row; }
int CursorColumn() { return CurrentMachine().text.column; }

void PrintText(std::string_view text, bool lineEnd) {
  Machine& m = ServiceMachine();
  for (char c : text) m.PutCharacter(static_cast<uint8_t>(c));
  if (lineEnd) m.LineEnd();
}

std::string FormatInteger(int64_t value) {
  std::string s = value < 0 ? "-" : " ";
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  s += std::to_string(magnitude);
  s += ' ';
  return s;
}

std::string FormatReal(float value) {
  std::string s = std::signbit(value) && value != 0 ? "-" : " ";
  const float a = std::fabs(value);
  if (std::isnan(a)) return s + "NaN ";
  if (std::isinf(a)) return s + "Inf ";
  if (a == 0) return " 0 ";
  // Seven significant digits, as a single holds them.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(a));
  std::string mantissa;
  mantissa += buf[0];
  mantissa.append(buf + 2, 6);
  const int exponent = std::atoi(buf + 9);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int digits = static_cast<int>(mantissa.size());
  // Built with append: GCC 12 misreads the concatenation chains (-Wrestrict).
  std::string body;
  if (exponent >= 7 || (exponent < 0 && digits - exponent - 1 > 7)) {
    body.append(mantissa, 0, 1);
    if (digits > 1) body.append(".").append(mantissa, 1, std::string::npos);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body.append(e);
  } else if (exponent < 0) {
    body.append(".").append(static_cast<size_t>(-exponent - 1), '0').append(mantissa);
  } else if (digits <= exponent + 1) {
    body.append(mantissa).append(static_cast<size_t>(exponent + 1 - digits), '0');
  } else {
    body.append(mantissa, 0, exponent + 1).append(".").append(mantissa, exponent + 1, std::string::npos);
  }
  s.append(body).append(" ");
  return s;
}

void PrintInteger(int64_t value, bool lineEnd) { PrintText(FormatInteger(value), lineEnd); }
void PrintReal(float value, bool lineEnd) { PrintText(FormatReal(value), lineEnd); }

void SetTextEcho(bool on) {
  Machine& m = CurrentMachine();
  if (!on) m.EchoLineBreak();
  m.text.echo = on;
}

std::string InputLine(std::string_view prompt, bool addQuestionMark) {
  Machine& m = ServiceMachine();
  m.backend.Before(Counter::kInput);
  PrintText(prompt, false);
  if (addQuestionMark) PrintText("? ", false);
  std::string line;
  for (;;) {
    const uint16_t key = NextKeyWaiting(m, "a typed line");
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    if (ch == '\r') break;
    if (ch == 8) {
      if (!line.empty()) {
        line.pop_back();
        // Step back over the character and blank it, onto the row above
        // when the answer had wrapped.
        if (m.text.column == 1 && m.text.row > 1) {
          m.text.row--;
          m.text.column = m.video.textColumns + 1;
        }
        if (m.text.column > 1) {
          m.text.column--;
          const bool echo = m.text.echo;
          m.text.echo = false;
          m.PutCharacter(' ');
          m.text.echo = echo;
          m.text.column--;
          if (echo) m.Echo("\b \b");
        }
      }
      continue;
    }
    if (ch >= 32 && line.size() < 255) {
      line += static_cast<char>(ch);
      m.PutCharacter(ch);
    }
  }
  m.LineEnd();
  m.backend.After(Counter::kInput);
  return line;
}

int16_t InputInteger(std::string_view prompt, bool addQuestionMark) {
  for (;;) {
    const std::string line = InputLine(prompt, addQuestionMark);
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    size_t used = 0;
    const std::string_view rest = std::string_view(line).substr(first);
    const long double value = ParseNumber(rest, &used);
    const bool whole = used > 0 && rest.find_first_not_of(' ', used) == std::string_view::npos;
    if (whole) {
      const long double r = RoundHalfEven(value);
      if (r >= -32768.0L && r <= 32767.0L) return static_cast<int16_t>(r);
      PrintText(kOverflow);
    }
    PrintText(kRedoFromStart);
  }
}

}  // namespace pc
