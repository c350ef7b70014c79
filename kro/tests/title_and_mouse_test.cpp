// The title's character colours and its key handling; the mouse routines.
#include <gtest/gtest.h>

#include <set>

#include "kro/kro.h"
#include "platform/testing.h"

namespace kro {
namespace {

// The colours drawn in the 8 x 8 cell at a text row and column (from 1).
std::set<int> CellColours(pc::Machine& m, int row, int column) {
  // A set ignores the shape of the glyph: a printed character leaves the background 0 and one
  // colour, a space leaves just 0.
  std::set<int> colours;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      colours.insert(m.video.pixels[static_cast<size_t>((row - 1) * 8 + y) * 320 + (column - 1) * 8 + x]);
  return colours;
}

// The colour function receives the character's number from 1, not its screen column. The text
// needs a free cell on both sides, since those are read too.
void ExpectLine(pc::Machine& m, int row, int column, std::string_view text, int (*colour)(int)) {
  for (int c = 1; c <= static_cast<int>(text.size()); ++c) {
    const std::set<int> drawn = CellColours(m, row, column + c - 1);
    if (text[c - 1] == ' ') {
      EXPECT_EQ(drawn, std::set<int>{0}) << "character " << c;
    } else {
      EXPECT_EQ(drawn, (std::set<int>{0, colour(c)})) << "character " << c << " of " << text;
    }
  }
  // Blank neighbours catch a line that starts a column early or prints a character too many.
  EXPECT_EQ(CellColours(m, row, column - 1), std::set<int>{0});
  EXPECT_EQ(CellColours(m, row, column + static_cast<int>(text.size())), std::set<int>{0});
}

TEST(TitleTest, CharactersRunThroughTheirGradients) {
  // The gradients fix these lengths: 13 colours up and 13 down for the credit, 10 and 10 for the
  // title.
  ASSERT_EQ(CREDIT_TEXT.size(), 26u);
  ASSERT_EQ(TITLE_TEXT.size(), 20u);
  pc::HeadlessScope scope("before wait 1 key enter\n");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  ShowTitle();
  pc::Machine& m = scope.machine();
  // Title: 20 + (c - 1) for the first ten, then back from 29 to 20.
  ExpectLine(m, 10, 10, TITLE_TEXT, [](int c) { return c <= 10 ? 19 + c : 40 - c; });
  // Credit: 51..63 for the first thirteen, then back from 63 to 51.
  ExpectLine(m, CREDIT_ROW, 7, CREDIT_TEXT, [](int c) { return c <= 13 ? 50 + c : 77 - c; });
  // The turning points are where an off-by-one would show: the brightest colour is used twice in a
  // row, 29 on characters 10 and 11 of the title.
  EXPECT_EQ(CellColours(m, 10, 10), (std::set<int>{0, 20}));   // "K"
  EXPECT_EQ(CellColours(m, 10, 19), (std::set<int>{0, 29}));   // tenth
  EXPECT_EQ(CellColours(m, 10, 20), (std::set<int>{0, 29}));   // eleventh
  EXPECT_EQ(CellColours(m, 10, 29), (std::set<int>{0, 20}));   // twentieth
  EXPECT_EQ(CellColours(m, CREDIT_ROW, 7), (std::set<int>{0, 51}));    // first
  EXPECT_EQ(CellColours(m, CREDIT_ROW, 19), (std::set<int>{0, 63}));   // thirteenth
  EXPECT_EQ(CellColours(m, CREDIT_ROW, 20), (std::set<int>{0, 63}));   // fourteenth
  EXPECT_EQ(CellColours(m, CREDIT_ROW, 32), (std::set<int>{0, 51}));   // last
  // The key that ended the wait is gone.
  EXPECT_TRUE(m.keyboard.buffer.empty());
  EXPECT_NE(CREDIT_ROW, TITLE_ROW);
  EXPECT_GT(CREDIT_ROW, TITLE_ROW);
}

TEST(TitleTest, AKeyPressedBeforeTheWaitIsThrownAway) {
  // The only key comes before the wait: the wait must not see it.
  pc::HeadlessScope scope("before poll 1 key space\n");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  // ShowTitle empties the buffer before it waits, so the space is gone. No other key is scripted,
  // and the headless machine throws instead of waiting forever.
  EXPECT_THROW(ShowTitle(), pc::HeadlessFailure);
}

class MouseTest : public ::testing::Test {
 protected:
  pc::HeadlessScope scope;
  Kro k;
};

TEST_F(MouseTest, ButtonFunctionsNeedExactlyTheirButtons) {
  struct Case {
    int buttons;
    int16_t left, right, both;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, 0, 0}, Case{2, 0, 1, 0}, Case{3, 0, 0, 1},
                        Case{4, 0, 0, 0}, Case{5, 0, 0, 0}, Case{6, 0, 0, 0}, Case{7, 0, 0, 0}}) {
    // The value is a bit mask, 1 for left and 2 for right. The functions compare the whole mask,
    // so 5, left plus a third button, counts as no left press.
    scope.machine().SetMouseButtons(c.buttons);
    EXPECT_EQ(MouseLeftButton(k), c.left) << c.buttons;
    EXPECT_EQ(MouseRightButton(k), c.right) << c.buttons;
    EXPECT_EQ(MouseBothButtons(k), c.both) << c.buttons;
    EXPECT_EQ(k.regsIn.ax, MOUSE_BUTTON_STATE);
    EXPECT_EQ(k.regsOut.bx, c.buttons);
  }
}

TEST_F(MouseTest, MotionXClearsBothCountsAndLeavesTheVerticalOneInRegsOut) {
  scope.machine().MoveMouse(12, -4);
  // One request fetches and clears both counts. The vertical -4 therefore survives only in
  // regsOut.dx, and the next call to MouseMotionY makes a new request and gets 0.
  EXPECT_EQ(MouseMotionX(k), 12);
  EXPECT_EQ(static_cast<int16_t>(k.regsOut.dx), -4);
  EXPECT_EQ(MouseMotionY(k), 0);
  scope.machine().MoveMouse(-3, 9);
  EXPECT_EQ(MouseMotionY(k), 9);
  EXPECT_EQ(static_cast<int16_t>(k.regsOut.cx), -3);
  EXPECT_EQ(MouseMotionX(k), 0);
}

TEST_F(MouseTest, OnlyAxOfTheInputImageIsWritten) {
  MouseReset(k);
  EXPECT_EQ(k.regsIn.ax, MOUSE_RESET);
  // All bits set is the mouse driver's answer that it is installed.
  EXPECT_EQ(k.regsOut.ax, 0xFFFF);
  MouseMotionY(k);
  EXPECT_EQ(k.regsIn.ax, MOUSE_MOTION);
  // These words start at 0 in a new Kro, so still finding 0 after two calls shows that neither
  // call touched them.
  for (uint16_t word : {k.regsIn.bx, k.regsIn.cx, k.regsIn.dx, k.regsIn.bp, k.regsIn.si, k.regsIn.di,
                        k.regsIn.flags})
    EXPECT_EQ(word, 0);
}

}  // namespace
}  // namespace kro
