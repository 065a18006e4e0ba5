// Sixel images are placed at the cursor and can only start on a cell's corner: a picture starts
// at the corner of the cell that holds the centred picture's, and an update at the top of the
// cell row holding the first changed dot row. Kitty images are placed to the pixel and edited in
// place, row band by row band.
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

bool AreaKnown(const TerminalPicture& picture) {
  return picture.area.width > 0 && picture.area.height > 0;
}

void EncodeSixel(const TerminalPicture& picture, const uint8_t* pixels, int originCol,
                 int originRow, int first, int last, std::string& out) {
  PicturePlacement place =
      PlacePicture(picture.area, picture.columns, picture.rows, kLargestSixelImage);
  if (!AreaKnown(picture)) {
    // Cells of the text screen's own proportions, the picture over them.
    place = {1, originCol, originRow, 0, 0, kScreenHeight / kTextRows};
  }
  if (place.scale == 0) return;
  // Only a cell's corner can hold the picture's: it moves up and left into that corner.
  const int fromCell = first * place.scale / place.cellHeight;
  const int fromRow = fromCell * place.cellHeight;
  MoveTo(place.col, place.row + fromCell, out);
  out += EncodeSixelImage(pixels, kScreenWidth, kScreenHeight, place.scale, fromRow,
                          (last + 1) * place.scale - fromRow);
}

void EncodeKitty(TerminalPicture& picture, const uint8_t* pixels, int originCol, int originRow,
                 int first, int last, std::string& out) {
  if (picture.shown) {
    out += KittyReplaceRows(kImageId, pixels, kScreenWidth, first, last - first + 1,
                            picture.shownScale);
    return;
  }
  const PicturePlacement place = PlacePicture(picture.area, picture.columns, picture.rows);
  KittyPlacement keys;
  picture.shownScale = std::max(1, place.scale);
  if (place.scale > 0) {
    keys.xOffset = place.xOffset, keys.yOffset = place.yOffset;
    MoveTo(place.col, place.row, out);
  } else {
    // Too small, or of unknown size: the terminal shrinks the picture to the text screen.
    keys.columns = kTextColumns, keys.rows = kTextRows;
    MoveTo(originCol, originRow, out);
  }
  out += KittyShowImage(kImageId, pixels, kScreenWidth, kScreenHeight, picture.shownScale, keys);
}

}  // namespace

void NoteTerminalArea(TerminalPicture& picture, int columns, int rows, PixelArea told) {
  if (told.width <= 0 || told.height <= 0) {
    told = {};
    if (AreaKnown(picture) && picture.columns > 0 && picture.rows > 0) {
      told = TextAreaPixels({}, picture.area.width / picture.columns,
                            picture.area.height / picture.rows, {}, columns, rows);
    }
  }
  picture.area = TextAreaPixels(told, 0, 0, {}, columns, rows);
  picture.columns = columns;
  picture.rows = rows;
}

bool PictureFits(const TerminalPicture& picture) {
  if (picture.kind != TerminalGraphics::Sixel || !AreaKnown(picture)) return true;
  return PlacePicture(picture.area, picture.columns, picture.rows).scale > 0;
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
