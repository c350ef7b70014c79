// The headless face: a script of input keyed to counted events, virtual time
// that only waits and a few fixed costs advance, and captures to files.
#include "platform/backends/headless/headless.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/testing.h"

namespace pc {

namespace {

constexpr int64_t kDefaultLimitNs = 600LL * 1000000000LL;  // ten minutes of virtual time
constexpr double kMaxLimitSeconds = 1e9;  // well inside 64-bit nanoseconds

// The words returned here are also the event names a script uses, since ParseCounter compares
// against them. A counter added to the enum needs its own case, or scripts would only reach it as
// "?".
const char* CounterName(Counter c) {
  switch (c) {
    case Counter::kPoll: return "poll";
    case Counter::kPort60: return "port60";
    case Counter::kPut: return "put";
    case Counter::kRetrace: return "retrace";
    case Counter::kWait: return "wait";
    case Counter::kInput: return "input";
    default: return "?";
  }
}

// Tries each value below kCount in turn, which relies on the counters being numbered from 0
// without gaps. On an unknown word c keeps its old value.
bool ParseCounter(const std::string& word, Counter& c) {
  for (int i = 0; i < static_cast<int>(Counter::kCount); ++i) {
    if (word == CounterName(static_cast<Counter>(i))) {
      c = static_cast<Counter>(i);
      return true;
    }
  }
  return false;
}

// Splits a script line into words; a double-quoted word may hold blanks and
// the escapes \r \n \t \\ \".  A # outside quotes starts a comment.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    // Tested only where a word would start, so a # inside a bare word is part of it: x#y stays one
    // word.
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') { closed = true; break; }
        if (d == '\\' && i < line.size()) {
          const char e = line[i++];
          switch (e) {
            case 'r': d = '\r'; break;
            case 'n': d = '\n'; break;
            case 't': d = '\t'; break;
            case 'b': d = '\b'; break;
            case 'e': d = 27; break;
            default: d = e; break;
          }
        }
        w += d;
      }
      if (!closed) {
        error = "unterminated quoted text";
        return false;
      }
      // The constructor tests for this leading quote to tell typed text from a bare word, then
      // strips it. It also means that a quoted "key" never matches the verb key.
      words.push_back("\"" + w);  // marks a quoted word
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    words.push_back(w);
  }
  return true;
}

// A whole decimal number; false when it is none or lies beyond 64 bits.
bool ParseInt(const std::string& s, long long& v) {
  // Without this an empty word would pass as 0, because strtoll would stop at once on the closing
  // NUL that the last test looks for.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno when the number is out of range but never clears it, so a stale ERANGE
  // would reject a good number.
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 10);
  return *end == '\0' && errno != ERANGE;
}

// A line as a message shows it: a NUL byte would end the text early.
std::string Shown(const std::string& line) {
  std::string out;
  for (const char c : line) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  return out;
}

}  // namespace

std::string ReadScriptFile(const std::string& path) {
  // A folder opens and reads as empty: refused here, or the run would go on
  // without input until its time limit.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    throw HeadlessFailure{"the script is a folder"};
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw HeadlessFailure{std::string("cannot read the script: ") + std::strerror(errno)};
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  // Kept before fclose, which may change errno, so that the message gives the reason of the failed
  // read.
  const int error = errno;
  std::fclose(f);
  if (failed) throw HeadlessFailure{std::string("cannot read the script: ") + std::strerror(error)};
  return text;
}

// One before or after line of the script. The fields before, counter and count say when it is due;
// the rest depend on kind: key for kKey, kHold and kRelease, text for the characters to type or
// the capture's name, a and b for the mouse movement, and a alone for the button bits.
struct HeadlessBackend::Action {
  enum Kind { kKey, kType, kHold, kRelease, kMouse, kButtons, kCapture } kind;
  bool before;
  Counter counter;
  uint64_t count;
  KeyName key{};
  std::string text;
  int a = 0, b = 0;
};

// Reads the whole script up front, so a bad line stops the run before any event is counted. Lines
// with clock or limit set their field at once; each other line that is not blank becomes an
// Action, and the queues built at the end hold indices into actions_.
HeadlessBackend::HeadlessBackend(std::string_view scriptText, std::string captureDir, bool toTerminal)
    : limit_(kDefaultLimitNs), captureDir_(std::move(captureDir)), toTerminal_(toTerminal) {
  std::istringstream in{std::string(scriptText)};
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // Always throws, so the code after each check may rely on what was checked, such as the number
    // of words.
    auto fail = [&](const std::string& why) {
      throw HeadlessFailure{"script line " + std::to_string(lineNumber) + ": " + why + ": " +
                            Shown(line)};
    };
    // The number parsers work on C strings and would stop at a NUL, taking a 5 followed by a NUL
    // and more text for a plain 5.
    if (line.find('\0') != std::string::npos) fail("a NUL byte in the line");
    std::vector<std::string> w;
    std::string error;
    if (!SplitWords(line, w, error)) fail(error);
    if (w.empty()) continue;
    if (w[0] == "clock" || w[0] == "limit") {
      if (w.size() != 2) fail("expected one number");
      char* end = nullptr;
      const double v = std::strtod(w[1].c_str(), &end);
      if (end == w[1].c_str() || *end != '\0' || std::isnan(v)) fail("not a number");
      if (w[0] == "clock") {
        if (!(v >= 0 && v < 86400)) fail("the clock counts seconds since midnight, 0 to below 86400");
        startClock_ = v;
      } else {
        if (!(v >= 0 && v <= kMaxLimitSeconds)) fail("the limit is 0 to 1e9 s");
        // A later limit replaces an earlier one, which lets a script given to HeadlessScope
        // override the limit line put in front of it. Fractions work: 0.5 becomes 500,000,000 ns.
        limit_ = static_cast<int64_t>(v * 1e9);
      }
      continue;
    }
    if (w[0] != "before" && w[0] != "after") fail("unknown form");
    if (w.size() < 4) fail("expected: before|after EVENT N ACTION");
    Action a{};
    a.before = w[0] == "before";
    if (!ParseCounter(w[1], a.counter)) fail("unknown event");
    long long n = 0;
    // Counts start at 1 because Before increments the counter before it looks for actions; an
    // action for event 0 could never run.
    if (!ParseInt(w[2], n) || n < 1) fail("the event count must be a whole number from 1 to 2^63 - 1");
    a.count = static_cast<uint64_t>(n);
    const std::string& verb = w[3];
    if (verb == "key" || verb == "hold" || verb == "release") {
      if (w.size() != 5 || !LookUpKeyName(w[4], a.key)) fail("unknown key name");
      a.kind = verb == "key" ? Action::kKey : verb == "hold" ? Action::kHold : Action::kRelease;
    } else if (verb == "type") {
      // The opening quote is part of the word here, so an empty quoted text passes this test and
      // types nothing.
      if (w.size() != 5 || w[4].empty() || w[4][0] != '"') fail("expected a quoted text");
      a.kind = Action::kType;
      a.text = w[4].substr(1);
    } else if (verb == "mouse") {
      long long dx = 0, dy = 0;
      if (w.size() != 6 || !ParseInt(w[4], dx) || !ParseInt(w[5], dy) || dx < -32768 || dx > 32767 ||
          dy < -32768 || dy > 32767) {
        fail("expected two counts from -32768 to 32767");
      }
      a.kind = Action::kMouse;
      a.a = static_cast<int>(dx);
      a.b = static_cast<int>(dy);
    } else if (verb == "buttons") {
      long long bits = 0;
      if (w.size() != 5 || !ParseInt(w[4], bits) || bits < 0 || bits > 7) fail("expected buttons 0 to 7");
      a.kind = Action::kButtons;
      a.a = static_cast<int>(bits);
    } else if (verb == "capture") {
      // The name is joined to captureDir_ and gets an extension, so a slash, which would lead into
      // another folder, is refused, as is a leading dot.
      if (w.size() != 5 || w[4].empty() || w[4].find('/') != std::string::npos || w[4][0] == '.') {
        fail("expected a capture name (no folders)");
      }
      a.kind = Action::kCapture;
      a.text = w[4];
    } else {
      fail("unknown action");
    }
    actions_.push_back(std::move(a));
  }
  // Each event's actions in the order of their counts (script order among
  // equal counts), so an event costs a look at one list's next entry.
  for (size_t i = 0; i < actions_.size(); ++i) {
    // Slot 0 holds the before actions and slot 1 the after ones; Run picks its queue by the same
    // rule.
    Queue& q = queues_[static_cast<int>(actions_[i].counter)][actions_[i].before ? 0 : 1];
    q.actions.push_back(i);
  }
  for (auto& pair : queues_) {
    for (Queue& q : pair) {
      std::stable_sort(q.actions.begin(), q.actions.end(),
                       [this](size_t x, size_t y) { return actions_[x].count < actions_[y].count; });
    }
  }
}

// Defined here because destroying actions_ needs the complete Action type.
HeadlessBackend::~HeadlessBackend() = default;

// Time may reach the limit exactly; one nanosecond more ends the run. This is also what stops a
// program that loops on waits forever.
void HeadlessBackend::Advance(int64_t nanoseconds) {
  now_ += nanoseconds;
  if (now_ > limit_) {
    throw HeadlessFailure{"virtual time passed the script's limit of " +
                          std::to_string(limit_ / 1000000000) + " s"};
  }
}

// A time already reached is ignored, so a wait never turns the clock back.
void HeadlessBackend::WaitUntil(int64_t time) {
  if (time > now_) Advance(time - now_);
}

void HeadlessBackend::Tick(int64_t nanoseconds) { Advance(nanoseconds); }

// Input comes only from the script, so a wait with nothing left to supply it would never end. It
// throws instead, with the counts reached, to show where in the script's terms the run stood.
void HeadlessBackend::WaitForInput(std::string_view what) {
  const Counter c = Counter::kWait;
  throw HeadlessFailure{"the program waits for " + std::string(what) +
                        " but the script holds no input for it (wait " +
                        std::to_string(counts_[static_cast<int>(c)]) + ", input " +
                        std::to_string(counts_[static_cast<int>(Counter::kInput)]) + ")"};
}

// Only Before counts; After reuses the number. The two must therefore be called in this order
// around an event, so that "before poll 3" and "after poll 3" enclose the same third poll.
void HeadlessBackend::Before(Counter counter) {
  ++counts_[static_cast<int>(counter)];
  Run(counter, true);
}

void HeadlessBackend::After(Counter counter) { Run(counter, false); }

void HeadlessBackend::Run(Counter counter, bool before) {
  const uint64_t n = counts_[static_cast<int>(counter)];
  Queue& q = queues_[static_cast<int>(counter)][before ? 0 : 1];
  // With actions due at 2, 2 and 5, event 2 runs the first two and events 3 and 4 stop at the
  // third. An entry whose count has already gone by is dropped without running, so it cannot block
  // those behind it.
  while (q.next < q.actions.size() && actions_[q.actions[q.next]].count <= n) {
    // The position moves on before Apply runs, so an event raised from within the action would not
    // run it again.
    const Action& a = actions_[q.actions[q.next++]];
    if (a.count == n) Apply(a);
  }
}

// Needs machine_ to be set before the first event that has an action due.
void HeadlessBackend::Apply(const Action& a) {
  Machine& m = *machine_;
  switch (a.kind) {
    case Action::kKey: m.TapKey(a.key.scan, a.key.extended); break;
    case Action::kHold: m.PressKey(a.key.scan, a.key.extended); break;
    case Action::kRelease: m.ReleaseKey(a.key.scan, a.key.extended); break;
    case Action::kMouse: m.MoveMouse(a.a, a.b); break;
    case Action::kButtons: m.SetMouseButtons(a.a); break;
    case Action::kCapture: Capture(a.text); break;
    case Action::kType:
      for (char c : a.text) m.TypeCharacter(c);
      break;
  }
}

void HeadlessBackend::WriteOut(std::string_view text) {
  if (toTerminal_) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed only at a line's end, so a partial line may stay in the buffer; WriteError flushes
    // it before writing its own text.
    if (!text.empty() && text.back() == '\n') std::fflush(stdout);
  }
}

void HeadlessBackend::WriteError(std::string_view text) {
  // Kept even when nothing goes to the terminal, unlike ordinary output, which is then dropped.
  errorOutput_.append(text);
  if (toTerminal_) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

// Writes the picture as .png and, beside it, the raw state behind it: .idx in the 256-colour mode,
// .txt in text mode. Both files are tried before a failure is thrown.
void HeadlessBackend::Capture(const std::string& name) {
  Machine& m = *machine_;
  const std::string base = captureDir_ + "/" + name;
  DisplayImage image;
  RenderDisplay(m, image);
  // The picture as a person sees it: 320 x 200 for the 256-colour mode (rows
  // repeated when the CRTC makes them taller), the text screen as drawn.
  int outHeight = image.height;
  if (m.video.mode == ScreenMode::kGraphics256) outHeight = 200;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * outHeight);
  for (int y = 0; y < outHeight; ++y) {
    // Multiplying before dividing spreads the source rows evenly: with an image 100 rows high,
    // output rows 0 and 1 both take row 0, and row 199 takes row 99.
    const int src = y * image.height / outHeight;
    std::copy_n(&image.pixels[static_cast<size_t>(src) * image.width], image.width,
                &pixels[static_cast<size_t>(y) * image.width]);
  }
  bool ok = WriteWholeFile(base + ".png", EncodePng(image.width, outHeight, pixels.data()));
  if (m.video.mode == ScreenMode::kGraphics256) {
    // The pixel bytes as the machine holds them, without the row repetition used for the picture,
    // followed directly by the palette levels.
    std::vector<uint8_t> idx(m.video.pixels);
    idx.insert(idx.end(), m.dac.levels.begin(), m.dac.levels.end());
    // The write stands before && ok so that it still happens when the .png has failed.
    ok = WriteWholeFile(base + ".idx", idx) && ok;
  } else if (m.video.mode == ScreenMode::kText) {
    std::string grid;
    for (int row = 0; row < m.video.textRows; ++row) {
      // The characters lie in one flat array, row after row. Trailing blanks are cut below, so an
      // empty screen row becomes an empty line and the number of lines still equals textRows.
      std::string line(m.video.textChars.begin() + row * m.video.textColumns,
                       m.video.textChars.begin() + (row + 1) * m.video.textColumns);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      grid += line + "\n";
    }
    ok = WriteWholeFile(base + ".txt", std::span<const uint8_t>(
                                           reinterpret_cast<const uint8_t*>(grid.data()), grid.size())) && ok;
  }
  if (!ok) throw HeadlessFailure{"cannot write the capture " + base};
}

// ---------------------------------------------------------------- test scope

// Unit tests and benchmarks run routines for as long as they choose: their
// scope has no time limit unless its script sets one.
HeadlessScope::HeadlessScope(std::string_view scriptText, std::string captureDir)
    : backend_(std::make_unique<HeadlessBackend>("limit 1000000000\n" + std::string(scriptText),
                                                 std::move(captureDir), false)),
      session_(*backend_) {}

// The session was built on *backend_, so backend_ has to stay declared ahead of session_: members
// are destroyed in reverse order, and the session must end while its backend still exists.
HeadlessScope::~HeadlessScope() = default;

int64_t HeadlessScope::Now() const { return backend_->Now(); }

}  // namespace pc
