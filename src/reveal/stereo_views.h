// Views anyone can see, made from a revealed stereogram: the picture's own dots, each point's
// taken from its left pixel, moved apart in a left and a right view by as much as the point
// stands out from the far plane.
#pragma once

#include <cstdint>
#include <vector>

#include "reveal/reveal_depth.h"
#include "reveal/stereo_image.h"

namespace dw {

// One row y of the anaglyph, width x 3 bytes: the left eye's view in red, the right eye's in
// green and blue (red/cyan glasses), the size of the stereogram.
void AnaglyphRow(const StereoImage& image, const RevealedDepth& depth, uint32_t y, uint8_t* rgb);

// One row y of the pair, 2 width x 3 bytes: the two views side by side, the left view on the
// left for parallel viewing, on the right for crossed eyes.
void PairRow(const StereoImage& image, const RevealedDepth& depth, uint32_t y, bool crossEyed,
             uint8_t* rgb);

}  // namespace dw
