// The real executable, run headless on a script: its exit status, what it
// prints and the frames it shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

ProgramRun RunMotefall(const fs::path& dir, const std::string& script) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  const std::string command = "cd '" + dir.string() + "' && VGA_SCRIPT=script.txt VGA_CAPTURE_DIR=. '" +
                              MOTEFALL_EXECUTABLE + "' > out.txt 2> err.txt";
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(dir / "out.txt");
  run.err = ReadFile(dir / "err.txt");
  return run;
}

// A capture's 64,000 pixels and 768 DAC levels.
std::vector<uint8_t> Capture(const fs::path& dir, const std::string& name) {
  const std::string bytes = ReadFile(dir / (name + ".idx"));
  EXPECT_EQ(bytes.size(), 64000u + 768u) << name;
  EXPECT_TRUE(fs::exists(dir / (name + ".png"))) << name;
  return {bytes.begin(), bytes.end()};
}

int LitPixels(const std::vector<uint8_t>& frame, int firstRow, int lastRow) {
  int lit = 0;
  for (int i = 320 * firstRow; i < 320 * (lastRow + 1); ++i) lit += frame[i] != 0;
  return lit;
}

TEST(MotefallEndToEnd, FountainTurntableAndRateReport) {
  // Space read in frame 61 makes frames 62 on the turntable (turntable frame
  // k is frame 61 + k); space read in frame 372 lets the cloud fly on.
  const fs::path dir = fs::absolute("end_to_end_fountain");
  const ProgramRun run = RunMotefall(dir,
                              "limit 120\n"
                              "after put 1 capture first\n"
                              "after put 60 capture flight60\n"
                              "before poll 61 key space\n"
                              "after put 191 capture turn130\n"
                              "after put 192 capture turn131\n"
                              "after put 371 capture turn310\n"
                              "before poll 372 key space\n"
                              "after put 380 capture flight380\n"
                              "after put 381 capture flight381\n"
                              "before poll 400 key esc\n"
                              "before wait 1 capture rate\n"
                              "before wait 1 key enter\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, " 71 \n");  // 400 frames at the 70 Hz refresh

  const auto first = Capture(dir, "first");
  EXPECT_EQ(LitPixels(first, 0, 99), 0);
  EXPECT_EQ(LitPixels(first, 199, 199), 0);
  EXPECT_EQ(first[320 * 150], 252);  // the floor
  EXPECT_EQ(first[64000 + 3 * 240 + 1], 59);
  // The cloud has risen by frame 60, and sparks and points lie on the floor.
  EXPECT_GT(LitPixels(Capture(dir, "flight60"), 0, 99), 100);

  // The frozen cloud turns 2 degrees a frame: after 180 frames the same view
  // comes back exactly (the sparks have all faded by then).
  const auto turn130 = Capture(dir, "turn130");
  EXPECT_EQ(turn130, Capture(dir, "turn310"));
  EXPECT_NE(turn130, Capture(dir, "turn131"));
  // Flying on: the points move again.
  const auto flight380 = Capture(dir, "flight380");
  EXPECT_NE(flight380, Capture(dir, "flight381"));
  EXPECT_NE(flight380, turn130);

  // The rate is drawn in colour 220 over the last frame.
  const auto rate = Capture(dir, "rate");
  int textPixels = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) textPixels += rate[320 * y + x] == 220;
  EXPECT_GT(textPixels, 10);
}

TEST(MotefallEndToEnd, EscInTheFirstFrameAndAMissingClosingKey) {
  const ProgramRun quick = RunMotefall(fs::absolute("end_to_end_quick"), "before poll 1 key esc\nbefore wait 1 key space\n");
  EXPECT_EQ(quick.status, 0) << quick.err;
  EXPECT_EQ(quick.out, " 18 \n");  // less than one clock step counts one step
  // Without the key the closing wait asks for, the headless run says so.
  const ProgramRun stuck = RunMotefall(fs::absolute("end_to_end_stuck"), "before poll 3 key esc\n");
  EXPECT_EQ(stuck.status, 3);
}

}  // namespace
