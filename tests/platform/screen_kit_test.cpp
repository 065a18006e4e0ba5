// Screen slots, painting and window areas.
#include "platform/video/screen_kit.h"

#include <gtest/gtest.h>

#include <memory>

namespace dw {
namespace {

TEST(ScreenKit, SlotsRestoreAsOftenAsAsked) {
  auto video = std::make_unique<VideoMemory>();
  ScreenKit kit;
  // Filling all 80 x 25 cells makes the saved screen differ from a fresh one, which reads 0.
  PaintRectangle(*video, 1, 1, 80, 25, 219, 1, 1);
  SaveScreen(kit, *video, 1);
  const auto saved = video->cells;
  // Restoring three times shows that the slot still holds the screen after each restore.
  for (int i = 0; i < 3; ++i) {
    PaintRectangle(*video, 5, 5, 10, 10, 'x', 4, 0);
    RestoreScreen(kit, *video, 1);
    EXPECT_EQ(video->cells, saved);
  }
  RestoreScreen(kit, *video, 2);  // an empty slot restores nothing
  EXPECT_EQ(video->cells, saved);
}

TEST(ScreenKit, BadSlotIsFatal) {
  auto video = std::make_unique<VideoMemory>();
  ScreenKit kit;
  // The test expects slot 0, slot 11 and negative slots to be refused with a ScreenKitError whose
  // message starts with the fatal-error prefix.
  for (int slot : {0, 11, -1}) {
    try {
      SaveScreen(kit, *video, slot);
      ADD_FAILURE() << slot;
    } catch (const ScreenKitError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Fatal Error (ScreenKit No. ", 0), 0u) << e.what();
    }
  }
}

TEST(ScreenKit, PaintingKeepsToTheScreenAndWindowsPutBackTheirArea) {
  auto video = std::make_unique<VideoMemory>();
  ScreenKit kit;
  // The rectangle runs past the 80 x 25 screen. Each cell is two bytes, 160 per row, so row 24,
  // column 80 begins at 23 * 160 + 79 * 2 = 3838. Column 74, just left of the rectangle, stays 0.
  PaintRectangle(*video, 75, 24, 90, 30, 'p', 2, 0);
  EXPECT_EQ(video->cells[(24 - 1) * 160 + (80 - 1) * 2], 'p');
  EXPECT_EQ(video->cells[(24 - 1) * 160 + (74 - 1) * 2], 0);
  const auto before = video->cells;
  // The area is saved before the whole screen is repainted, so CloseWindow must put back the cells
  // from before the repainting.
  SaveWindowArea(kit, *video, 10, 10, 20, 12);
  PaintRectangle(*video, 1, 1, 80, 25, ' ', 7, 1);
  PaintRectangle(*video, 10, 10, 20, 12, 'w', 7, 1);
  CloseWindow(kit, *video);
  // Only the window's rows 10-12 and columns 10-20 are checked; the rest of the screen keeps its
  // repainting.
  for (int row = 10; row <= 12; ++row) {
    for (int col = 10; col <= 20; ++col) {
      const size_t at = static_cast<size_t>((row - 1) * 160 + (col - 1) * 2);
      ASSERT_EQ(video->cells[at], before[at]);
    }
  }
  // With no window left to close, the test only needs this call to return.
  CloseWindow(kit, *video);  // none open: nothing happens
}

}  // namespace
}  // namespace dw
