// The part of a frame that differs from the frame before: the animation formats store only it,
// drawn over what is there.
#pragma once

#include <cstdint>
#include <vector>

#include "make/animation_frames.h"

namespace dw {

struct FrameBox {
  uint32_t x = 0, y = 0, width = 0, height = 0;  // empty (0 x 0) when nothing changed
};

// The smallest box holding every pixel of `frame` that differs from `last` (the same size and
// layout); the whole frame when last is empty.
FrameBox ChangedBox(const AnimationFrame& frame, const std::vector<uint8_t>& last);

}  // namespace dw
