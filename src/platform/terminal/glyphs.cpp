// Code page 437 to Unicode or ASCII for output, Unicode to code page 437 for typed keys.
#include "platform/terminal/glyphs.h"

#include <array>

#include "platform/video/code_page.h"

namespace dw {
namespace {

// The ASCII stand-ins: arrows as arrow heads, letters without their accents, box lines as
// + - |, blocks and dense shades as #, faint marks as dots.
constexpr char kAsciiLow[33] = " oo****.ooooodd*><|!PS-|^v><L-^v";
constexpr char kAsciiHigh[129] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--..!<>"
    ".##|++++++|+++++++++-++++++++-+++++++++++++#####"
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";

}  // namespace

void AppendGlyph(std::string& out, uint8_t ch, bool utf8) {
  if (utf8) {
    AppendUtf8(out, kCodePage437[ch]);
  } else if (ch < 32) {
    out.push_back(kAsciiLow[ch]);
  } else if (ch < 127) {
    out.push_back(static_cast<char>(ch));
  } else if (ch == 127) {
    out.push_back('^');
  } else {
    out.push_back(kAsciiHigh[ch - 128]);
  }
}

int Cp437FromUnicode(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<int>(c);
  if (c < 0x80) return -1;
  for (int b = 128; b < 256; ++b) {
    if (kCodePage437[b] == c) return b;
  }
  return -1;
}

}  // namespace dw
