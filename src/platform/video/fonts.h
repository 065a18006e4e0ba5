// The two code page 437 bitmap fonts of the machine, converted from the system's console fonts
// when the program is built: 8 x 8 for graphics text, 8 x 16 for the text screen. Glyph c starts
// at byte c * height; each byte is one row, the leftmost pixel in bit 7.
#pragma once

namespace dw {

extern const unsigned char kFont8x8[256 * 8];
extern const unsigned char kFont8x16[256 * 16];

}  // namespace dw
