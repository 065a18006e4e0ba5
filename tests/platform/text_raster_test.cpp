// The text screen drawn as the monitor shows it: each cell's glyph in its foreground colour on
// its background, attribute bit 7 a bright background rather than blinking.
#include "platform/video/text_raster.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/video/fonts.h"

namespace dw {
namespace {

TEST(RasteriseText, GlyphsInTheirColoursWithBrightBackgrounds) {
  struct Case {
    int col, row;
    uint8_t character, attribute;
    uint8_t fg, bg;
  };
  const Case cases[] = {
      {1, 1, 'A', 0x1E, 14, 1},     // yellow on blue, top left
      {80, 25, 0xDB, 0x4F, 15, 4},  // full block, bottom right
      {40, 13, 'g', 0xC2, 2, 12},   // bit 7: bright red background, not blinking
      {7, 19, 0xB0, 0x70, 0, 7},    // shade
  };
  auto video = std::make_unique<VideoMemory>();
  for (const Case& c : cases) {
    video->cells[CellOffset(c.col, c.row)] = c.character;
    video->cells[CellOffset(c.col, c.row) + 1] = c.attribute;
  }
  const ScreenImage image = ScreenAsShown(*video);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  for (const Case& c : cases) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = kFont8x16[c.character * 16 + y] & (0x80 >> x);
        const int px = (c.col - 1) * 8 + x, py = (c.row - 1) * 16 + y;
        ASSERT_EQ(image.indices[static_cast<size_t>(py) * 640 + px], ink ? c.fg : c.bg)
            << "cell " << c.col << "," << c.row << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(ScreenAsShown, GraphicsModeIsTheFramebuffer) {
  auto video = std::make_unique<VideoMemory>();
  SetVideoMode(*video, VideoMode::Graphics);
  SetPixel(*video, 639, 479, 9);
  const ScreenImage image = ScreenAsShown(*video);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.indices.back(), 9);
  EXPECT_EQ(image.indices.front(), 0);
}

}  // namespace
}  // namespace dw
