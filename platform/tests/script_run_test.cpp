// The end-to-end harness itself, driving small shell programs in place of a
// real executable: what it hands the program, what it hands back, and that
// a run that does not end is stopped.
#include "platform/tests/support/script_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs small shell programs through RunScript and checks the Run that comes back: exit status, the
// two streams, the capture files and the timeout flag. Each test writes its program into a
// temporary folder that SetUp makes and TearDown removes. Program writes the same two file names
// on every call, so a test has one program at a time.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; tests within one process
    // reuse the name, so TearDown has to empty it.
    folder_ = fs::temp_directory_path() / ("script_run_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // An executable shell program with `body`, beside a data file.
  fs::path Program(const std::string& body) {
    const fs::path program = folder_ / "program.sh";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program is started.
    std::ofstream(program) << "#!/bin/sh\n" << body;
    fs::permissions(program, fs::perms::owner_all);
    std::ofstream(folder_ / "data.txt") << "data";
    return program;
  }

  fs::path folder_;
};

TEST_F(ScriptRunTest, HandsTheScriptOverAndCollectsStatusStreamsAndCaptures) {
  // The doubled backslashes leave the octal escapes to the shell's printf, which writes the bytes
  // 1, 0, 2: the zero in the middle shows that captures are read as binary.
  const fs::path program = Program(
      "cat \"$VGA_SCRIPT\"\n"
      "cat data.txt >&2\n"
      "printf 'grid' > \"$VGA_CAPTURE_DIR/f1.txt\"\n"
      "printf '\\001\\000\\002' > \"$VGA_CAPTURE_DIR/f1.idx\"\n"
      "printf 'png' > \"$VGA_CAPTURE_DIR/f1.png\"\n"
      "echo \"$VGA_CAPTURE_DIR\" > \"$VGA_CAPTURE_DIR/where\"\n"
      "exit 7\n");
  const script_run::Run run = script_run::RunScript(program, "before poll 1 key esc\n");
  EXPECT_EQ(run.status, 7);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.out, "before poll 1 key esc\n");
  EXPECT_EQ(run.err, "data");  // run beside its data file
  EXPECT_EQ(run.Txt("f1"), "grid");
  EXPECT_EQ(run.Idx("f1"), (std::vector<uint8_t>{1, 0, 2}));
  EXPECT_TRUE(run.HasPng("f1"));
  EXPECT_EQ(run.Png("f1"), (std::vector<uint8_t>{'p', 'n', 'g'}));
  EXPECT_FALSE(run.HasIdx("f2"));
  EXPECT_TRUE(run.Idx("f2").empty());
  // Nothing of the run is left behind.
  ASSERT_EQ(run.files.count("where"), 1u);
  // echo ended the path with a newline, which is cut off here. The parent is checked, so the
  // folder around the captures must be gone too.
  const fs::path captures = run.files.at("where").substr(0, run.files.at("where").size() - 1);
  EXPECT_FALSE(fs::exists(captures.parent_path())) << captures;
}

TEST_F(ScriptRunTest, EveryRunHasAFolderOfItsOwn) {
  const fs::path program = Program(
      "ls \"$VGA_CAPTURE_DIR\"\n"
      "touch \"$VGA_CAPTURE_DIR/mark\"\n"
      "pwd\n");
  // In an empty capture folder ls prints nothing, leaving pwd's line alone in the output.
  const script_run::Run first = script_run::RunScript(program, "");
  const script_run::Run second = script_run::RunScript(program, "");
  EXPECT_EQ(first.out, folder_.string() + "\n");
  EXPECT_EQ(second.out, folder_.string() + "\n");  // no mark of the first run
  script_run::Options options;
  options.emptyWorkDir = true;
  const script_run::Run elsewhere = script_run::RunScript(program, "", options);
  EXPECT_NE(elsewhere.out, folder_.string() + "\n");
  EXPECT_FALSE(fs::exists(fs::path(elsewhere.out.substr(0, elsewhere.out.size() - 1)) / "data.txt"));
}

TEST_F(ScriptRunTest, ErrorsCanJoinTheOutputInTheOrderWritten) {
  const fs::path program = Program("echo one\necho two >&2\necho three\n");
  script_run::Options options;
  options.errIntoOut = true;
  const script_run::Run run = script_run::RunScript(program, "", options);
  EXPECT_EQ(run.out, "one\ntwo\nthree\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ScriptRunTest, ARunThatDoesNotEndIsKilledAndFails) {
  // With exec the sleep takes the shell's place, so no child process outlives the kill.
  const fs::path program = Program("exec sleep 60\n");
  script_run::Options options;
  options.timeout = std::chrono::seconds(1);
  script_run::Run run;
  // RunScript reports the timeout as a test failure itself; the macro expects exactly that one and
  // keeps it from failing this test.
  EXPECT_NONFATAL_FAILURE(run = script_run::RunScript(program, "", options), "still ran after 1 s");
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.status, -1);
}

}  // namespace
