// The display memory of the emulated PC: the 80 x 25 text cells, the 640 x 480 graphics
// framebuffer of colour indices, and the video mode that says which of the two is showing.
// The program writes here directly; front ends only present it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video/screen_geometry.h"

namespace dw {

enum class VideoMode : uint8_t { Text = 3, MonochromeText = 7, Graphics = 0x12 };

struct VideoMemory {
  // Cell (col, row), 1-based, is at CellOffset(col, row): character, then attribute.
  std::array<uint8_t, kTextCellCount * kCellBytes> cells{};
  // Pixel (x, y) is pixels[y * 640 + x], a colour index 0..15.
  std::array<uint8_t, kScreenWidth * kScreenHeight> pixels{};
  VideoMode mode = VideoMode::Text;
  // Bumped by every write, so a front end can tell whether anything changed since it looked.
  uint64_t generation = 0;
};

// Switches the mode the way the video BIOS does: the memory of the new mode starts cleared
// (text: spaces in light grey on black; graphics: all pixels black).
void SetVideoMode(VideoMemory& video, VideoMode mode);

// Sets one pixel to colour mod 16; positions off the screen are ignored.
inline void SetPixel(VideoMemory& video, int x, int y, uint8_t colour) {
  if (static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight)) {
    video.pixels[y * kScreenWidth + x] = colour & 0x0F;
    ++video.generation;
  }
}

// The standard 16-colour palette as 0xRRGGBB, used by every presentation of the screen.
extern const std::array<uint32_t, 16> kPaletteRgb;

}  // namespace dw
