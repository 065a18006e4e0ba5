// The graphics screen as a sixel image: one DCS string that a sixel terminal draws at the
// cursor, with exactly the 16 colours of the palette and every dot of the framebuffer a square
// of scale x scale pixels in its own colour. A part of the screen (a range of rows) can be sent
// alone, to be drawn over the rows that changed.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

// A framebuffer of colour indices (width x height, row after row), each dot drawn as scale x
// scale pixels, from pixel row firstRow of that scaled image for rowCount pixel rows (a part
// may start in the middle of a dot, where a terminal cell starts). The image starts with the
// terminal's sixel introducer and ends with its string terminator; it defines the 16 colour
// registers itself, fills each band of six pixel rows with the colour that covers most of it,
// then draws the other colours over it, each with repeats run-length encoded.
std::string EncodeSixelImage(const uint8_t* pixels, int width, int height, int scale, int firstRow,
                             int rowCount);

}  // namespace dw
