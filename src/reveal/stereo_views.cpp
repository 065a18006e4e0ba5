// Each view is drawn backwards: a view's pixel takes the colour of the point its depth puts
// there, which keeps every pixel filled without a z-buffer.
#include "reveal/stereo_views.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

// The colour of the point centred at column x of row y: its left pixel's.
void PointColour(const StereoImage& image, const SeparationMap& map, int64_t x, uint32_t y,
                 uint8_t* rgb) {
  const int64_t w = image.width;
  x = std::clamp<int64_t>(x, 0, w - 1);
  const float s = map.separation[size_t{y} * image.width + static_cast<size_t>(x)];
  // Near the picture's sides one of the two pixels is outside it: the other shows the point.
  int64_t from = x - std::lround(s / 2);
  if (from < 0) from = x + std::lround(s / 2);
  from = std::clamp<int64_t>(from, 0, w - 1);
  for (int c = 0; c < 3; ++c) {
    rgb[c] = image.Row(image.channels == 3 ? c : 0, y)[from];
  }
}

// One view's row: side -1 for the left eye, 1 for the right. A near point shows further right
// to the left eye and further left to the right eye, by half its rise from the far plane.
void ViewRow(const StereoImage& image, const RevealedDepth& depth, uint32_t y, int side,
             uint8_t* out) {
  const SeparationMap& map = depth.separations;
  for (uint32_t x = 0; x < image.width; ++x) {
    const float s = map.separation[size_t{y} * image.width + x];
    const double shift = (depth.farSeparation - s) / 2;
    const auto from = static_cast<int64_t>(x) + static_cast<int64_t>(std::lround(side * shift));
    PointColour(image, map, from, y, out + size_t{x} * 3);
  }
}

uint8_t Grey(const uint8_t* rgb) {
  return static_cast<uint8_t>((54 * rgb[0] + 183 * rgb[1] + 19 * rgb[2] + 128) >> 8);
}

}  // namespace

void AnaglyphRow(const StereoImage& image, const RevealedDepth& depth, uint32_t y, uint8_t* rgb) {
  std::vector<uint8_t> left(size_t{image.width} * 3), right(left.size());
  ViewRow(image, depth, y, -1, left.data());
  ViewRow(image, depth, y, 1, right.data());
  for (uint32_t x = 0; x < image.width; ++x) {
    const uint8_t cyan = Grey(&right[size_t{x} * 3]);
    rgb[x * 3] = Grey(&left[size_t{x} * 3]);
    rgb[x * 3 + 1] = cyan, rgb[x * 3 + 2] = cyan;
  }
}

void PairRow(const StereoImage& image, const RevealedDepth& depth, uint32_t y, bool crossEyed,
             uint8_t* rgb) {
  ViewRow(image, depth, y, crossEyed ? 1 : -1, rgb);
  ViewRow(image, depth, y, crossEyed ? -1 : 1, rgb + size_t{image.width} * 3);
}

}  // namespace dw
