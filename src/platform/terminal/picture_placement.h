// Where the 640 x 480 graphics screen goes in a terminal that shows pixels: the terminal's
// whole text area in pixels, as it tells it, the largest whole number of terminal pixels per
// dot at which the screen fits that area, and the screen's corner in the area's middle.
#pragma once

namespace dw {

// The text area of a terminal of columns x rows cells, in pixels; 0 x 0 when not known.
struct PixelArea {
  int width = 0, height = 0;
};

struct PicturePlacement {
  int scale = 0;                 // terminal pixels per dot; 0 when the area is too small
  int col = 0, row = 0;          // the cell (0-based) holding the picture's top left corner
  int xOffset = 0, yOffset = 0;  // pixels from that cell's corner to the picture's
  int cellHeight = 0;            // pixels of one cell row
};

// The area from what the terminal told: its size report in pixels (CSI 14 t), else its cell
// size (CSI 16 t) times the cells, else the pixels of its window size (TIOCGWINSZ); in whole
// cells, 0 x 0 where nothing usable was told.
PixelArea TextAreaPixels(PixelArea reported, int cellWidth, int cellHeight, PixelArea window,
                         int columns, int rows);

// The picture centred in an area of the given size that holds columns x rows cells, at most 8
// pixels a dot and at most `largest` pixels in all. A size the terminal did not tell, or
// nonsense it told, gives scale 0.
PicturePlacement PlacePicture(PixelArea area, int columns, int rows,
                              PixelArea largest = {1 << 15, 1 << 15});

// The largest sixel image to send: xterm draws nothing of a larger one, which its default
// settings make 1000 x 1000, and it does not tell its own.
inline constexpr PixelArea kLargestSixelImage{1000, 1000};

}  // namespace dw
