// Number texts: no blanks, rounding to the nearest value with a half going up.
#include "textui/number_text.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(NumberText, DecimalWithoutBlanks) {
  EXPECT_EQ(NumberText(125), "125");
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-40), "-40");
  EXPECT_EQ(NumberText(2147483647), "2147483647");
}

TEST(RealText, NearestValueWithTheGivenDecimals) {
  struct Case {
    double x;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {50.0, 0, "50"},      {99.6, 0, "100"},  {12.5, 0, "13"}, {0.0, 0, "0"},
      {3.14159, 2, "3.14"}, {2.005, 1, "2.0"}, {-1.5, 0, "-2"}, {100.0, 0, "100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.x, static_cast<uint8_t>(c.decimals)), c.text) << c.x;
  }
}

}  // namespace
}  // namespace dw
