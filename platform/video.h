// The display: screen modes, pixels, lines and boxes, image blocks and the
// palette.  Coordinates are 16-bit signed, (0, 0) the top left.
#pragma once

#include <cstdint>
#include <span>

namespace pc {

enum class ScreenMode : int {
  kText = 0,           // 40 x 25 until the width is set to 80, then 80 x 25
  kMono640x200 = 2,    // 640 x 200, two colours
  kColour640x480 = 12, // 640 x 480, 16 colours
  kGraphics256 = 13,   // 320 x 200, 256 colours; text on 40 x 25 cells of 8 x 8
};

inline constexpr int kScreenWidth = 320;   // of the 256-colour mode
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

// Switch mode.  The graphics mode clears the screen to 0, homes the text
// cursor and loads the default palette; the CRTC goes back to its default.
void SetScreenMode(ScreenMode mode);
// Set the text width (40 or 80 columns) of the text mode.
void SetTextWidth(int columns);
ScreenMode CurrentScreenMode();

// A pixel: set to the colour's low 8 bits (ignored off the screen); read as
// 0..255, or -1 off the screen.  In a mode without pixels both do nothing.
void SetPixel(int x, int y, int colour);
int ReadPixel(int x, int y);

// Line from (x1, y1) to (x2, y2), ends included, clipped to the screen.
void DrawLine(int x1, int y1, int x2, int y2, int colour);
// The box the two corners span (either order), outline or filled, clipped.
void DrawBox(int x1, int y1, int x2, int y2, int colour);
void FillBox(int x1, int y1, int x2, int y2, int colour);

// Every pixel 0 (in a text mode: every cell blank), cursor to row 1, column 1.
void ClearScreen();

// An ImageBlock: word 0 = width x 8, word 1 = height, then the pixel rows,
// one byte a pixel.  `block` starts at the element the caller names.
// Capture a rectangle wholly on the screen ("Illegal function call" if not,
// or if the destination has no room for it).
void CaptureImageBlock(int x1, int y1, int x2, int y2, std::span<uint8_t> block);
// Draw in copy mode at (x, y), the size taken from the header at the call;
// "Illegal function call" when not wholly on the screen or when the block's
// bytes run past the source.  A block of width or height 0 draws nothing.
void DrawImageBlock(int x, int y, std::span<const uint8_t> block);

// The 64,000 bytes of the 256-colour mode's video memory, row after row
// (segment A000h).  Empty in any other mode.
std::span<uint8_t> VideoMemory();

// Set one palette entry (BIOS set-DAC-register): value = red + 256 x green +
// 65536 x blue, levels 0..63.  Shown at once.
void SetPaletteEntry(int index, int32_t value);

}  // namespace pc
