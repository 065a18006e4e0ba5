// Screen slots, rectangle painting and window areas on the text cells of video memory.
#include "platform/video/screen_kit.h"

#include <algorithm>

namespace dw {
namespace {

// Throws ScreenKitError for any slot outside 1..10, before the callers index slots[slot - 1], so
// slot 0 or 11 never reaches the array.
void CheckSlot(int slot) {
  if (slot < 1 || slot > kScreenSlots) {
    throw ScreenKitError("Fatal Error (ScreenKit No. 1) : screen slot " + std::to_string(slot) +
                         " is not one of 1..10");
  }
}

// The rectangle kept to the screen; false when nothing of it is on the screen.
bool ClipRectangle(int& col1, int& row1, int& col2, int& row2) {
  // Each edge is kept to the screen on its own side: columns -3..5 become 1..5, while columns
  // 85..90 become 85..80, which is empty and returns false.
  col1 = std::max(col1, 1);
  row1 = std::max(row1, 1);
  col2 = std::min(col2, kTextColumns);
  row2 = std::min(row2, kTextRows);
  return col1 <= col2 && row1 <= row2;
}

}  // namespace

void SaveScreen(ScreenKit& kit, const VideoMemory& video, int slot) {
  CheckSlot(slot);
  SavedScreen saved;
  saved.cells = video.cells;
  saved.cursorCol = kit.cursorCol;
  saved.cursorRow = kit.cursorRow;
  // Saving into a slot that already holds a screen replaces it; slot 3 is stored at index 2.
  kit.slots[slot - 1] = saved;
}

void RestoreScreen(ScreenKit& kit, VideoMemory& video, int slot) {
  CheckSlot(slot);
  const std::optional<SavedScreen>& saved = kit.slots[slot - 1];
  // An empty slot leaves the cells, the cursor and the generation untouched.
  if (!saved) return;
  video.cells = saved->cells;
  kit.cursorCol = saved->cursorCol;
  kit.cursorRow = saved->cursorRow;
  ++video.generation;
}

void PaintRectangle(VideoMemory& video, int col1, int row1, int col2, int row2, uint8_t ch,
                    uint8_t fg, uint8_t bg) {
  if (!ClipRectangle(col1, row1, col2, row2)) return;
  // The background goes in the high nibble and the foreground in the low one: fg 14 on bg 1 gives
  // 0x1E.
  const uint8_t attr = static_cast<uint8_t>((bg << 4) | fg);
  for (int row = row1; row <= row2; ++row) {
    for (int col = col1; col <= col2; ++col) {
      video.cells[CellOffset(col, row)] = ch;
      video.cells[CellOffset(col, row) + 1] = attr;
    }
  }
  ++video.generation;
}

void SaveWindowArea(ScreenKit& kit, const VideoMemory& video, int col1, int row1, int col2,
                    int row2) {
  SavedWindow window;
  // A rectangle wholly off the screen still pushes a default window with no cells, so every
  // SaveWindowArea is matched by one CloseWindow; closing it copies nothing and puts the cursor at
  // (1, 1).
  if (ClipRectangle(col1, row1, col2, row2)) {
    window = {col1, row1, col2, row2, {}, kit.cursorCol, kit.cursorRow};
    for (int row = row1; row <= row2; ++row) {
      const auto first = video.cells.begin() + static_cast<long>(CellOffset(col1, row));
      // Each row appends two bytes per cell, character then attribute, so the rows lie one after
      // another in the order CloseWindow reads them back.
      window.cells.insert(window.cells.end(), first, first + 2 * (col2 - col1 + 1));
    }
  }
  kit.windows.push_back(std::move(window));
}

void CloseWindow(ScreenKit& kit, VideoMemory& video) {
  if (kit.windows.empty()) return;
  // Windows close last in, first out, so nested windows put back the screen layer by layer.
  const SavedWindow window = std::move(kit.windows.back());
  kit.windows.pop_back();
  size_t at = 0;
  const size_t width = 2 * static_cast<size_t>(window.col2 - window.col1 + 1);
  // The bound on at stops the copy when the saved cells run out, as they do at once for the empty
  // window of an off-screen rectangle.
  for (int row = window.row1; row <= window.row2 && at + width <= window.cells.size(); ++row) {
    std::copy_n(window.cells.begin() + static_cast<long>(at), width,
                video.cells.begin() + static_cast<long>(CellOffset(window.col1, row)));
    at += width;
  }
  kit.cursorCol = window.cursorCol;
  kit.cursorRow = window.cursorRow;
  ++video.generation;
}

}  // namespace dw
