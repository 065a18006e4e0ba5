// Text-screen cell writes: plain text, coloured text and centred text.
#include "textui/text_screen.h"

namespace dw {

void PutString(VideoMemory& video, uint8_t col, uint8_t row, uint8_t attr, std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  unsigned offset = static_cast<uint16_t>((row - 1) * 160 + (col - 1) * 2);
  for (char c : text) {
    if (offset + 1 >= video.cells.size()) break;
    video.cells[offset] = static_cast<uint8_t>(c);
    video.cells[offset + 1] = attr;
    offset += 2;
  }
  ++video.generation;
}

void WriteColoured(VideoMemory& video, uint8_t col, uint8_t row, uint8_t fg, uint8_t bg,
                   std::string_view text) {
  PutString(video, col, row, MakeAttribute(fg, bg), text);
}

void WriteCentred(VideoMemory& video, uint8_t row, uint8_t fg, uint8_t bg, std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  int col = 40 - static_cast<int>(text.size() / 2);
  if (col < 1) col = 1;  // a text too long to centre starts at the left edge
  WriteColoured(video, static_cast<uint8_t>(col), row, fg, bg, text);
}

}  // namespace dw
