// The graphics library: the title bar as the picture screen draws it, clipping to the viewport,
// the extent and colour of each drawing operation, text placement, and mode switching.
#include "platform/video/graphics_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/video/fonts.h"

namespace dw {
namespace {

// The defaults make an empty box, with left and top past the screen and right and bottom at -1, so
// the first matching pixel sets all four sides. The count is the number of pixels of the colour.
// operator== and operator<< let EXPECT_EQ compare an Extent and print it.
struct Extent {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  int count = 0;
  bool operator==(const Extent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& e) {
  return out << "(" << e.left << "," << e.top << ")-(" << e.right << "," << e.bottom << ") count "
             << e.count;
}

// Each test starts from InitGraphics in VGA high mode, so settings changed by one test never carry
// into another.
class GraphicsLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGraphics(lib, *video, kDriverVga, kModeVgaHigh); }

  // Pixels are stored row by row, kScreenWidth bytes to a row.
  uint8_t At(int x, int y) const { return video->pixels[y * kScreenWidth + x]; }

  // Where pixels of a colour lie, and how many there are.
  Extent ExtentOf(uint8_t colour) const {
    Extent e;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (At(x, y) != colour) continue;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        ++e.count;
      }
    }
    return e;
  }

  // Whether the box at (left, top) shows the text in the font: foreground in colour, every
  // other pixel still in background.
  ::testing::AssertionResult ShowsText(int left, int top, std::string_view text, uint8_t colour,
                                       uint8_t background) const {
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const bool set = kFont8x8[c * 8 + row] & (0x80 >> column);
          const int x = left + static_cast<int>(i) * 8 + column, y = top + row;
          if (At(x, y) != (set ? colour : background)) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << "," << y << ") is " << int{At(x, y)};
          }
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Counts the set bits of every row of each glyph, which is the number of foreground pixels the
  // text draws at size 1.
  static int GlyphDots(std::string_view text) {
    int dots = 0;
    for (unsigned char c : text) {
      for (int row = 0; row < 8; ++row) dots += __builtin_popcount(kFont8x8[c * 8 + row]);
    }
    return dots;
  }

  GraphicsLibrary lib;
  std::unique_ptr<VideoMemory> video = std::make_unique<VideoMemory>();
};

// The rectangle outlines the screen in white, then the blue bar covers rows 0 to 12, including the
// rectangle's top edge. The line puts white back on row 12. Left and right edges are checked only
// from row 13, because the bar covers them above that.
TEST_F(GraphicsLibraryTest, TitleBarAsThePictureScreenDrawsIt) {
  SetViewport(lib, 0, 0, 639, 479, true);
  SetColour(lib, 15);
  Rectangle(lib, *video, 0, 0, 639, 479);
  SetSolidFill(lib, 1);
  Bar(lib, *video, 0, 0, 639, 12);
  Line(lib, *video, 0, 12, 639, 12);
  SetTextJustify(lib, HorizontalJustify::Centre, VerticalJustify::Top);
  OutTextAt(lib, *video, 319, 2, "AB");

  for (int x = 0; x < kScreenWidth; ++x) {
    ASSERT_EQ(At(x, 0), 1) << "bar covers the top edge at x " << x;
    ASSERT_EQ(At(x, 12), 15) << "line under the bar at x " << x;
    ASSERT_EQ(At(x, 479), 15) << "bottom edge at x " << x;
  }
  for (int y = 13; y < kScreenHeight; ++y) {
    ASSERT_EQ(At(0, y), 15) << "left edge at y " << y;
    ASSERT_EQ(At(639, y), 15) << "right edge at y " << y;
  }
  EXPECT_EQ(At(1, 13), 0);
  EXPECT_EQ(At(320, 240), 0);

  // "AB" is 16 pixels wide: centred on 319 it starts at 311 and ends at 326, over rows 2..9,
  // drawn over the blue bar.
  EXPECT_TRUE(ShowsText(311, 2, "AB", 15, 1));
  // Every pixel in rows 1 to 11 that is not blue must be a white text pixel inside the text's box.
  // Their number must equal the glyph dots, so no other drawing shows in the bar.
  int whiteInBar = 0;
  for (int y = 1; y <= 11; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (At(x, y) == 1) continue;
      ASSERT_TRUE(x >= 311 && x <= 326 && y >= 2 && y <= 9 && At(x, y) == 15)
          << "(" << x << "," << y << ")";
      ++whiteInBar;
    }
  }
  EXPECT_EQ(whiteInBar, GlyphDots("AB"));
}

// colour is the colour whose pixels are measured. expected is their box and count.
struct ExtentCase {
  const char* name;
  Viewport viewport;
  std::function<void(GraphicsLibrary&, VideoMemory&)> draw;
  uint8_t colour;  // the colour the operation draws in
  Extent expected;
};

// Gives each instance its name in failure messages.
void PrintTo(const ExtentCase& c, std::ostream* out) {
  *out << c.name;
}

class DrawingExtent : public GraphicsLibraryTest,
                      public ::testing::WithParamInterface<ExtentCase> {};

// The outline colour 14 and the fill colour 9 are set apart, so the extent of one colour shows
// which kind of drawing an operation used.
TEST_P(DrawingExtent, CoversExactlyTheExpectedPixels) {
  const ExtentCase& c = GetParam();
  const Viewport& v = c.viewport;
  SetViewport(lib, v.left, v.top, v.right, v.bottom, v.clip);
  SetColour(lib, 14);
  SetSolidFill(lib, 9);
  c.draw(lib, *video);
  EXPECT_EQ(ExtentOf(c.colour), c.expected);
  // Every pixel outside the expected ones must still be background 0, which rules out drawing in
  // the other colour.
  EXPECT_EQ(ExtentOf(0).count + c.expected.count, kScreenWidth * kScreenHeight)
      << "nothing drawn in another colour";
}

const Viewport kWhole{};
const Viewport kBoxClipped{100, 100, 199, 149, true};
const Viewport kBoxUnclipped{100, 100, 199, 149, false};

// Coordinates are relative to the viewport. A bar from -50 to 1000 in the box at 100,100 spans
// screen columns 50 to 1100. Clipped, it fills 100..199 by 100..149, which is 100 * 50 pixels.
// Unclipped, it still stops at the screen, 590 * 430 pixels. The unclipped line runs from -20 +
// 100 = 80 to 400, which is 321 pixels. A diagonal to 700,700 ends at row 479, giving 480 pixels.
// The clipped rectangle keeps its bottom edge, 50 pixels, and 19 pixels of its right edge.
INSTANTIATE_TEST_SUITE_P(
    GraphicsLibrary, DrawingExtent,
    ::testing::Values(
        ExtentCase{"BarClippedToViewport",
                   kBoxClipped,
                   [](auto& l, auto& v) { Bar(l, v, -50, -50, 1000, 1000); },
                   9,
                   {100, 100, 199, 149, 100 * 50}},
        ExtentCase{"BarUnclippedStillStopsAtTheScreen",
                   kBoxUnclipped,
                   [](auto& l, auto& v) { Bar(l, v, -50, -50, 1000, 1000); },
                   9,
                   {50, 50, 639, 479, 590 * 430}},
        ExtentCase{"BarIsRelativeToViewport",
                   kBoxClipped,
                   [](auto& l, auto& v) { Bar(l, v, 0, 0, 0, 0); },
                   9,
                   {100, 100, 100, 100, 1}},
        ExtentCase{"BarWithSwappedCorners",
                   kWhole,
                   [](auto& l, auto& v) { Bar(l, v, 20, 30, 10, 5); },
                   9,
                   {10, 5, 20, 30, 11 * 26}},
        ExtentCase{"LineClippedToViewport",
                   kBoxClipped,
                   [](auto& l, auto& v) { Line(l, v, -20, 10, 300, 10); },
                   14,
                   {100, 110, 199, 110, 100}},
        ExtentCase{"LineUnclippedOutsideViewport",
                   kBoxUnclipped,
                   [](auto& l, auto& v) { Line(l, v, -20, 10, 300, 10); },
                   14,
                   {80, 110, 400, 110, 321}},
        ExtentCase{"LineOffTheScreen",
                   kWhole,
                   [](auto& l, auto& v) { Line(l, v, -5, -5, 700, 700); },
                   14,
                   {0, 0, 479, 479, 480}},
        ExtentCase{"LineOfOnePoint",
                   kWhole,
                   [](auto& l, auto& v) { Line(l, v, 5, 7, 5, 7); },
                   14,
                   {5, 7, 5, 7, 1}},
        // Shallow and steep, either way round: one pixel per step of the longer axis,
        // both end points included.
        ExtentCase{"ShallowLine",
                   kWhole,
                   [](auto& l, auto& v) { Line(l, v, 0, 0, 9, 3); },
                   14,
                   {0, 0, 9, 3, 10}},
        ExtentCase{"ShallowLineBackwards",
                   kWhole,
                   [](auto& l, auto& v) { Line(l, v, 9, 3, 0, 0); },
                   14,
                   {0, 0, 9, 3, 10}},
        ExtentCase{"SteepLine",
                   kWhole,
                   [](auto& l, auto& v) { Line(l, v, 3, 20, 1, 2); },
                   14,
                   {1, 2, 3, 20, 19}},
        ExtentCase{"RectangleIsAnOutline",
                   kWhole,
                   [](auto& l, auto& v) { Rectangle(l, v, 10, 10, 19, 14); },
                   14,
                   {10, 10, 19, 14, 2 * 10 + 2 * 3}},
        // The top and left edges lie outside the viewport; the bottom and right remain.
        ExtentCase{"RectangleClippedToViewport",
                   kBoxClipped,
                   [](auto& l, auto& v) { Rectangle(l, v, -10, -10, 49, 19); },
                   14,
                   {100, 100, 149, 119, 50 + 19}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text at size 1 needs only the drawing colour. Every other pixel stays 0.
TEST_F(GraphicsLibraryTest, DownTriangleGlyphIsDrawnInTheDrawingColourOnly) {
  SetColour(lib, 14);
  OutTextAt(lib, *video, 100, 50, "\x1F");
  EXPECT_TRUE(ShowsText(100, 50, "\x1F", 14, 0));
  const Extent drawn = ExtentOf(14);
  ASSERT_GT(drawn.count, 0);
  EXPECT_EQ(drawn.count + ExtentOf(0).count, kScreenWidth * kScreenHeight);
  // It points down: its top row is wider than its bottom row.
  auto width = [&](int y) {
    int n = 0;
    for (int x = 100; x < 108; ++x) n += At(x, y) == 14;
    return n;
  };
  EXPECT_GT(width(drawn.top), width(drawn.bottom));
}

// The text starts at screen column 96. Columns 96 to 99 fall outside the viewport, so only the
// glyph's right half, bits 0x0F of each row, appears.
TEST_F(GraphicsLibraryTest, TextIsClippedPixelByPixel) {
  SetViewport(lib, 100, 100, 199, 149, true);
  OutTextAt(lib, *video, -4, 0, "M");
  const Extent drawn = ExtentOf(15);
  EXPECT_GE(drawn.left, 100);
  int rightHalf = 0;
  for (int row = 0; row < 8; ++row) rightHalf += __builtin_popcount(kFont8x8['M' * 8 + row] & 0x0F);
  EXPECT_EQ(drawn.count, rightHalf);
}

struct JustifyCase {
  HorizontalJustify x;
  VerticalJustify y;
  int left, top;  // where "AB" (16 x 8) put at (100, 50) must start
};

void PrintTo(const JustifyCase& c, std::ostream* out) {
  *out << "justify " << static_cast<int>(c.x) << "/" << static_cast<int>(c.y);
}

class TextJustification : public GraphicsLibraryTest,
                          public ::testing::WithParamInterface<JustifyCase> {};

TEST_P(TextJustification, PlacesTheTextBoxAroundThePoint) {
  const JustifyCase& c = GetParam();
  SetTextJustify(lib, c.x, c.y);
  OutTextAt(lib, *video, 100, 50, "AB");
  EXPECT_TRUE(ShowsText(c.left, c.top, "AB", 15, 0));
  EXPECT_EQ(ExtentOf(15).count, GlyphDots("AB"));
}

// "AB" is 16 by 8 pixels. Centred on x 100 it starts at 100 - 8 = 92, and right-justified at 100 -
// 16 = 84. Centred vertically it starts at 50 - 4 = 46. Bottom-justified it starts at 43, which
// puts its last row on 50.
INSTANTIATE_TEST_SUITE_P(
    GraphicsLibrary, TextJustification,
    ::testing::Values(JustifyCase{HorizontalJustify::Left, VerticalJustify::Top, 100, 50},
                      JustifyCase{HorizontalJustify::Centre, VerticalJustify::Top, 92, 50},
                      JustifyCase{HorizontalJustify::Right, VerticalJustify::Top, 84, 50},
                      JustifyCase{HorizontalJustify::Left, VerticalJustify::Centre, 100, 46},
                      JustifyCase{HorizontalJustify::Left, VerticalJustify::Bottom, 100, 43}));

// At size 2 each font pixel becomes a 2 by 2 block. "AB" is 2 * 8 * 2 = 32 wide and "M" is 16
// high. The lower-right pixel of each block is sampled against the font bit.
TEST_F(GraphicsLibraryTest, LargerTextScalesEachFontPixel) {
  SetTextSize(lib, 2);
  EXPECT_EQ(TextWidth(lib, "AB"), 32);
  EXPECT_EQ(TextHeight(lib, "M"), 16);
  OutTextAt(lib, *video, 10, 20, "A");
  EXPECT_EQ(ExtentOf(15).count, 4 * GlyphDots("A"));
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const uint8_t want = (kFont8x8['A' * 8 + row] & (0x80 >> column)) ? 15 : 0;
      ASSERT_EQ(At(10 + 2 * column + 1, 20 + 2 * row + 1), want) << row << "," << column;
    }
  }
}

TEST_F(GraphicsLibraryTest, DetectionByAdapter) {
  struct Case {
    Adapter adapter;
    int driver, mode;
  };
  // VGA gives the VGA high mode and EGA gives mode 1. With no adapter, the driver is kNoAdapter
  // and the mode is 0.
  for (const Case& c : {Case{Adapter::Vga, kDriverVga, kModeVgaHigh},
                        Case{Adapter::Ega, kDriverEga, 1}, Case{Adapter::None, kNoAdapter, 0}}) {
    lib.adapter = c.adapter;
    int driver = kDriverDetect, mode = -1;
    DetectGraphics(lib, driver, mode);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
  }
  GraphicsLibrary fresh;
  EXPECT_GE(RegisterDriver(fresh), 0);
  EXPECT_TRUE(fresh.driverRegistered);
}

// Every setting is changed and something is drawn before text mode is restored. Both ways back
// into graphics must then give a cleared screen and default settings: the whole screen as a
// clipped viewport, colours 15, text size 1, and left-top justification.
TEST_F(GraphicsLibraryTest, EveryEntryIntoGraphicsClearsTheScreenAndResetsTheSettings) {
  const std::function<void()> entries[] = {
      [&] { SetGraphicsMode(lib, *video, kModeVgaHigh); },
      [&] { InitGraphics(lib, *video, kDriverVga, kModeVgaHigh); },
  };
  for (const auto& enter : entries) {
    SetViewport(lib, 10, 10, 20, 20, false);
    SetColour(lib, 4);
    SetSolidFill(lib, 2);
    SetTextSize(lib, 3);
    SetTextJustify(lib, HorizontalJustify::Centre, VerticalJustify::Centre);
    Bar(lib, *video, 0, 0, 5, 5);
    RestoreTextMode(lib, *video);
    EXPECT_EQ(video->mode, VideoMode::Text);

    enter();
    EXPECT_EQ(video->mode, VideoMode::Graphics);
    EXPECT_EQ(ExtentOf(0).count, kScreenWidth * kScreenHeight);
    EXPECT_TRUE(lib.initialised);
    EXPECT_EQ(CurrentGraphicsMode(lib), kModeVgaHigh);
    EXPECT_EQ(lib.viewport.left, 0);
    EXPECT_EQ(lib.viewport.right, 639);
    EXPECT_EQ(lib.viewport.bottom, 479);
    EXPECT_TRUE(lib.viewport.clip);
    EXPECT_EQ(lib.colour, 15);
    EXPECT_EQ(lib.fillColour, 15);
    EXPECT_EQ(lib.textSize, 1);
    EXPECT_EQ(lib.justifyX, HorizontalJustify::Left);
    EXPECT_EQ(lib.justifyY, VerticalJustify::Top);
  }
}

// ClearViewport advances the video generation and clears only the viewport's 100 by 50 pixels.
// ClearScreen clears everything and resets the viewport, so a bar at 0,0 lands on screen pixel
// 0,0.
TEST_F(GraphicsLibraryTest, ClearViewportAndClearScreen) {
  SetSolidFill(lib, 3);
  Bar(lib, *video, 0, 0, 639, 479);
  SetViewport(lib, 100, 100, 199, 149, true);
  const uint64_t before = video->generation;
  ClearViewport(lib, *video);
  EXPECT_GT(video->generation, before);
  EXPECT_EQ(ExtentOf(0), (Extent{100, 100, 199, 149, 100 * 50}));

  ClearScreen(lib, *video);
  EXPECT_EQ(ExtentOf(0).count, kScreenWidth * kScreenHeight);
  Bar(lib, *video, 0, 0, 0, 0);
  EXPECT_EQ(At(0, 0), 3) << "viewport back to the whole screen";
}

// Each bad viewport is refused and the previous one kept. The cases are a negative left, right
// 640, bottom 480, left past right, and top past bottom.
TEST_F(GraphicsLibraryTest, InvalidViewportIsRefused) {
  SetViewport(lib, 100, 100, 199, 149, true);
  for (const Viewport& bad :
       {Viewport{-1, 0, 10, 10}, Viewport{0, 0, 640, 10}, Viewport{0, 0, 10, 480},
        Viewport{20, 0, 10, 10}, Viewport{0, 20, 10, 10}}) {
    SetViewport(lib, bad.left, bad.top, bad.right, bad.bottom, bad.clip);
    EXPECT_EQ(lib.viewport.left, 100);
    EXPECT_EQ(lib.viewport.bottom, 149);
  }
}

}  // namespace
}  // namespace dw
