// Writing on the 80 x 25 text screen: characters and colours go straight into the cells of
// video memory at an explicit (column, row), 1-based, without a cursor. A text that passes
// column 80 goes on at column 1 of the next row; cells past the last one are not written.
// Also frames in five border styles, panels, and the display detection made at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/video/video_memory.h"

namespace dw {

inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint16_t kMonochromeSegment = 0xB000;

// What start-up found out about the display; fixed for the run.
struct TextScreenState {
  uint16_t VideoSegment = kColourSegment;  // 0xB000 on a monochrome display
  uint8_t RetraceSync = 0;                 // 1 only on a display that shows snow (none here)
  uint8_t DisplayClass = 4;                // 0 monochrome, 1 CGA, 2 EGA, 3 MCGA, 4 VGA
  uint8_t StartMode = 3;                   // video mode found at start-up
};

inline uint8_t MakeAttribute(uint8_t fg, uint8_t bg) {
  return static_cast<uint8_t>((bg << 4) | fg);
}

void PutString(VideoMemory& video, uint8_t col, uint8_t row, uint8_t attr, std::string_view text);
// Stores only the characters; the cells keep their attributes.
void PutCharsOnly(VideoMemory& video, uint8_t col, uint8_t row, std::string_view text);
void WriteColoured(VideoMemory& video, uint8_t col, uint8_t row, uint8_t fg, uint8_t bg,
                   std::string_view text);
// Writes text on row starting at column 40 - (length div 2).
void WriteCentred(VideoMemory& video, uint8_t row, uint8_t fg, uint8_t bg, std::string_view text);
// Writes text centred between col1 and col2; a text at least as wide starts at col1, uncut.
void WriteCentredInSpan(VideoMemory& video, uint8_t col1, uint8_t col2, uint8_t row, uint8_t fg,
                        uint8_t bg, std::string_view text);
// count copies of ch; a count outside 1..80 gives one.
std::string CharRun(int count, char ch);
// Spaces in (fg, bg) over the rectangle; col2 is kept to 80.
void BlankArea(VideoMemory& video, int16_t col1, int16_t row1, int16_t col2, int16_t row2,
               int16_t fg, int16_t bg);
// The border of the rectangle in style 0 (spaces), 1 (single), 2 (double), 3 (single lines,
// double sides), 4 (double lines, single sides), or any other value's low byte throughout.
void DrawFrame(VideoMemory& video, int16_t col1, int16_t row1, int16_t col2, int16_t row2,
               int16_t fg, int16_t bg, int16_t style);
// DrawFrame, then the interior blanked in the same colours.
void DrawPanel(VideoMemory& video, int16_t col1, int16_t row1, int16_t col2, int16_t row2,
               int16_t fg, int16_t bg, int16_t style);

uint8_t DetectDisplayClass(const VideoMemory& video, TextScreenState& state);
void InitScreenWriter(const VideoMemory& video, TextScreenState& state);

}  // namespace dw
