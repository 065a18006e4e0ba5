// Entering graphics, the screen furniture, and the direct pixel write.
#include "stereo/graphics_screen.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace dw {
namespace {

class GraphicsScreen : public ::testing::Test {
 protected:
  uint8_t Pixel(int x, int y) const { return m.machine.video.pixels[y * kScreenWidth + x]; }
  int CountInRow(int y, int x1, int x2, uint8_t colour) const {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == colour;
    return n;
  }
  test::HeadlessMachine m;
  GraphicsState g;
};

TEST_F(GraphicsScreen, OnlyAVgaIsTaken) {
  for (Adapter adapter : {Adapter::None, Adapter::Ega}) {
    m.machine.graphics.adapter = adapter;
    OpenGraphics(m.machine, g, "Viewer : X.RLE");
    EXPECT_EQ(g.GraphicsMode, NoGraphics);
    EXPECT_TRUE(g.GraphicsPending);
    EXPECT_FALSE(g.GraphicsShown);
    EXPECT_EQ(m.machine.video.mode, VideoMode::Text);
    ReenterGraphics(m.machine, g, "Viewer : X.RLE");
    EXPECT_EQ(m.machine.video.mode, VideoMode::Text);
  }
  m.machine.graphics.adapter = Adapter::Vga;
  OpenGraphics(m.machine, g, "Viewer : X.RLE");
  EXPECT_NE(g.GraphicsMode, NoGraphics);
  EXPECT_FALSE(g.GraphicsPending);
  EXPECT_TRUE(g.GraphicsShown);
  EXPECT_EQ(m.machine.video.mode, VideoMode::Graphics);
  EXPECT_EQ(g.maxX, 639);
  EXPECT_EQ(g.maxY, 479);
}

TEST_F(GraphicsScreen, TitleAndStatusBars) {
  OpenGraphics(m.machine, g, "Viewer : X.RLE");
  DrawStatusBar(m.machine, g, "Processing");
  // Title bar: blue from y 0 to 11, white line at 12, white frame sides, text in white.
  EXPECT_EQ(Pixel(5, 1), 1);
  EXPECT_EQ(CountInRow(12, 0, 639, 15), 640);
  EXPECT_EQ(Pixel(0, 100), 15);
  EXPECT_EQ(Pixel(639, 100), 15);
  EXPECT_GT(CountInRow(5, 0, 639, 15), 0);
  EXPECT_EQ(Pixel(320, 13), 0);
  // Status bar: white line at 467, blue inside the frame below it, bottom edge white.
  EXPECT_EQ(CountInRow(467, 0, 639, 15), 640);
  EXPECT_EQ(Pixel(5, 470), 1);
  EXPECT_EQ(CountInRow(479, 0, 639, 15), 640);
  EXPECT_GT(CountInRow(472, 0, 639, 15), 2);
  EXPECT_EQ(Pixel(320, 466), 0);
}

TEST_F(GraphicsScreen, ViewingMarksReplaceTheTitle) {
  OpenGraphics(m.machine, g, "Viewer : X.RLE");
  DrawViewingMarks(m.machine, g);
  // Only the two marks are left in the title bar: around x 250 and x 377.
  for (int y = 2; y <= 9; ++y) {
    for (int x = 1; x < 639; ++x) {
      const bool inMark = (x >= 246 && x <= 253) || (x >= 373 && x <= 380);
      if (!inMark) {
        ASSERT_EQ(Pixel(x, y), 1) << x << "," << y;
      }
    }
  }
  EXPECT_GT(CountInRow(3, 246, 253, 15), 0);
  EXPECT_GT(CountInRow(3, 373, 380, 15), 0);
}

TEST_F(GraphicsScreen, PlotPixelKeepsTheLowFourBits) {
  PlotPixel(m.machine.video, 10, 20, 63);
  PlotPixel(m.machine.video, 11, 20, 16);
  EXPECT_EQ(Pixel(10, 20), 15);
  EXPECT_EQ(Pixel(11, 20), 0);
}

}  // namespace
}  // namespace dw
