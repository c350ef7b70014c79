// The frame loop's retrace pacing on a machine where composing and copying a
// frame take no time at all, so that the only time that passes is what the
// retrace waits let pass (and what a test adds for a slow frame).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "globbet/globbet.h"
#include "platform/machine.h"

namespace globbet {
namespace {

constexpr int64_t P = pc::kRetracePeriodNs;
constexpr int64_t L = pc::kRetraceLengthNs;

// A face whose clock moves only when a wait asks it to, or a test does.
class InstantBackend : public pc::Backend {
 public:
  void Attach(pc::Machine&) override {}  // it shows nothing and has no input of its own
  int64_t Now() override { return now; }
  double StartSecondsSinceMidnight() override { return 43200.0; }
  void Service() override {}
  void WaitUntil(int64_t time) override {
    if (time > now) now = time;
  }
  void WaitForInput(std::string_view what) override {
    throw std::runtime_error("no input for " + std::string(what));
  }
  void After(pc::Counter counter) override {
    if (counter == pc::Counter::kPut) putTimes.push_back(now);
  }
  void WriteOut(std::string_view) override {}
  void WriteError(std::string_view) override {}

  int64_t now = 0;
  std::vector<int64_t> putTimes;  // when each frame reached the screen
};

class RetracePacingTest : public ::testing::Test {
 protected:
  // A frame composed at once, or one whose composing lasts until `doneAt`,
  // then shown.
  bool Frame(int64_t doneAt = -1) {
    ComposeFrame(globbet);
    if (doneAt >= 0) {
      EXPECT_GE(doneAt, backend.now);
      backend.now = doneAt;
    }
    return ShowFrame(globbet);
  }

  InstantBackend backend;
  pc::MachineSession session{backend};
  Globbet globbet;
};

TEST_F(RetracePacingTest, FastFramesTakeOneRetraceEach) {
  StartBlobs(globbet);
  backend.now = 5 * P;  // a retrace has just begun
  backend.putTimes.clear();
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(Frame());
  // The first frame finds the retrace under way and goes on at once; each
  // later one waits for a retrace of its own.
  EXPECT_EQ(backend.putTimes, (std::vector<int64_t>{5 * P, 6 * P, 7 * P, 8 * P}));
  EXPECT_EQ(globbet.frameCount, 4);
}

TEST_F(RetracePacingTest, ASlowFrameGoesOnAtOnceWhenItFindsARetraceUnderWay) {
  StartBlobs(globbet);
  backend.now = P / 2;
  backend.putTimes.clear();
  ASSERT_FALSE(Frame());                // waits for the next retrace
  ASSERT_FALSE(Frame(4 * P + L / 2));   // ends inside the retrace at 4P
  ASSERT_FALSE(Frame(5 * P + P / 3));   // ends between retraces: waits for 6P
  ASSERT_FALSE(Frame(8 * P + L - 1));   // the last instant of a retrace
  ASSERT_FALSE(Frame());
  EXPECT_EQ(backend.putTimes, (std::vector<int64_t>{P, 4 * P + L / 2, 6 * P, 8 * P + L - 1, 9 * P}));
}

TEST_F(RetracePacingTest, AKeyEndsTheLoopAtTheFrameItFollows) {
  StartBlobs(globbet);
  backend.now = 2 * P;
  backend.putTimes.clear();
  session.machine().PressKey(0x39, false);  // space
  EXPECT_TRUE(Frame());
  // The frame was shown and counted, and the loop leaves without waiting
  // for the retrace to end.
  EXPECT_EQ(backend.putTimes, std::vector<int64_t>{2 * P});
  EXPECT_EQ(backend.now, 2 * P);
  EXPECT_EQ(globbet.frameCount, 1);
}

}  // namespace
}  // namespace globbet
