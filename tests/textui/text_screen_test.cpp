// Text-screen primitives: cell writes, centring, blanking, frames, display detection.
#include "textui/text_screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace dw {
namespace {

// Every test gets its own video memory set to text mode. The helpers read it as rows of 160 bytes,
// with each cell a character byte followed by its attribute byte, and columns and rows counted
// from 1.
class TextScreen : public ::testing::Test {
 protected:
  TextScreen() { SetVideoMode(*video, VideoMode::Text); }
  // The characters of row from col over count cells.
  std::string Chars(int col, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>(video->cells[(row - 1) * 160 + (col - 1 + i) * 2]);
    return s;
  }
  // The attribute is the byte right after the cell's character.
  uint8_t Attr(int col, int row) const { return video->cells[(row - 1) * 160 + (col - 1) * 2 + 1]; }
  std::unique_ptr<VideoMemory> video = std::make_unique<VideoMemory>();
};

TEST_F(TextScreen, AttributesAndPlainWrites) {
  // The background goes in the high four bits and the foreground in the low four: 1 * 16 + 15 =
  // 0x1F.
  EXPECT_EQ(MakeAttribute(15, 1), 0x1F);
  EXPECT_EQ(MakeAttribute(0, 7), 0x70);
  // This snapshot checks that empty strings change nothing at all.
  const auto before = video->cells;
  PutString(*video, 5, 5, 0x1F, "");
  WriteCentred(*video, 5, 15, 1, "");
  EXPECT_EQ(video->cells, before);
  // A text passing column 80 goes on at column 1 of the next row.
  PutString(*video, 79, 3, 0x4E, "abcd");
  EXPECT_EQ(Chars(79, 3, 2), "ab");
  EXPECT_EQ(Chars(1, 4, 2), "cd");
  EXPECT_EQ(Attr(2, 4), 0x4E);
  // Only the characters are replaced. Column 80 keeps the 0x4E attribute that PutString left
  // there.
  PutCharsOnly(*video, 79, 3, "XY");
  EXPECT_EQ(Chars(79, 3, 2), "XY");
  EXPECT_EQ(Attr(80, 3), 0x4E);
  // Nothing is written past the last cell.
  PutString(*video, 79, 25, 0x07, "123456");
  EXPECT_EQ(Chars(79, 25, 2), "12");
}

TEST_F(TextScreen, Centring) {
  struct Case {
    int length, start;
  };
  // Lengths 31 and 30 both start at column 25, one character starts at 40, and a full row starts
  // at 1. The mode is set again for each case so the blank check before the start cell looks at a
  // fresh row.
  for (Case c : {Case{31, 25}, Case{30, 25}, Case{1, 40}, Case{80, 1}}) {
    SetVideoMode(*video, VideoMode::Text);
    WriteCentred(*video, 10, 15, 1, std::string(c.length, 'x'));
    EXPECT_EQ(Chars(c.start, 10, 1), "x") << c.length;
    if (c.start > 1) {
      EXPECT_EQ(Chars(c.start - 1, 10, 1), " ") << c.length;
    }
  }
  // Columns 10 to 30 span 21 cells, and the ten characters land on 15 to 24.
  WriteCentredInSpan(*video, 10, 30, 12, 15, 1, "0123456789");
  EXPECT_EQ(Chars(15, 12, 10), "0123456789");
  // A text longer than its span starts at the span's left column and runs past its right end.
  WriteCentredInSpan(*video, 10, 30, 13, 15, 1, std::string(25, 'y'));
  EXPECT_EQ(Chars(10, 13, 25), std::string(25, 'y'));
}

TEST_F(TextScreen, RunsAndBlanking) {
  // A count of 0 or 81 yields a single character, while 80 yields a full run.
  EXPECT_EQ(CharRun(0, '-'), "-");
  EXPECT_EQ(CharRun(81, '-'), "-");
  EXPECT_EQ(CharRun(80, '-'), std::string(80, '-'));
  PutString(*video, 1, 1, 0x70, std::string(80, '#'));
  PutString(*video, 1, 2, 0x70, std::string(80, '#'));
  // A right column past 80 stops at the end of row 1.
  BlankArea(*video, 1, 1, 120, 1, 15, 1);
  EXPECT_EQ(Chars(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Attr(80, 1), 0x1F);
  EXPECT_EQ(Chars(1, 2, 1), "#");         // nothing spilled onto the next row
  BlankArea(*video, 1, 3, 10, 2, 15, 1);  // row1 > row2: nothing
  BlankArea(*video, 5, 2, 4, 2, 15, 1);   // col2 = col1 - 1: still one cell
  // Only column 5 was blanked; columns 4 and 6 keep their '#'.
  EXPECT_EQ(Chars(4, 2, 3), "# #");
}

TEST_F(TextScreen, FramesInEveryStyle) {
  struct Case {
    int16_t style;
    std::string top, middle, bottom;
  };
  // Style 0 draws spaces. Styles 1 to 4 each have their own corner and edge characters. Other
  // values, such as 0xB1 and 5, use that value itself as the character for the whole border.
  const Case cases[] = {
      {0, "    ", "    ", "    "},
      {1, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
      {2, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
      {3, "\xD6\xC4\xC4\xB7", "\xBA  \xBA", "\xD3\xC4\xC4\xBD"},
      {4, "\xD5\xCD\xCD\xB8", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
      {0xB1, "\xB1\xB1\xB1\xB1", "\xB1  \xB1", "\xB1\xB1\xB1\xB1"},
      {5, "\x05\x05\x05\x05", "\x05  \x05", "\x05\x05\x05\x05"},
  };
  for (const Case& c : cases) {
    SetVideoMode(*video, VideoMode::Text);
    DrawPanel(*video, 10, 5, 13, 7, 14, 4, c.style);
    EXPECT_EQ(Chars(10, 5, 4), c.top) << c.style;
    EXPECT_EQ(Chars(10, 6, 4), c.middle) << c.style;
    EXPECT_EQ(Chars(10, 7, 4), c.bottom) << c.style;
    // The inside cell takes background 4 and foreground 14, which gives 0x4E.
    EXPECT_EQ(Attr(11, 6), 0x4E);
  }
  // Two columns wide: corners only; one column: one horizontal character beside the corner.
  SetVideoMode(*video, VideoMode::Text);
  DrawFrame(*video, 10, 5, 11, 6, 7, 0, 1);
  EXPECT_EQ(Chars(10, 5, 2), "\xDA\xBF");
  DrawFrame(*video, 20, 5, 20, 6, 7, 0, 1);
  EXPECT_EQ(Chars(20, 5, 2), "\xBF\xC4");
}

TEST_F(TextScreen, DisplayDetection) {
  TextScreenState state;
  // In text mode the colour segment is chosen. After the switch to monochrome text, the monochrome
  // segment is chosen instead.
  InitScreenWriter(*video, state);
  EXPECT_EQ(state.VideoSegment, kColourSegment);
  EXPECT_EQ(state.RetraceSync, 0);
  EXPECT_EQ(state.DisplayClass, 4);
  SetVideoMode(*video, VideoMode::MonochromeText);
  InitScreenWriter(*video, state);
  EXPECT_EQ(state.VideoSegment, kMonochromeSegment);
}

}  // namespace
}  // namespace dw
