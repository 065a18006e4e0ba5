// The choice of the blocks: the smallest whole multiple at least as large as the area along
// each axis, so that smoothing only ever shrinks them and an edge blends over one pixel at most.
#include "platform/sdl/sharp_scaling.h"

#include <algorithm>

namespace dw {
namespace {

// Past this the blocks take more memory than a sharper edge is worth (8K screens).
constexpr int kLargestBlocks = 8192;

// The block's side along one axis of source pixels shown at area pixels.
int BlockSide(int source, int area, int largest) {
  const int atLeast = (area + source - 1) / source;
  return std::max(1, std::min(atLeast, largest / source));
}

}  // namespace

SharpScale ChooseSharpScale(int sourceW, int sourceH, int areaW, int areaH, int largestSide) {
  SharpScale scale;
  if (sourceW <= 0 || sourceH <= 0 || areaW <= 0 || areaH <= 0) return scale;
  if (areaW % sourceW == 0 && areaH % sourceH == 0) return scale;
  const int largest = largestSide > 0 ? std::min(largestSide, kLargestBlocks) : kLargestBlocks;
  scale.straight = false;
  scale.x = BlockSide(sourceW, areaW, largest);
  scale.y = BlockSide(sourceH, areaH, largest);
  return scale;
}

}  // namespace dw
