// The placement of the graphics screen in the terminal's pixels. Every size here comes from the
// terminal's replies and is taken as untrusted: sizes of no pixels or of no cells, and cells
// smaller than a pixel, give no placement.
#include "platform/terminal/picture_placement.h"

#include <algorithm>

#include "platform/video/screen_geometry.h"

namespace dw {
namespace {

// Pixels past this are no terminal's; they would only make huge images.
constexpr long kLargestArea = 1L << 15;
constexpr long kLargestScale = 8;

bool Usable(PixelArea area) {
  return area.width > 0 && area.height > 0 && area.width <= kLargestArea &&
         area.height <= kLargestArea;
}

}  // namespace

PixelArea TextAreaPixels(PixelArea reported, int cellWidth, int cellHeight, PixelArea window,
                         int columns, int rows) {
  if (columns <= 0 || rows <= 0) return {};
  const long width = long{cellWidth} * columns, height = long{cellHeight} * rows;
  PixelArea area;
  if (Usable(reported)) {
    area = reported;
  } else if (cellWidth > 0 && cellHeight > 0 && width <= kLargestArea && height <= kLargestArea) {
    area = {static_cast<int>(width), static_cast<int>(height)};
  } else if (Usable(window)) {
    area = window;
  }
  // Some terminals count the border round the cells as well: only whole cells hold a picture.
  area.width -= area.width % columns;
  area.height -= area.height % rows;
  return Usable(area) ? area : PixelArea{};
}

PicturePlacement PlacePicture(PixelArea area, int columns, int rows, PixelArea largest) {
  PicturePlacement placement;
  if (!Usable(area) || columns <= 0 || rows <= 0) return placement;
  const int cellWidth = area.width / columns, cellHeight = area.height / rows;
  if (cellWidth <= 0 || cellHeight <= 0) return placement;
  placement.scale = static_cast<int>(std::min(
      {long{area.width} / kScreenWidth, long{area.height} / kScreenHeight, kLargestScale}));
  if (placement.scale == 0) return placement;
  // Smaller when the terminal takes no image so large, but never too small to show.
  placement.scale = static_cast<int>(
      std::clamp(std::min(long{largest.width} / kScreenWidth, long{largest.height} / kScreenHeight),
                 1L, long{placement.scale}));
  const int left = (area.width - kScreenWidth * placement.scale) / 2;
  const int top = (area.height - kScreenHeight * placement.scale) / 2;
  placement.col = left / cellWidth;
  placement.row = top / cellHeight;
  placement.xOffset = left % cellWidth;
  placement.yOffset = top % cellHeight;
  placement.cellHeight = cellHeight;
  return placement;
}

}  // namespace dw
