// Mode switching of the display memory and the fixed 16-colour palette.
#include "platform/video/video_memory.h"

namespace dw {

const std::array<uint32_t, 16> kPaletteRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void SetVideoMode(VideoMemory& video, VideoMode mode) {
  video.mode = mode;
  if (mode != VideoMode::Graphics) {
    for (std::size_t i = 0; i < video.cells.size(); i += 2) {
      video.cells[i] = ' ';
      video.cells[i + 1] = 0x07;
    }
  } else {
    video.pixels.fill(0);
  }
  ++video.generation;
}

}  // namespace dw
