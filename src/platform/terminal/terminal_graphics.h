// The graphics screen in a terminal that shows pixels: the 640 x 480 framebuffer as one image
// in the middle of the terminal's text area, each dot a square of whole pixels, sent whole the
// first time and then as the rows that changed, and taken away again when text mode returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/picture_placement.h"
#include "platform/video/screen_geometry.h"

namespace dw {

struct TerminalPicture {
  TerminalGraphics kind = TerminalGraphics::None;
  PixelArea area;             // the terminal's text area; 0 x 0 when the terminal did not say
  int columns = 0, rows = 0;  // the terminal's size in cells
  bool shown = false;         // an image stands on the terminal
  int shownScale = 1;         // the pixels per dot of the image data the terminal holds
  std::array<uint8_t, kScreenWidth * kScreenHeight> lastPixels{};  // what it shows
};

// Notes the terminal's size in cells and its text area in pixels where it tells it (the
// window's size after a resize); where it does not, its cells are taken to have kept their size.
void NoteTerminalArea(TerminalPicture& picture, int columns, int rows, PixelArea told);

// Whether the screen can be shown: a sixel picture needs an area of at least 640 x 480 pixels
// (one of unknown size is tried); kitty shrinks a picture to the text screen's cells instead.
bool PictureFits(const TerminalPicture& picture);

// Appends to out what brings the terminal's image up to the framebuffer; nothing when nothing
// changed. Where the terminal's area is not known, or kitty's is too small, the image goes over
// the 80 x 25 cells whose top left corner is terminal cell (originCol, originRow), both 0-based.
// The cursor is left anywhere.
void EncodePicture(TerminalPicture& picture, const uint8_t* pixels, int originCol, int originRow,
                   std::string& out);

// Appends what takes the image away, before the text screen is drawn again in full.
void EncodePictureEnd(TerminalPicture& picture, std::string& out);

}  // namespace dw
