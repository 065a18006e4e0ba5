// The screen as the monitor shows it, as colour indices 0..15: the text screen drawn with the
// 8 x 16 font into 640 x 400 pixels (attribute bit 7 a bright background, no blinking, no
// cursor), or the 640 x 480 graphics framebuffer as it is. Screenshots, replay snapshots and
// the window all present the screen through this.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video/video_memory.h"

namespace dw {

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // width x height, row by row
};

// Draws the text cells into out, which holds kTextPixelWidth x kTextPixelHeight indices.
void RasteriseText(const VideoMemory& video, uint8_t* out);
// Draws one text row (1-based) into out, which holds kTextPixelWidth x kGlyphHeight indices.
void RasteriseTextRow(const VideoMemory& video, int row, uint8_t* out);
// The screen of the current mode.
ScreenImage ScreenAsShown(const VideoMemory& video);

}  // namespace dw
