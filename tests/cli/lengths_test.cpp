// Lengths as typed: a plain decimal with px, in, cm or mm, or a bare number in the option's
// own unit, converted at the picture's dpi; and the paper sizes by name.
#include "cli/lengths.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

TEST(ParseLength, UnitsConvertAtTheDpi) {
  struct Case {
    std::string text;
    LengthUnit bare;
    double dpi, pixels;
  };
  for (const Case& c :
       {Case{"20cm", LengthUnit::Pixels, 300, 20 / 2.54 * 300},
        Case{"8in", LengthUnit::Pixels, 100, 800}, Case{"150mm", LengthUnit::Pixels, 254, 1500},
        Case{"250px", LengthUnit::Inches, 100, 250}, Case{"2.5", LengthUnit::Inches, 100, 250},
        Case{"640", LengthUnit::Pixels, 300, 640},
        Case{"6.3CM", LengthUnit::Inches, 100, 6.3 / 2.54 * 100}}) {
    const auto length = ParseLength(c.text, c.bare);
    ASSERT_TRUE(length) << c.text;
    EXPECT_NEAR(LengthInPixels(*length, c.dpi), c.pixels, 1e-9) << c.text;
    EXPECT_NEAR(LengthInInches(*length, c.dpi), c.pixels / c.dpi, 1e-9) << c.text;
  }
}

TEST(ParseLength, AnythingButANumberAndAUnitIsRefused) {
  for (const char* text : {"", "cm", "20 cm", "20c", "20km", "-2in", "1e2mm", "2in3", "0x10px",
                           "20cmm", " 20cm", "in20", "20pt", ".mm"}) {
    EXPECT_FALSE(ParseLength(text, LengthUnit::Pixels)) << text;
  }
}

TEST(FindPaper, PortraitSizesInInchesByName) {
  const PaperSize* a4 = FindPaper("A4");
  ASSERT_NE(a4, nullptr);
  EXPECT_NEAR(a4->width * 72, 595.28, 0.01);
  EXPECT_NEAR(a4->height * 72, 841.89, 0.01);
  const PaperSize* letter = FindPaper("letter");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->width * 72, 612);
  EXPECT_EQ(letter->height * 72, 792);
  for (const char* name : {"a3", "a5", "legal", "tabloid"}) EXPECT_NE(FindPaper(name), nullptr);
  for (const char* name : {"", "a6", "a44", "letters"}) EXPECT_EQ(FindPaper(name), nullptr);
}

}  // namespace
}  // namespace dw
