// The text services: printing, scrolling, prompts and their answers.
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/testing.h"

namespace {

TEST(Text, NumbersPrintWithSignOrBlankAndATrailingBlank) {
  EXPECT_EQ(pc::FormatInteger(5), " 5 ");
  EXPECT_EQ(pc::FormatInteger(-17), "-17 ");
  EXPECT_EQ(pc::FormatInteger(0), " 0 ");
  // The lowest 16-bit integer, whose magnitude has no positive 16-bit counterpart.
  EXPECT_EQ(pc::FormatInteger(-32768), "-32768 ");
  struct Case { float v; const char* text; };
  // A zero before the point is dropped and at most seven digits are kept: 1/3 gives .3333333.
  // 1234567 still fits in seven digits, while 1e7 would need eight and takes an exponent.
  const Case reals[] = {{70.0f, " 70 "},          {-2.5f, "-2.5 "},        {0.25f, " .25 "},
                        {123.4567f, " 123.4567 "}, {1.0f / 3, " .3333333 "}, {1e7f, " 1E+07 "},
                        {0.0001f, " .0001 "},     {1.5e-8f, " 1.5E-08 "},  {0.0f, " 0 "},
                        {3.14159f, " 3.14159 "},  {1234567.0f, " 1234567 "}};
  for (const Case& c : reals) EXPECT_EQ(pc::FormatReal(c.v), c.text) << c.v;
}

TEST(Text, GraphicsCharacterReplacesItsCell) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  // A colour other than 0 under the cell, so the check below shows that the glyph's unset bits are
  // painted 0 and not left alone.
  pc::FillBox(0, 0, 7, 7, 99);
  pc::SetTextColour(200);
  pc::PrintText("A");
  const auto& glyph = pc::Glyph('A');
  // Bit 0x80 of a glyph row is its leftmost pixel, 0x01 its rightmost.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pc::ReadPixel(x, y), (glyph[y] & (0x80 >> x)) ? 200 : 0) << x << "," << y;
  EXPECT_EQ(pc::CursorRow(), 2);  // the line end moved to the next row
  EXPECT_EQ(pc::CursorColumn(), 1);
  EXPECT_EQ(scope.machine().transcript, "A\n");
  pc::Locate(1, 40);
  // Without a line end: x fills column 40, y lands in row 2, column 1, and the cursor waits at
  // column 2.
  pc::PrintText("xy", false);  // wraps to the next row after column 40
  EXPECT_EQ(pc::CursorRow(), 2);
  EXPECT_EQ(pc::CursorColumn(), 2);
}

TEST(Text, LastRowScrollsUp) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetPixel(3, 8, 77);  // in text row 2
  pc::Locate(25, 1);
  // The line end has no row 26 to go to, so the screen moves up eight pixel rows and y 8 becomes y
  // 0.
  pc::PrintText("x");
  EXPECT_EQ(pc::CursorRow(), 25);
  EXPECT_EQ(pc::ReadPixel(3, 0), 77);  // moved up one text row
}

TEST(Text, PromptEchoAndEditing) {
  // The backspace takes back the x, so the keys 4, x, backspace, 2 leave 42.
  pc::HeadlessScope scope("before input 1 type \"4x\\b2\\r\"\n");
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(pc::InputInteger("How fast"), 42);
  EXPECT_EQ(pc::CursorRow(), 2);
  EXPECT_EQ(pc::CursorColumn(), 1);
  // Ten characters of prompt, with the added "? ", then the first two keys; the x stays in the
  // transcript although it was erased.
  EXPECT_EQ(scope.machine().transcript.substr(0, 12), "How fast? 4x");
}

TEST(Text, MalformedNumberRedoesFromStart) {
  pc::HeadlessScope scope(
      "before input 1 type \"abc\\r\"\n"
      "before input 2 type \"70000\\r\"\n"
      "before input 3 type \"  2.5\\r\"\n"
      "before input 4 type \"\\r\"\n");
  // One call uses up three answers: abc is no number, 70000 exceeds 16 bits, and 2.5 becomes 2.
  EXPECT_EQ(pc::InputInteger("number of spheres? ", false), 2);
  const std::string& t = scope.machine().transcript;
  // Compared before the next prompt, since t refers to the live transcript.
  EXPECT_EQ(t, "number of spheres? abc\nRedo from start\nnumber of spheres? 70000\nOverflow\n"
               "Redo from start\nnumber of spheres?   2.5\n");
  EXPECT_EQ(pc::InputInteger("again"), 0);  // an empty answer is 0
}

TEST(Text, TextAnswerIsTakenAsTyped) {
  pc::HeadlessScope scope("before input 1 type \" Yes, y \\r\"\n");
  // Blanks at both ends and the comma survive; only the Enter is left out.
  EXPECT_EQ(pc::InputLine("antialias? y/n  ", false), " Yes, y ");
}

TEST(Text, InputWithoutScriptedKeysFails) {
  pc::HeadlessScope scope;
  EXPECT_THROW(pc::InputLine("name"), pc::HeadlessFailure);
}

TEST(Text, EchoCanBeTurnedOff) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetTextEcho(false);
  pc::PrintText("hidden");
  pc::SetTextEcho(true);
  pc::PrintText("shown");
  // The line end of the hidden text is missing too.
  EXPECT_EQ(scope.machine().transcript, "shown\n");
}

}  // namespace
