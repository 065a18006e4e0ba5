// A frame as the window presented it, read back from the renderer: what tests and measurements
// compare with the screen they expect.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

struct PresentedFrame {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row by row
};

}  // namespace dw
