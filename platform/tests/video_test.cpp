// The video services: modes, pixels, the DAC, the CRTC, drawing and arrays.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "platform/testing.h"

namespace {

int CountColour(const pc::Machine& m, uint8_t colour) {
  int n = 0;
  for (uint8_t p : m.video.pixels) n += p == colour;
  return n;
}

TEST(Video, GraphicsModeSwitchClearsHomesAndLoadsPalette) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  EXPECT_EQ(m.video.mode, pc::ScreenMode::kText);
  EXPECT_EQ(m.video.textColumns, 80);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetPixel(5, 5, 9);
  pc::Locate(3, 4);
  pc::OutPort(pc::kDacWriteIndexPort, 0);
  pc::OutPort(pc::kDacDataPort, 63);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  EXPECT_EQ(pc::ReadPixel(5, 5), 0);
  EXPECT_EQ(pc::CursorRow(), 1);
  EXPECT_EQ(pc::CursorColumn(), 1);
  EXPECT_EQ(m.dac.levels[0], 0);        // default palette again
  EXPECT_EQ(m.dac.levels[15 * 3], 63);  // entry 15 white
  EXPECT_EQ(pc::VideoMemory().size(), 64000u);
  // The text mode keeps 40 columns until the width is set to 80.
  pc::SetScreenMode(pc::ScreenMode::kText);
  EXPECT_EQ(m.video.textColumns, 40);
  EXPECT_TRUE(pc::VideoMemory().empty());
  pc::SetTextWidth(80);
  EXPECT_EQ(m.video.textColumns, 80);
}

TEST(Video, PixelsKeepLowEightBitsAndReadMinusOneOffScreen) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetPixel(0, 0, 0x1FF);
  EXPECT_EQ(pc::ReadPixel(0, 0), 0xFF);
  pc::SetPixel(-1, 0, 5);
  pc::SetPixel(320, 0, 5);
  pc::SetPixel(0, 200, 5);
  EXPECT_EQ(CountColour(scope.machine(), 5), 0);
  EXPECT_EQ(pc::ReadPixel(-1, 0), -1);
  EXPECT_EQ(pc::ReadPixel(319, 200), -1);
  EXPECT_EQ(pc::ReadPixel(319, 199), 0);
}

TEST(Video, DacAutoIncrementAndMasking) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  const auto& l = scope.machine().dac.levels;
  pc::OutPort(pc::kDacWriteIndexPort, 254);
  for (int v : {1, 2, 3, 0x44, 0x45, 0xFF, 7}) pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(v));
  EXPECT_EQ(l[254 * 3 + 0], 1);
  EXPECT_EQ(l[254 * 3 + 2], 3);
  EXPECT_EQ(l[255 * 3 + 0], 0x04);  // only the low six bits count
  EXPECT_EQ(l[255 * 3 + 1], 0x05);
  EXPECT_EQ(l[255 * 3 + 2], 0x3F);
  EXPECT_EQ(l[0], 7);  // the index wrapped from 255 to 0
  // A new index restarts at red.
  pc::OutPort(pc::kDacWriteIndexPort, 10);
  pc::OutPort(pc::kDacDataPort, 20);
  pc::OutPort(pc::kDacWriteIndexPort, 11);
  pc::OutPort(pc::kDacDataPort, 30);
  EXPECT_EQ(l[10 * 3], 20);
  EXPECT_EQ(l[11 * 3], 30);
  // The BIOS call: red + 256 green + 65536 blue.
  pc::SetPaletteEntry(200, 1 + 256 * 2 + 65536 * 63);
  EXPECT_EQ(l[600], 1);
  EXPECT_EQ(l[601], 2);
  EXPECT_EQ(l[602], 63);
}

TEST(Video, CrtcMaxScanLineShowsHundredRows) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::SetPixel(0, 99, 15);
  pc::DisplayImage image;
  pc::RenderDisplay(scope.machine(), image);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  pc::OutPort(pc::kCrtcIndexPort, pc::kCrtcMaxScanLine);
  pc::OutPort(pc::kCrtcDataPort, 3);
  pc::RenderDisplay(scope.machine(), image);
  EXPECT_EQ(image.height, 100);  // rows 0..99 fill the screen, four scan lines each
  EXPECT_EQ(image.pixels[99 * 320], 0xFFFFFFFFu);
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);  // until the next mode switch
  pc::RenderDisplay(scope.machine(), image);
  EXPECT_EQ(image.height, 200);
}

TEST(Video, LinesAndBoxesIncludeEndsAndClip) {
  pc::HeadlessScope scope;
  pc::Machine& m = scope.machine();
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::DrawLine(10, 10, 13, 10, 1);
  EXPECT_EQ(CountColour(m, 1), 4);
  pc::DrawLine(-50, 0, 400, 0, 2);  // clipped to the 320 columns
  EXPECT_EQ(CountColour(m, 2), 320);
  pc::DrawLine(0, 0, 0, 1000, 3);  // vertical, clipped at row 199
  EXPECT_EQ(CountColour(m, 3), 200);
  pc::DrawLine(100, 100, 103, 103, 4);  // a diagonal includes both ends
  EXPECT_EQ(CountColour(m, 4), 4);
  EXPECT_EQ(pc::ReadPixel(103, 103), 4);
  pc::DrawLine(-10, -10, -1, 500, 6);  // wholly off the screen
  EXPECT_EQ(CountColour(m, 6), 0);
  pc::FillBox(318, 198, 330, 210, 5);  // corners in either order, clipped
  EXPECT_EQ(CountColour(m, 5), 4);
  pc::FillBox(53, 52, 50, 50, 7);
  EXPECT_EQ(CountColour(m, 7), 12);
  pc::DrawBox(200, 20, 203, 23, 8);  // outline: 12 pixels of a 4 x 4 box
  EXPECT_EQ(CountColour(m, 8), 12);
  EXPECT_EQ(pc::ReadPixel(201, 21), 0);
}

TEST(Video, ImageBlockCaptureAndDraw) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) pc::SetPixel(x + 5, y + 7, 10 * y + x + 1);
  pc::DimArray<uint16_t> block(0, 9);
  pc::CaptureImageBlock(6, 9, 5, 7, block.BytesFrom(1));  // from element 1, corners either order
  EXPECT_EQ(block(0), 0);
  EXPECT_EQ(block(1), 16);  // width x 8
  EXPECT_EQ(block(2), 3);
  const auto bytes = block.BytesFrom(3);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[4], 21);
  pc::DrawImageBlock(318, 197, block.BytesFrom(1));  // wholly on the screen: drawn
  EXPECT_EQ(pc::ReadPixel(319, 199), 22);
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::DrawImageBlock(319, 0, block.BytesFrom(1)); }),
            "Illegal function call");
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::DrawImageBlock(-1, 0, block.BytesFrom(1)); }),
            "Illegal function call");
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::CaptureImageBlock(0, 0, 320, 5, block.BytesFrom(0)); }),
            "Illegal function call");
  // The size is read from the header at the call; a block that says it is
  // larger than its array is refused rather than read past the array.
  block(1) = 8 * 8;
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::DrawImageBlock(0, 0, block.BytesFrom(1)); }),
            "Illegal function call");
  block(1) = 0;  // a block of width 0 draws nothing
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::DrawImageBlock(0, 0, block.BytesFrom(1)); }), "");
}

TEST(Video, ClearScreenBlanksAndHomes) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::FillBox(0, 0, 319, 199, 9);
  pc::Locate(5, 5);
  pc::ClearScreen();
  EXPECT_EQ(CountColour(scope.machine(), 0), 64000);
  EXPECT_EQ(pc::CursorRow(), 1);
  EXPECT_EQ(pc::CursorColumn(), 1);
}

TEST(Arrays, ZeroFilledCheckedAndBounded) {
  pc::HeadlessScope scope;
  pc::DimArray<int16_t> a(-2, 2);
  EXPECT_EQ(a(-2), 0);
  a(2) = 5;
  a.Allocate(-2, 2);
  EXPECT_EQ(a(2), 0);  // allocated again: cleared
  EXPECT_EQ(pc::ErrorStopMessage([&] { a(3) = 1; }), "Subscript out of range");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::DimArray<int16_t> b(0, -1); }), "Subscript out of range");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::DimArray<uint8_t> b(0, 65535); }), "");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::DimArray<uint8_t> b(0, 65536); }), "Subscript out of range");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::DimArray<uint16_t> b(0, 32767); }), "");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::DimArray<uint16_t> b(0, 32768); }), "Subscript out of range");
  pc::DimArray2<int16_t> g(0, 2, 0, 1);
  g(1, 0) = 7;
  g(0, 1) = 9;
  EXPECT_EQ(g.Data()[1], 7);  // the first index varies fastest
  EXPECT_EQ(g.Data()[3], 9);
  EXPECT_EQ(pc::ErrorStopMessage([&] { g(3, 0); }), "Subscript out of range");
}

}  // namespace
