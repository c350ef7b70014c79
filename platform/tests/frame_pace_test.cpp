// The rule of the window's pace, on a headless machine with times given by
// hand: which keyboard reads mark a frame of a free loop, and how long such
// a read is held.
#include "platform/backends/sdl/frame_pace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/pc.h"
#include "platform/testing.h"

namespace {

constexpr int64_t kPeriod = pc::kRetracePeriodNs;
constexpr int64_t kMs = 1000000;

class FramePaceTest : public ::testing::Test {
 protected:
  FramePaceTest() : scope_("before wait 1 key a\nbefore input 1 type \"7\\r\"\n") {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  }
  // How long a read at `now` is held.
  int64_t Held(int64_t now) { return pace_.HoldUntil(scope_.machine(), now) - now; }
  // A first frame at time 0: the count of frames starts there.
  void FirstFrame() {
    pc::SetPixel(0, 0, 1);
    ASSERT_EQ(Held(0), 0);
  }

  pc::HeadlessScope scope_;
  pc::FramePace pace_;
};

TEST_F(FramePaceTest, OnlyTheFirstReadAfterAChangeIsHeld) {
  FirstFrame();
  pc::SetPixel(1, 1, 2);
  EXPECT_EQ(Held(1 * kMs), kPeriod - 1 * kMs);  // a change, then a read
  EXPECT_EQ(Held(kPeriod + kMs), 0);           // a second read: no change since
  EXPECT_EQ(Held(kPeriod + 2 * kMs), 0);       // nor a third
  pc::SetPixel(1, 1, 2);                       // the same pixel again still counts
  EXPECT_EQ(Held(kPeriod + 3 * kMs), kPeriod - 3 * kMs);
}

TEST_F(FramePaceTest, EveryWayOfChangingTheScreenCounts) {
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"video memory written directly", [] { pc::VideoMemory()[1234] ^= 0xFF; }},
      {"SetPixel", [] { pc::SetPixel(5, 5, 9); }},
      {"DrawLine", [] { pc::DrawLine(0, 0, 10, 10, 3); }},
      {"FillBox", [] { pc::FillBox(0, 0, 3, 3, 3); }},
      {"DrawBox", [] { pc::DrawBox(0, 0, 3, 3, 3); }},
      {"ClearScreen", [] { pc::ClearScreen(); }},
      {"PrintText", [] { pc::PrintText("x", false); }},
      {"DrawImageBlock",
       [] {
         const uint8_t block[5] = {8, 0, 1, 0, 7};
         pc::DrawImageBlock(10, 10, block);
       }},
      {"DAC port 3C9h", [] { pc::OutPort(pc::kDacDataPort, 12); }},
      {"SetPaletteEntry", [] { pc::SetPaletteEntry(3, 0x3F); }},
      {"CRTC register 9", [] {
         pc::OutPort(pc::kCrtcIndexPort, pc::kCrtcMaxScanLine);
         pc::OutPort(pc::kCrtcDataPort, 3);
       }},
  };
  FirstFrame();
  int64_t frame = 0;
  for (const auto& [what, change] : changes) {
    frame += kPeriod;
    change();
    EXPECT_EQ(Held(frame - kMs), kMs) << what;
    EXPECT_EQ(Held(frame), 0) << what << ": read again";
  }
}

TEST_F(FramePaceTest, AWaitSinceTheLastReadIsNoFreeLoop) {
  const std::pair<const char*, std::function<void()>> waits[] = {
      {"retrace set", [] { pc::WaitRetraceSet(); }},
      {"retrace clear", [] { pc::WaitRetraceClear(); }},
      {"a read of the retrace bit", [] { pc::InPort(pc::kInputStatusPort); }},
      {"the clock", [] { pc::WaitWhileClockWithin(pc::Timer(), 0.0L); }},
      {"a key", [] {
         pc::WaitForKey();
         pc::InKey();
       }},
      {"a typed line", [] { pc::InputInteger("n"); }},
  };
  int64_t start = 0;
  for (const auto& [what, wait] : waits) {
    start += 100 * kPeriod;
    pc::SetPixel(2, 2, 4);
    ASSERT_EQ(Held(start), 0) << what;  // long after the last frame
    pc::SetPixel(2, 2, 4);
    wait();
    EXPECT_EQ(Held(start + kMs), 0) << what;
    // Not a frame: a free one after it is held from the last frame.
    pc::SetPixel(2, 2, 4);
    EXPECT_EQ(Held(start + 2 * kMs), kPeriod - 2 * kMs) << what << ", then a free frame";
  }
}

TEST_F(FramePaceTest, FramesKeepTheirDueTimesAndASlowOneStartsAfresh) {
  FirstFrame();
  pc::SetPixel(1, 1, 1);
  EXPECT_EQ(Held(kMs), kPeriod - kMs);
  // The sleep ended half a millisecond late: the next frame is still due a
  // period after the last one was.
  pc::SetPixel(1, 1, 1);
  EXPECT_EQ(Held(kPeriod + kMs / 2), kPeriod - kMs / 2);
  // A frame that took longer than a period goes on at once, and no burst
  // follows to make up for it.
  pc::SetPixel(1, 1, 1);
  EXPECT_EQ(Held(5 * kPeriod), 0);
  pc::SetPixel(1, 1, 1);
  EXPECT_EQ(Held(5 * kPeriod + kMs), kPeriod - kMs);
}

TEST_F(FramePaceTest, NoChangeIsNotHeld) {
  FirstFrame();
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Held(i * kMs), 0) << i;
  // Reading the screen back changes nothing.
  pc::ReadPixel(0, 0);
  EXPECT_EQ(Held(6 * kMs), 0);
}

}  // namespace
