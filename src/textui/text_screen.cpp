// Text-screen cell writes, frames and panels, and the display detection.
#include "textui/text_screen.h"

#include "platform/program_string.h"

namespace dw {
namespace {

// Byte offset of cell (col, row) from the 16-bit arithmetic of the cell address.
unsigned WrappedCellOffset(uint8_t col, uint8_t row) {
  // The cast keeps only the low 16 bits of the address arithmetic, so an offset beyond 65535 wraps
  // round to the start of the buffer instead of growing.
  return static_cast<uint16_t>(CellOffset(col, row));
}

struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Style 0 gives a frame of blanks, and 1..4 give the four fixed line sets. Any other style draws
// all six places with its own low byte as the character.
FrameChars FrameStyleChars(int16_t style) {
  switch (style) {
    case 0:
      return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1:
      return {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
    case 2:
      return {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
    case 3:
      return {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'};
    case 4:
      return {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'};
    default: {
      const char c = static_cast<char>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

}  // namespace

// Cells are character/attribute byte pairs, two bytes per column. Writing stops before a pair
// whose attribute byte would fall past the end of the cells, so a text running off the buffer is
// cut there.
void PutString(VideoMemory& video, uint8_t col, uint8_t row, uint8_t attr, std::string_view text) {
  CutToStringLength(text);
  unsigned offset = WrappedCellOffset(col, row);
  for (char c : text) {
    if (offset + 1 >= video.cells.size()) break;
    video.cells[offset] = static_cast<uint8_t>(c);
    video.cells[offset + 1] = attr;
    offset += 2;
  }
  // The generation count goes up once per call, also when the text is empty or nothing fitted.
  ++video.generation;
}

// Only the character bytes are written, so every cell keeps its attribute. Here the check is on
// the character byte alone, since the attribute byte is not touched.
void PutCharsOnly(VideoMemory& video, uint8_t col, uint8_t row, std::string_view text) {
  CutToStringLength(text);
  unsigned offset = WrappedCellOffset(col, row);
  for (char c : text) {
    if (offset >= video.cells.size()) break;
    video.cells[offset] = static_cast<uint8_t>(c);
    offset += 2;
  }
  ++video.generation;
}

void WriteColoured(VideoMemory& video, uint8_t col, uint8_t row, uint8_t fg, uint8_t bg,
                   std::string_view text) {
  PutString(video, col, row, MakeAttribute(fg, bg), text);
}

void WriteCentred(VideoMemory& video, uint8_t row, uint8_t fg, uint8_t bg, std::string_view text) {
  CutToStringLength(text);
  // Centring is about column 40: a text of 10 characters starts at column 40 - 5 = 35 and ends at
  // 44.
  int col = 40 - static_cast<int>(text.size() / 2);
  if (col < 1) col = 1;  // a text too long to centre starts at the left edge
  WriteColoured(video, static_cast<uint8_t>(col), row, fg, bg, text);
}

void WriteCentredInSpan(VideoMemory& video, uint8_t col1, uint8_t col2, uint8_t row, uint8_t fg,
                        uint8_t bg, std::string_view text) {
  CutToStringLength(text);
  const int width = col2 - col1 + 1;
  const int length = static_cast<int>(text.size());
  // Example: the span 1..80 is 80 wide, and a text of 11 characters starts at 1 + (80 - 11) / 2 =
  // 35. A text as wide as the span or wider starts at col1 and is not cut to it.
  const int start = length >= width ? col1 : col1 + (width - length) / 2;
  WriteColoured(video, static_cast<uint8_t>(start), row, fg, bg, text);
}

std::string CharRun(int count, char ch) {
  // A count below 1 or above 80 gives a single character, never an empty text.
  if (count < 1 || count > kTextColumns) count = 1;
  return std::string(static_cast<size_t>(count), ch);
}

void BlankArea(VideoMemory& video, int16_t col1, int16_t row1, int16_t col2, int16_t row2,
               int16_t fg, int16_t bg) {
  // Only the right edge is clipped to the screen, and the width of the run comes from the clipped
  // col2.
  if (col2 > kTextColumns) col2 = kTextColumns;
  const uint8_t attr = MakeAttribute(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
  const std::string spaces = CharRun(col2 - col1 + 1, ' ');
  for (int row = row1; row <= row2; ++row) {
    PutString(video, static_cast<uint8_t>(col1), static_cast<uint8_t>(row), attr, spaces);
  }
}

void DrawFrame(VideoMemory& video, int16_t col1, int16_t row1, int16_t col2, int16_t row2,
               int16_t fg, int16_t bg, int16_t style) {
  const FrameChars f = FrameStyleChars(style);
  const uint8_t attr = MakeAttribute(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
  auto put = [&](int col, int row, std::string_view text) {
    PutString(video, static_cast<uint8_t>(col), static_cast<uint8_t>(row), attr, text);
  };
  // The horizontal run fills the columns between the two corners, both on the top row and on the
  // bottom row.
  const std::string edge = CharRun(col2 - col1 - 1, f.horizontal);
  put(col1, row1, std::string_view(&f.topLeft, 1));
  put(col1 + 1, row1, edge);
  put(col2, row1, std::string_view(&f.topRight, 1));
  for (int row = row1 + 1; row <= row2 - 1; ++row) {
    put(col1, row, std::string_view(&f.vertical, 1));
    put(col2, row, std::string_view(&f.vertical, 1));
  }
  put(col1, row2, std::string_view(&f.bottomLeft, 1));
  put(col1 + 1, row2, edge);
  put(col2, row2, std::string_view(&f.bottomRight, 1));
}

void DrawPanel(VideoMemory& video, int16_t col1, int16_t row1, int16_t col2, int16_t row2,
               int16_t fg, int16_t bg, int16_t style) {
  // The frame is drawn first, then only the cells inside it are blanked, so the frame stays
  // untouched.
  DrawFrame(video, col1, row1, col2, row2, fg, bg, style);
  BlankArea(video, static_cast<int16_t>(col1 + 1), static_cast<int16_t>(row1 + 1),
            static_cast<int16_t>(col2 - 1), static_cast<int16_t>(row2 - 1), fg, bg);
}

uint8_t DetectDisplayClass(const VideoMemory& video, TextScreenState& state) {
  state.StartMode = static_cast<uint8_t>(video.mode);
  // Every display the machine presents answers the VGA's state-buffer query.
  state.DisplayClass = 4;
  return state.DisplayClass;
}

void InitScreenWriter(const VideoMemory& video, TextScreenState& state) {
  const uint8_t displayClass = DetectDisplayClass(video, state);
  // Mode 7 selects the monochrome segment and every other mode the colour one. Retrace syncing is
  // switched on only for display class 1.
  state.VideoSegment = state.StartMode == 7 ? kMonochromeSegment : kColourSegment;
  state.RetraceSync = displayClass == 1 ? 1 : 0;
}

}  // namespace dw
