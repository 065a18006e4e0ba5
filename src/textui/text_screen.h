// Writing on the 80 x 25 text screen: characters and colours go straight into the cells of
// video memory at an explicit (column, row), 1-based, without a cursor and without clipping.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video/video_memory.h"

namespace dw {

inline uint8_t MakeAttribute(uint8_t fg, uint8_t bg) {
  return static_cast<uint8_t>((bg << 4) | fg);
}

// Stores each character with attr in consecutive cells from (col, row); a text that passes
// column 80 goes on at column 1 of the next row. Cells past the last one are not written.
void PutString(VideoMemory& video, uint8_t col, uint8_t row, uint8_t attr, std::string_view text);
void WriteColoured(VideoMemory& video, uint8_t col, uint8_t row, uint8_t fg, uint8_t bg,
                   std::string_view text);
// Writes text on row starting at column 40 - (length div 2).
void WriteCentred(VideoMemory& video, uint8_t row, uint8_t fg, uint8_t bg, std::string_view text);

}  // namespace dw
