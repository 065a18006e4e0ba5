// Sixel images are placed at the cursor and can only start on a cell's top edge: an update
// starts at the top of the cell row holding the first changed dot row. Kitty images are
// edited in place, row band by row band.
#include "platform/terminal/terminal_graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/kitty_image.h"
#include "platform/terminal/sixel_image.h"

namespace dw {
namespace {

constexpr uint32_t kImageId = 7;
// The cursor to a 0-based terminal cell.
void MoveTo(int col, int row, std::string& out) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The first and last framebuffer rows that differ from what the terminal shows; false when none.
bool ChangedRows(const TerminalPicture& picture, const uint8_t* pixels, int& first, int& last) {
  first = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth;
    if (std::memcmp(picture.lastPixels.data() + at, pixels + at, kScreenWidth) != 0) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return first >= 0;
}

void EncodeSixel(TerminalPicture& picture, const uint8_t* pixels, int originCol, int originRow,
                 int first, int last, std::string& out) {
  const int scale = PictureScale(picture);
  if (scale == 0) return;
  const int cellWidth = picture.cellWidth > 0 ? picture.cellWidth : kScreenWidth / kTextColumns;
  const int cellHeight = picture.cellHeight > 0 ? picture.cellHeight : kScreenHeight / kTextRows;
  // The image's corner: the middle of the text area, on a cell's corner.
  const int width = kScreenWidth * scale, height = kScreenHeight * scale;
  const int left = originCol + std::max(0, (kTextColumns * cellWidth - width) / 2 / cellWidth);
  const int top = originRow + std::max(0, (kTextRows * cellHeight - height) / 2 / cellHeight);
  const int fromCell = first * scale / cellHeight;
  const int fromRow = fromCell * cellHeight;
  MoveTo(left, top + fromCell, out);
  out += EncodeSixelImage(pixels, kScreenWidth, kScreenHeight, scale, fromRow,
                          (last + 1) * scale - fromRow);
}

void EncodeKitty(TerminalPicture& picture, const uint8_t* pixels, int originCol, int originRow,
                 int first, int last, std::string& out) {
  if (!picture.shown) {
    MoveTo(originCol, originRow, out);
    out += KittyShowImage(kImageId, pixels, kScreenWidth, kScreenHeight, kTextColumns, kTextRows);
  } else {
    out += KittyReplaceRows(kImageId, pixels, kScreenWidth, first, last - first + 1);
  }
}

}  // namespace

int PictureScale(const TerminalPicture& picture) {
  if (picture.cellWidth <= 0 || picture.cellHeight <= 0) return 1;
  return SixelScale(picture.cellWidth, picture.cellHeight, kTextColumns, kTextRows);
}

void EncodePicture(TerminalPicture& picture, const uint8_t* pixels, int originCol, int originRow,
                   std::string& out) {
  int first = 0, last = kScreenHeight - 1;
  if (picture.shown && !ChangedRows(picture, pixels, first, last)) return;
  if (picture.kind == TerminalGraphics::Sixel) {
    // Sixel terminals put the cursor after the image; keep it from scrolling the screen.
    if (!picture.shown) out += "\x1b[?8452h";
    EncodeSixel(picture, pixels, originCol, originRow, first, last, out);
  } else if (picture.kind == TerminalGraphics::Kitty) {
    EncodeKitty(picture, pixels, originCol, originRow, first, last, out);
  } else {
    return;
  }
  std::memcpy(picture.lastPixels.data(), pixels, picture.lastPixels.size());
  picture.shown = true;
}

void EncodePictureEnd(TerminalPicture& picture, std::string& out) {
  if (!picture.shown) return;
  if (picture.kind == TerminalGraphics::Kitty) out += KittyDeleteImage(kImageId);
  if (picture.kind == TerminalGraphics::Sixel) out += "\x1b[?8452l";
  out += "\x1b[0m\x1b[2J";  // the image's cells are cleared; the text is drawn again in full
  picture.shown = false;
}

}  // namespace dw
