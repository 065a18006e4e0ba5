// The text screen's characters as a terminal shows them: code page 437 as the matching Unicode
// characters where the terminal speaks UTF-8, as the nearest ASCII character where it does not;
// and the way back, from a typed Unicode character to its code page 437 byte.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

// Appends what the terminal is sent for character byte ch: its UTF-8 form, or one ASCII byte.
void AppendGlyph(std::string& out, uint8_t ch, bool utf8);

// The code page 437 byte of a typed character, or -1 when the code page has none. Control
// characters and the code page's pictures of them (1..31, 127) are not typed this way.
int Cp437FromUnicode(char32_t c);

}  // namespace dw
