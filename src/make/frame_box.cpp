// Comparing a frame with the last one, row by row and then pixel by pixel at the box's edges.
#include "make/frame_box.h"

#include <algorithm>
#include <cstring>

namespace dw {

FrameBox ChangedBox(const AnimationFrame& frame, const std::vector<uint8_t>& last) {
  if (last.size() != frame.pixels.size()) return {0, 0, frame.width, frame.height};
  const size_t c = static_cast<size_t>(frame.channels);
  const size_t rowBytes = size_t{frame.width} * c;
  uint32_t top = frame.height, bottom = 0, left = frame.width, right = 0;
  for (uint32_t y = 0; y < frame.height; ++y) {
    const uint8_t* a = frame.pixels.data() + y * rowBytes;
    const uint8_t* b = last.data() + y * rowBytes;
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    uint32_t first = 0;
    while (std::memcmp(a + first * c, b + first * c, c) == 0) ++first;
    uint32_t end = frame.width;
    while (std::memcmp(a + (end - 1) * c, b + (end - 1) * c, c) == 0) --end;
    left = std::min(left, first);
    right = std::max(right, end);
  }
  if (top == frame.height) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace dw
