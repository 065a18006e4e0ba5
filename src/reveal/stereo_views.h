// Views anyone can see, made from a revealed stereogram: the picture's own dots, each point's
// taken from its left pixel, moved apart in a left and a right view by as much as the point
// stands out from the far plane.
#pragma once

#include <cstdint>
#include <vector>

#include "reveal/reveal_depth.h"
#include "reveal/stereo_image.h"

namespace dw {

// Red, green and blue rows of width x height pixels.
struct RgbPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// The left eye's view in red, the right eye's in green and blue (red/cyan glasses), the size
// of the stereogram.
RgbPicture MakeAnaglyph(const StereoImage& image, const RevealedDepth& depth);

// The two views side by side, twice as wide: left view on the left for parallel viewing, on
// the right for crossed eyes.
RgbPicture MakePair(const StereoImage& image, const RevealedDepth& depth, bool crossEyed);

}  // namespace dw
