// For every pixel of a stereogram, the separation whose symmetric pixel pair matches best: the
// absolute differences of the pixels s apart, summed over a window centred between them, for
// every s in a range, the least chosen and refined to a fraction of a pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "reveal/stereo_image.h"

namespace dw {

struct MatchSettings {
  int lowest = 0, highest = 0;   // the separations tried
  int radiusX = 4, radiusY = 4;  // the window is (2 radiusX + 1) x (2 radiusY + 1) pixels
  bool shiftable = true;  // each pixel judged by the best of the windows that cover it across
  int threads = 1;
};

struct SeparationMap {
  uint32_t width = 0, height = 0;
  std::vector<float> separation;  // for every pixel, centred between its two pixels
  // How distinct the best match is: its window's difference over the largest difference of
  // any separation tried, 0 for a perfect match, near 1 where nothing matches (a point hidden
  // from one eye, or a patch without texture). Columns too near a side to be measured get
  // the far plane (the highest separation tried).
  std::vector<float> cost;
};

// Throws std::invalid_argument when the picture is too narrow for the range and window.
SeparationMap MatchSeparations(const StereoImage& image, const MatchSettings& settings);

}  // namespace dw
