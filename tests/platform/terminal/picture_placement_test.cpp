// The graphics screen's place in the terminal's pixels, from sizes the terminal tells: the
// largest whole scale that fits, the corner in the middle, and no placement from nonsense.
#include "platform/terminal/picture_placement.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// Each case shows which source wins. A usable size report is taken as it is. Next comes cell size
// times columns and rows: 9 x 18 over 111 x 44 gives 999 x 792. Last comes the window cut down to
// whole cells: 664 / 110 = 6, so 660 wide, and 524 / 40 = 13, so 520 high. A negative report or a
// giant cell falls through to the window. Cells under a pixel, or zero columns, give an empty
// area.
TEST(PicturePlacement, TheAreaComesFromTheFirstUsableAnswerInWholeCells) {
  struct Case {
    const char* name;
    PixelArea reported;
    int cellWidth, cellHeight;
    PixelArea window;
    int columns, rows;
    PixelArea expected;
  } cases[] = {
      {"the size report", {999, 792}, 9, 18, {1, 1}, 111, 44, {999, 792}},
      {"the cell size", {}, 9, 18, {1000, 800}, 111, 44, {999, 792}},
      {"the window, its border left out", {}, 0, 0, {664, 524}, 110, 40, {660, 520}},
      {"nothing told", {}, 0, 0, {}, 80, 25, {}},
      {"a size report of nonsense", {-5, 100}, 0, 0, {660, 520}, 110, 40, {660, 520}},
      {"a giant cell", {}, 100000, 100000, {660, 520}, 110, 40, {660, 520}},
      {"cells smaller than a pixel", {700, 500}, 0, 0, {}, 1000, 1000, {}},
      {"no cells", {660, 520}, 0, 0, {}, 0, 40, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelArea area =
        TextAreaPixels(c.reported, c.cellWidth, c.cellHeight, c.window, c.columns, c.rows);
    EXPECT_EQ(area.width, c.expected.width);
    EXPECT_EQ(area.height, c.expected.height);
  }
}

// Third case traced: 1920 x 1080 over 240 x 60 gives 8 x 18 cells. Scale 2 makes 1280 x 960,
// leaving 320 and 60 pixels on each side, which is column 40 with offset 0 and row 3 with offset
// 6.
TEST(PicturePlacement, TheLargestWholeScaleInTheMiddle) {
  struct Case {
    const char* name;
    PixelArea area;
    int columns, rows;
    PicturePlacement expected;
    // Defaults to 1 << 15 each way, so only the cases that set it cap the picture's size.
    PixelArea largest = {1 << 15, 1 << 15};
  } cases[] = {
      // xterm's default font in 110 x 40 cells: 10 and 20 pixels spare round the picture.
      {"6 x 13 cells", {660, 520}, 110, 40, {1, 1, 1, 4, 7, 13}},
      {"exactly the screen", {640, 480}, 80, 24, {1, 0, 0, 0, 0, 20}},
      {"twice in width, not in height", {1920, 1080}, 240, 60, {2, 40, 3, 0, 6, 18}},
      {"twice, but no image over 1000 x 1000",
       {1920, 1080},
       240,
       60,
       {1, 80, 16, 0, 12, 18},
       {1000, 1000}},
      {"no image as large as the screen", {660, 520}, 110, 40, {1, 1, 1, 4, 7, 13}, {10, 10}},
      {"a pixel short", {639, 520}, 71, 40, {0, 0, 0, 0, 0, 0}},
      {"80 x 25 cells of 6 x 13", {480, 325}, 80, 25, {0, 0, 0, 0, 0, 0}},
      {"a claimed giant area", {30000, 30000}, 100, 100, {8, 41, 43, 140, 180, 300}},
      {"an area past any terminal", {1 << 20, 1 << 20}, 100, 100, {0, 0, 0, 0, 0, 0}},
      {"no cells", {660, 520}, 0, 40, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PicturePlacement got = PlacePicture(c.area, c.columns, c.rows, c.largest);
    EXPECT_EQ(got.scale, c.expected.scale);
    // A scale of 0 means no placement, so the other fields carry nothing to check.
    if (got.scale == 0) continue;
    EXPECT_EQ(got.col, c.expected.col);
    EXPECT_EQ(got.row, c.expected.row);
    EXPECT_EQ(got.xOffset, c.expected.xOffset);
    EXPECT_EQ(got.yOffset, c.expected.yOffset);
    EXPECT_EQ(got.cellHeight, c.expected.cellHeight);
    // The picture lies inside the area.
    const int cellWidth = c.area.width / c.columns;
    // The cell width comes from integer division, as the area is shared out in whole cells. For
    // the first case, 1 * 6 + 4 + 640 = 650, which is within 660.
    EXPECT_LE(got.col * cellWidth + got.xOffset + 640 * got.scale, c.area.width);
    EXPECT_LE(got.row * got.cellHeight + got.yOffset + 480 * got.scale, c.area.height);
  }
}

}  // namespace
}  // namespace dw
