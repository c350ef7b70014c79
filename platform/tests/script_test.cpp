// The headless machine's script: the file it is read from, and the lines and
// numbers it refuses before the program starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backends/headless/headless.h"
#include "platform/errors.h"
#include "platform/program.h"
#include "platform/testing.h"
#include "platform/tests/support/scratch_folder.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

// The message of the failure that refuses `script`, or "" when it is taken.
std::string Refusal(const std::string& script) {
  // Constructing the backend is enough to have the script checked. Only HeadlessFailure is turned
  // into text; another exception would escape and fail the test.
  try {
    pc::HeadlessBackend backend(script, ".", false);
  } catch (const pc::HeadlessFailure& f) {
    return f.message;
  }
  return "";
}

TEST(HeadlessScript, MalformedLinesAndNumbersOutOfRangeAreRefused) {
  struct Case {
    const char* script;
    const char* says;
  };
  // Several numbers sit just past a limit or would wrap into range. 9223372036854775808 is 2^63,
  // one more than a signed 64-bit integer holds. 18446744073709551623 is 2^64 + 7, which cut to 64
  // bits would pass as buttons 7. 1e400 overflows a double, yet must be refused for its range and
  // not as something other than a number.
  const Case cases[] = {
      {"clock nan\n", "not a number"},
      {"clock 12abc\n", "not a number"},
      {"clock -1\n", "seconds since midnight"},
      {"clock 86400\n", "seconds since midnight"},
      {"clock 1e400\n", "seconds since midnight"},
      {"limit inf\n", "the limit is 0 to 1e9 s"},
      {"limit -1\n", "the limit is 0 to 1e9 s"},
      {"limit 1e300\n", "the limit is 0 to 1e9 s"},
      {"before poll 0 key esc\n", "the event count must be a whole number from 1"},
      // Past 64 bits a count used to be clamped to the largest one.
      {"before poll 9223372036854775808 key esc\n", "the event count must be a whole number from 1"},
      {"before poll 99999999999999999999 key esc\n", "the event count must be a whole number from 1"},
      {"before poll -99999999999999999999 key esc\n", "the event count must be a whole number from 1"},
      {"before poll 1 mouse 40000 0\n", "from -32768 to 32767"},
      {"before poll 1 mouse 0 -32769\n", "from -32768 to 32767"},
      {"before poll 1 mouse 99999999999999999999 0\n", "from -32768 to 32767"},
      {"before poll 1 buttons 8\n", "buttons 0 to 7"},
      {"before poll 1 buttons -1\n", "buttons 0 to 7"},
      {"before poll 1 buttons 18446744073709551623\n", "buttons 0 to 7"},
      {"before poll 1 key nosuchkey\n", "unknown key name"},
      {"before poll 1 capture ../x\n", "no folders"},
      {"before poll 1 type \"open\n", "unterminated"},
  };
  for (const Case& c : cases) {
    const std::string why = Refusal(c.script);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.script << " gave: " << why;
    // Position 0 means the message starts with the line number. A script wrongly taken gives "",
    // which fails both checks.
    EXPECT_EQ(why.find("script line 1: "), 0u) << why;
  }
  // The ends of every range are taken.
  for (const char* script : {"clock 0\n", "clock 86399.99\n", "limit 0\n", "limit 1e9\n",
                             "before poll 9223372036854775807 key esc\n", "before poll 1 mouse -32768 32767\n",
                             "before poll 1 buttons 0\n", "before poll 1 buttons 7\n"}) {
    EXPECT_EQ(Refusal(script), "") << script;
  }
}

TEST(HeadlessScript, ALineWithANulByteIsRefusedAndShownWhole) {
  const std::string script = std::string("# keys\nbefore poll 1 key esc") + '\0' + "junk\n";
  // The expected text holds a backslash and the digit 0 in place of the NUL, followed by the junk
  // that a C string would have lost.
  EXPECT_EQ(Refusal(script), "script line 2: a NUL byte in the line: before poll 1 key esc\\0junk");
  EXPECT_EQ(Refusal(std::string("before poll 1 type \"a") + '\0' + "\"\n").find("script line 1: a NUL byte"), 0u);
}

class ScriptFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string p = folder_ / name;
    // Binary mode and the string's own length put the bytes on disk as given, NULs included; the
    // stream is closed before the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Returns "" when the file was read, as Refusal does for a script that is taken.
  static std::string ReadFailure(const std::string& path) {
    try {
      pc::ReadScriptFile(path);
    } catch (const pc::HeadlessFailure& f) {
      return f.message;
    }
    return "";
  }
  script_run::ScratchFolder folder_;
  // Must stay declared after folder_: members are initialised in the order of declaration, and
  // this one reads folder_'s path.
  const fs::path dir_{folder_.path()};
};

TEST_F(ScriptFile, ReadWholeOrRefusedWithTheReason) {
  // 22 + 5000 + 1 = 5023 bytes, so a read that stops early shows up in the comparison.
  const std::string text = std::string("before poll 1 key esc\n", 22) + std::string(5000, '#') + "\n";
  EXPECT_EQ(pc::ReadScriptFile(Write("s.txt", text)), text);
  EXPECT_EQ(ReadFailure(dir_.string()), "the script is a folder");
  EXPECT_EQ(ReadFailure((dir_ / "none.txt").string()), "cannot read the script: No such file or directory");
  const std::string locked = Write("locked.txt", "before poll 1 key esc\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  // Root can read a file whatever its mode bits say, so the read is done as an unprivileged user.
  // An empty answer skips the test instead of failing it.
  const std::string seen = pc::testing::AsUnprivilegedUser([&] { return ReadFailure(locked); });
  if (seen.empty()) GTEST_SKIP() << "root could not take the rights of an unprivileged user here";
  EXPECT_EQ(seen, "cannot read the script: Permission denied");
}

// A plain function has no captures, so it reports through this global, which is reset before each
// run.
bool programRan = false;
void MarksThatItRan() { programRan = true; }

// RunProgram itself, on a script it must refuse: status 3 at once, the
// program never started, and standard error names the script.
TEST_F(ScriptFile, RunProgramRefusesAtOnceNamingTheScript) {
  // The length 23 counts 21 characters, the NUL and the newline; without it the string would end
  // at the NUL.
  const std::string nul = Write("nul.txt", std::string("before poll 1 key esc\0\n", 23));
  // 2^64, which would wrap to 0 in 64 bits.
  const std::string big = Write("big.txt", "before poll 18446744073709551616 key esc\n");
  for (const std::string& path : {dir_.string(), nul, big}) {
    // The environment belongs to the whole process, so the variable is removed right after the
    // run, before it can reach another test.
    ASSERT_EQ(::setenv("VGA_SCRIPT", path.c_str(), 1), 0);
    programRan = false;
    ::testing::internal::CaptureStderr();
    const int status = pc::RunProgram("script_test", MarksThatItRan);
    const std::string error = ::testing::internal::GetCapturedStderr();
    ::unsetenv("VGA_SCRIPT");
    EXPECT_EQ(status, 3) << path;
    EXPECT_FALSE(programRan) << path;
    // The path must follow the prefix directly, at the very start of standard error: nothing may
    // be printed before the refusal.
    EXPECT_EQ(error.find("headless: " + path + ": "), 0u) << error;
  }
}

}  // namespace
