// Drives the fixture program through scripts, as CI drives the real programs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/pc.h"

namespace {

namespace fs = std::filesystem;

struct FixtureRun {
  int status;
  std::string out;
};

FixtureRun RunFixture(const std::string& script, const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path scriptPath = dir / "script.txt";
  std::ofstream(scriptPath) << script;
  const std::string cmd = "cd '" + dir.string() + "' && VGA_SCRIPT='" + scriptPath.string() +
                          "' VGA_CAPTURE_DIR='" + dir.string() + "' '" + FIXTURE_PATH + "' 2>stderr.txt";
  FixtureRun r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path TempDir(const std::string& name) {
  return fs::temp_directory_path() / ("platform_headless_" + std::to_string(::getpid()) + "_" + name);
}

TEST(HeadlessFixture, KeysAnswersAndCaptures) {
  const fs::path dir = TempDir("main");
  const FixtureRun r = RunFixture(
      "# answers, keys and captures\n"
      "before input 1 type \"Ada\\r\"\n"
      "before input 2 type \"12\\r\"\n"
      "after put 3 capture frame3\n"
      "before poll 5 key b\n"
      "before poll 7 key esc\n"
      "before wait 1 key enter\n"
      "after wait 1 capture bye\n",
      dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Your name? Ada\nHow many? 12\nkey  98 \nbye Ada\ndone\n");
  const std::string idx = Slurp(dir / "frame3.idx");
  ASSERT_EQ(idx.size(), 64000u + 768u);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(idx[100 * 320 + x], 1);
  EXPECT_EQ(idx[100 * 320 + 12], 0);
  EXPECT_EQ(idx[2 * 320 + 160], 2);  // the third frame's dot
  EXPECT_EQ(static_cast<uint8_t>(idx[64000 + 3]), 63);  // DAC entry 1 red
  const std::string png = Slurp(dir / "frame3.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_TRUE(fs::exists(dir / "bye.png"));
  // Every run of the same script gives the same bytes.
  const fs::path again = TempDir("again");
  RunFixture(Slurp(dir / "script.txt"), again);
  EXPECT_EQ(Slurp(again / "frame3.idx"), idx);
  EXPECT_EQ(Slurp(again / "frame3.png"), png);
  fs::remove_all(dir);
  fs::remove_all(again);
}

TEST(HeadlessFixture, TextModeCaptureWritesTheGrid) {
  const fs::path dir = TempDir("text");
  const FixtureRun r = RunFixture(
      "before input 1 type \"Bo\\r\"\nbefore input 2 type \"1\\r\"\nbefore poll 1 key esc\n"
      "before wait 1 key enter\nafter input 2 capture prompt\n",
      dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Slurp(dir / "prompt.txt").substr(0, 26), "Your name? Bo\nHow many? 1\n");
  fs::remove_all(dir);
}

TEST(HeadlessFixture, HangGuardFailsInsteadOfWaiting) {
  const fs::path dir = TempDir("hang");
  // No key for the final wait: the run fails at once with status 3.
  FixtureRun r = RunFixture("before input 1 type \"x\\r\"\nbefore input 2 type \"1\\r\"\nbefore poll 2 key esc\n", dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(Slurp(dir / "stderr.txt").find("waits for a key press"), std::string::npos);
  // No Esc at all: the time limit ends the retrace-paced loop.
  r = RunFixture("limit 5\nbefore input 1 type \"x\\r\"\nbefore input 2 type \"1\\r\"\n", dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(Slurp(dir / "stderr.txt").find("limit"), std::string::npos);
  // A malformed script is refused before the program starts.
  r = RunFixture("before frobnicate 1 key esc\n", dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(Slurp(dir / "stderr.txt").find("script line 1"), std::string::npos);
  fs::remove_all(dir);
}

TEST(HeadlessFixture, ErrorStopShowsMessageWaitsAndExitsNonZero) {
  const fs::path dir = TempDir("error");
  const FixtureRun r = RunFixture(
      "before input 1 type \"fail\\r\"\nbefore input 2 type \"1\\r\"\nbefore poll 1 key esc\n"
      "before wait 1 key enter\nbefore wait 2 key enter\nafter wait 1 capture stop\n",
      dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("File not found\n\nHit any key to return to system"), std::string::npos);
  EXPECT_EQ(Slurp(dir / "stderr.txt"), "File not found\n");
  fs::remove_all(dir);
}

}  // namespace

namespace {

void StopsInTheGraphicsMode() {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetTextEcho(false);  // the stop's lines reach the terminal all the same
  pc::ToInt16(40000.0L);
}

TEST(ErrorStop, FromTheGraphicsModeRestoresTheStartUpTextMode) {
  const pc::HeadlessResult r = pc::RunHeadless(StopsInTheGraphicsMode, "before wait 1 key enter\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.transcript, "Overflow\n\nHit any key to return to system\n");
  EXPECT_EQ(r.errorOutput, "Overflow\n");
  EXPECT_TRUE(r.endedInText80);
  ASSERT_EQ(r.screen.size(), 64000u);
  // The message stands on the screen at the top left, in the graphics mode.
  int ink = 0;
  for (int i = 0; i < 320 * 8; ++i) ink += r.screen[i] != 0;
  EXPECT_GT(ink, 0);
}

}  // namespace
