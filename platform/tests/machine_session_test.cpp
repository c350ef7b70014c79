// A machine session: its machine is current and receives its face's input
// while it lasts, and the machine current before comes back at its end.
#include <gtest/gtest.h>

#include "platform/backends/headless/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

TEST(MachineSession, NestsAndBringsBackThePreviousMachine) {
  pc::HeadlessBackend outerFace("before poll 1 key b\n", ".", false);
  pc::HeadlessBackend innerFace("before poll 1 key a\n", ".", false);
  ASSERT_EQ(pc::CurrentMachineOrNull(), nullptr);
  {
    pc::MachineSession outer(outerFace);
    ASSERT_EQ(pc::CurrentMachineOrNull(), &outer.machine());
    {
      pc::MachineSession inner(innerFace);
      ASSERT_EQ(pc::CurrentMachineOrNull(), &inner.machine());
      // Each face was attached to its own machine: the inner script's key
      // reaches the inner machine only.
      EXPECT_EQ(pc::InKey(), "a");
      EXPECT_TRUE(outer.machine().keyboard.buffer.empty());
    }
    ASSERT_EQ(pc::CurrentMachineOrNull(), &outer.machine());
    EXPECT_EQ(pc::InKey(), "b");
  }
  EXPECT_EQ(pc::CurrentMachineOrNull(), nullptr);
}

}  // namespace
