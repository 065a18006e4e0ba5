// Code page 437 as the terminal shows it and as keys come back.
#include "platform/terminal/glyphs.h"

#include <gtest/gtest.h>

#include "platform/video/code_page.h"

namespace dw {
namespace {

TEST(Glyphs, AsciiStandInsAreOnePrintableCharacterEach) {
  for (int b = 0; b < 256; ++b) {
    std::string out;
    AppendGlyph(out, static_cast<uint8_t>(b), false);
    ASSERT_EQ(out.size(), 1u) << b;
    EXPECT_TRUE(out[0] >= 32 && out[0] < 127) << b;
    if (b >= 32 && b < 127) {
      EXPECT_EQ(out[0], b);
    }
  }
  struct Case {
    uint8_t ch;
    char ascii;
  };
  // Frames, blocks and shades, the menu's and the browser's arrows, letters without accents.
  for (Case c :
       {Case{0xC9, '+'}, Case{0xCD, '-'}, Case{0xBA, '|'}, Case{0xDA, '+'}, Case{0xC4, '-'},
        Case{0xB3, '|'}, Case{0xDB, '#'}, Case{0xB2, '#'}, Case{0xB0, '.'}, Case{0xDF, '#'},
        Case{0x10, '>'}, Case{0x11, '<'}, Case{0x1F, 'v'}, Case{0x1E, '^'}, Case{0x82, 'e'},
        Case{0x00, ' '}, Case{0xFF, ' '}}) {
    std::string out;
    AppendGlyph(out, c.ch, false);
    EXPECT_EQ(out, std::string(1, c.ascii)) << int{c.ch};
  }
}

TEST(Glyphs, TypedUnicodeComesBackAsItsCodePageByte) {
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(Cp437FromUnicode(kCodePage437[static_cast<size_t>(b)]), b) << b;
  }
  EXPECT_EQ(Cp437FromUnicode(U'a'), 'a');
  EXPECT_EQ(Cp437FromUnicode(U'\x263A'), -1);  // the picture of byte 1 is not a key
  EXPECT_EQ(Cp437FromUnicode(U'\x20AC'), -1);  // the euro sign is not in the code page
  EXPECT_EQ(Cp437FromUnicode(U'\n'), -1);
}

}  // namespace
}  // namespace dw
