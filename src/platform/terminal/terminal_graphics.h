// The graphics screen in a terminal that shows pixels: the 640 x 480 framebuffer as one image
// over the 80 x 25 text area (its middle, when the terminal is larger), sent whole the first
// time and then as the rows that changed, and taken away again when text mode returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/graphics_probe.h"
#include "platform/video/screen_geometry.h"

namespace dw {

struct TerminalPicture {
  TerminalGraphics kind = TerminalGraphics::None;
  int cellWidth = 0, cellHeight = 0;  // pixels of one cell; 0 when the terminal did not say
  bool shown = false;                 // an image stands on the terminal
  std::array<uint8_t, kScreenWidth * kScreenHeight> lastPixels{};  // what it shows
};

// Terminal pixels per framebuffer dot for sixel images: the largest that fits the text area,
// 1 when the cell size is not known; 0 when the area is too small for the screen.
int PictureScale(const TerminalPicture& picture);

// Appends to out what brings the terminal's image up to the framebuffer, drawn over the 80 x
// 25 cells whose top left corner is terminal cell (originCol, originRow), both 0-based; nothing
// when nothing changed. The cursor is left anywhere.
void EncodePicture(TerminalPicture& picture, const uint8_t* pixels, int originCol, int originRow,
                   std::string& out);

// Appends what takes the image away, before the text screen is drawn again in full.
void EncodePictureEnd(TerminalPicture& picture, std::string& out);

}  // namespace dw
