// The screen-save kit: ten slots that each hold the whole text screen and the cursor, painting
// a rectangle with one character, and windows (a saved rectangle, put back when the latest
// window closes). A bad slot number is a fatal error of the kit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/video/video_memory.h"

namespace dw {

inline constexpr int kScreenSlots = 10;

// Ends the program: the line is shown, then after a pause of 5 seconds the program stops.
class ScreenKitError : public std::runtime_error {
 public:
  explicit ScreenKitError(const std::string& line) : std::runtime_error(line) {}
};

struct SavedScreen {
  std::array<uint8_t, kTextColumns * kTextRows * 2> cells{};
  int cursorCol = 1, cursorRow = 1;
};

struct SavedWindow {
  int col1 = 1, row1 = 1, col2 = 1, row2 = 1;
  std::vector<uint8_t> cells;  // the rectangle's cells, row by row
  int cursorCol = 1, cursorRow = 1;
};

struct ScreenKit {
  std::array<std::optional<SavedScreen>, kScreenSlots> slots;
  std::vector<SavedWindow> windows;
  int cursorCol = 1, cursorRow = 1;  // the text cursor the kit saves along with the cells
};

// Slots are numbered 1..10.
void SaveScreen(ScreenKit& kit, const VideoMemory& video, int slot);
// Restores a slot as often as asked; an empty slot restores nothing.
void RestoreScreen(ScreenKit& kit, VideoMemory& video, int slot);
// Fills the rectangle (columns and rows 1-based, inclusive, kept to the screen) with ch in
// (fg, bg).
void PaintRectangle(VideoMemory& video, int col1, int row1, int col2, int row2, uint8_t ch,
                    uint8_t fg, uint8_t bg);
// Saves the rectangle for the next CloseWindow; the caller draws the window itself.
void SaveWindowArea(ScreenKit& kit, const VideoMemory& video, int col1, int row1, int col2,
                    int row2);
// Puts back the area of the latest window; nothing when none is open.
void CloseWindow(ScreenKit& kit, VideoMemory& video);

}  // namespace dw
