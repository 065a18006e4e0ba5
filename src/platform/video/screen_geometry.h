// The sizes of the emulated display, kept in one place: the 80 x 25 text screen and where a cell
// lives in its memory, the 640 x 480 graphics screen, the 640 x 400 pixels the text screen is
// drawn in, and the mouse driver's 640 x 200 virtual units.
#pragma once

#include <cstddef>

namespace dw {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kCellBytes = 2;  // character, then attribute
inline constexpr int kTextRowBytes = kTextColumns * kCellBytes;
inline constexpr int kTextCellCount = kTextColumns * kTextRows;

// Byte offset of cell (col, row), both 1-based, in the text memory.
inline constexpr size_t CellOffset(int col, int row) {
  return static_cast<size_t>((row - 1) * kTextRowBytes + (col - 1) * kCellBytes);
}

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The text screen's glyphs are 8 x 16, so it fills 640 x 400 pixels.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kTextPixelWidth = kTextColumns * kGlyphWidth;
inline constexpr int kTextPixelHeight = kTextRows * kGlyphHeight;

// The mouse driver's pointer moves in virtual units, 8 to a text cell both ways.
inline constexpr int kMouseUnitsPerCell = 8;
inline constexpr int kMouseWidth = kTextColumns * kMouseUnitsPerCell;
inline constexpr int kMouseHeight = 200;

}  // namespace dw
