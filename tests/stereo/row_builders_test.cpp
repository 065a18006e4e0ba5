// Row synthesis of the four views: the copy rules, the drawing window, the seed rules.
#include "stereo/row_builders.h"

#include <gtest/gtest.h>

#include <memory>

namespace dw {
namespace {

// The constructor puts the row at RowsDone 28 and screen row 14, which
// NothingHappensOutsideTheDrawingWindow shows is inside the drawing window.
class RowBuilders : public ::testing::Test {
 protected:
  RowBuilders() {
    stereo->rows.RowsDone = 28;
    stereo->rows.ScreenRowY = 14;
  }
  void FillDepth(uint8_t level) { stereo->rows.depth.fill(level); }
  uint8_t Pixel(int x, int y) const { return video->pixels[y * kScreenWidth + x]; }

  std::unique_ptr<StereoState> stereo = std::make_unique<StereoState>();
  std::unique_ptr<VideoMemory> video = std::make_unique<VideoMemory>();
  AppSettings settings;
};

// Every copied dot equals the dot one repeat distance (shortened by the depth) to its left.
TEST_F(RowBuilders, CopyRuleAndRepeatDistances) {
  struct Case {
    uint8_t level;
    int screenPeriod;
    int printPeriod;
  };
  // The screen period shrinks by half the level rounded down: 128 becomes 97 at level 63 and 123
  // at level 10. The print period shrinks by the whole level: 256 becomes 193 and 246.
  for (Case c : {Case{0, 128, 256}, Case{63, 97, 193}, Case{10, 123, 246}}) {
    FillDepth(c.level);
    stereo->rows.StereoPeriod = 128;
    stereo->rows.ScreenRowY = 14;
    DrawRandomDotRow(*stereo, settings, 0, *video);
    // Dot j is shown at x = j + 1, so x 129 is the first copied dot, 128.
    for (int x = 129; x <= 637; ++x) {
      ASSERT_EQ(Pixel(x, 14), Pixel(x - c.screenPeriod, 14)) << int{c.level} << " x=" << x;
    }
    stereo->rows.StereoPeriod = 256;
    BuildPrintRow(*stereo, settings, 0);
    // Each print sample covers two dots, so 512 samples fill dots 256 to 1279.
    for (int p = 256; p < 1280; ++p) {
      ASSERT_EQ(stereo->rows.dots[p], stereo->rows.dots[p - c.printPeriod]) << int{c.level};
    }
  }
}

// 128 minus half of 10 is 123, so dot 128 copies dot 5.
TEST_F(RowBuilders, IndexChecks) {
  // White/black: depth 10 at sample 0 makes dot 128 a copy of dot 5, shown at x = 129.
  FillDepth(0);
  stereo->rows.depth[0] = 10;
  DrawRandomDotRow(*stereo, settings, 0, *video);
  const DotRow& dots = stereo->rows.dots;
  EXPECT_EQ(dots[128], dots[5]);
  EXPECT_EQ(Pixel(129, 14), 15 * dots[128]);
  EXPECT_EQ(Pixel(1, 14), 15 * dots[0]);
  EXPECT_EQ(Pixel(638, 14), 0);
  EXPECT_EQ(Pixel(0, 14), 0);
  EXPECT_EQ(stereo->rows.ScreenRowY, 15);

  // Print: depth 10 at sample 0 sets dots 256 and 257 from dots 10 and 11.
  stereo->rows.StereoPeriod = 256;
  BuildPrintRow(*stereo, settings, 0);
  EXPECT_EQ(dots[256], dots[10]);
  EXPECT_EQ(dots[257], dots[11]);
  // Sample 1 has depth 0, so its first dot, 258, copies from a full period back.
  EXPECT_EQ(dots[258], dots[2]);
}

// Each dot holds the seed in bit 0 and the displaced copy in bit 1. The value 0 to 3 selects one
// of four colours, drawn at x = 64 + j with x 63 and 575 left black.
TEST_F(RowBuilders, TwoColourRowOverlaysThePatternWithItsDisplacedCopy) {
  struct Case {
    bool redGreen;
    uint8_t colours[4];
  };
  for (Case c : {Case{true, {0, 12, 10, 14}}, Case{false, {0, 12, 9, 13}}}) {
    settings.RedGreenPair = c.redGreen;
    FillDepth(0);
    // Depth 6 shifts by half of it, so dot 5's copy bit must equal dot 8's seed bit.
    stereo->rows.depth[5] = 6;  // sample 5 looks 3 dots to its right
    stereo->rows.ScreenRowY = 14;
    video->pixels.fill(0);
    DrawTwoColourRow(*stereo, settings, 0, *video);
    const DotRow& dots = stereo->rows.dots;
    for (int j = 0; j <= 510; ++j) {
      const int seed = dots[j] & 1;
      const int displaced = dots[j] >> 1;
      if (j != 5) {
        EXPECT_EQ(displaced, seed) << j;  // depth 0: the copy lies on the pattern
      }
      ASSERT_EQ(Pixel(64 + j, 14), c.colours[dots[j]]) << j;
    }
    EXPECT_EQ(dots[5] >> 1, dots[8] & 1);
    EXPECT_EQ(Pixel(575, 14), 0);
    EXPECT_EQ(Pixel(63, 14), 0);
  }
}

// Pixels show depth modulo 16: x 575 is sample 511, depth 63, colour 15. The generator state is
// not touched.
TEST_F(RowBuilders, ShapeRowShowsTheDepthModSixteen) {
  for (int j = 0; j < 512; ++j) stereo->rows.depth[j] = static_cast<uint8_t>(j % 64);
  RandomGenerator before = stereo->rng;
  DrawShapeRow(*stereo, *video);
  for (int j = 0; j < 512; ++j) ASSERT_EQ(Pixel(64 + j, 14), j % 16);
  EXPECT_EQ(Pixel(575, 14), 31 % 16);
  EXPECT_EQ(stereo->rng.state, before.state);
}

// A row is drawn only when RowsDone is at least 28 and the screen row is 14 to 465. Outside that
// window the row does not advance, no pixel is set and no random draw is used.
TEST_F(RowBuilders, NothingHappensOutsideTheDrawingWindow) {
  struct Case {
    int16_t rowsDone, screenRowY;
    bool draws;
  };
  for (Case c : {Case{27, 14, false}, Case{28, 14, true}, Case{28, 465, true}, Case{28, 466, false},
                 Case{-5, 14, false}}) {
    for (int view = 0; view < 3; ++view) {
      stereo->rows.RowsDone = c.rowsDone;
      stereo->rows.ScreenRowY = c.screenRowY;
      FillDepth(63);  // the shape view would draw colour 15
      video->pixels.fill(0);
      RandomGenerator before = stereo->rng;
      if (view == 0) DrawRandomDotRow(*stereo, settings, 0, *video);
      if (view == 1) DrawTwoColourRow(*stereo, settings, 0, *video);
      if (view == 2) DrawShapeRow(*stereo, *video);
      const bool moved = stereo->rows.ScreenRowY != c.screenRowY;
      EXPECT_EQ(moved, c.draws) << c.rowsDone << "," << c.screenRowY << " view " << view;
      if (!c.draws) {
        EXPECT_EQ(stereo->rng.state, before.state);
        for (uint8_t p : video->pixels) ASSERT_EQ(p, 0);
      }
    }
  }
}

// Density 125 gives odds of about 0.49, and density 0 gives no white dots. A last key of 71
// (capital G) gives even odds whatever the density.
TEST_F(RowBuilders, SeedRules) {
  // White dots among many seed strips: density d gives odds d/256; a capital G gives even odds.
  struct Case {
    uint8_t density;
    uint8_t lastKey;
    double low, high;
  };
  const Case cases[] = {
      {125, 0, 0.46, 0.52}, {255, 0, 0.99, 1.0},   {5, 0, 0.005, 0.035},
      {5, 71, 0.47, 0.53},  {255, 71, 0.47, 0.53}, {0, 0, 0.0, 0.0},
  };
  stereo->rows.StereoPeriod = 256;
  for (const Case& c : cases) {
    settings.DotDensity = c.density;
    long white = 0, total = 0;
    for (int row = 0; row < 200; ++row) {
      FillSeedStrip(*stereo, settings, c.lastKey, 0);
      // With period 256 each strip sets dots 0 to 256, which is 257 dots.
      for (int i = 0; i <= 256; ++i) white += stereo->rows.dots[i];
      total += 257;
    }
    const double share = static_cast<double>(white) / total;
    EXPECT_GE(share, c.low) << int{c.density} << " key " << int{c.lastKey};
    EXPECT_LE(share, c.high) << int{c.density} << " key " << int{c.lastKey};
  }
}

// Filling with 7, a value no seed dot takes, shows the strip sets dots 0 to 767 to 0 or 1 and
// stops before dot 768.
TEST_F(RowBuilders, SeedStripCoversThePeriodPlusTheExtra) {
  settings.DotDensity = 255;
  stereo->rows.dots.fill(7);
  FillSeedStrip(*stereo, settings, 0, 639);
  for (int i = 0; i <= 767; ++i) ASSERT_LE(stereo->rows.dots[i], 1) << i;
  EXPECT_EQ(stereo->rows.dots[768], 7);
}

}  // namespace
}  // namespace dw
