// The straightened copy of a rising picture, and its separations bent back.
#include "reveal/unshear.h"

#include <algorithm>
#include <cmath>

#include "reveal/reveal_depth.h"

namespace dw {

Straightening PlanStraightening(const StereoImage& image, double slope) {
  Straightening plan;
  plan.slope = slope;
  // Span is how far the last column's rows move relative to the first. For slope -0.01 and width
  // 201, span is 2, so lift is 2 and column 0 moves down two rows while column 200 stays put;
  // either way the copy grows by ceil(span) rows.
  const double span = std::abs(slope) * (image.width > 0 ? image.width - 1 : 0);
  plan.lift = slope < 0 ? span : 0;
  plan.height = image.height + static_cast<uint32_t>(std::ceil(span));
  return plan;
}

StereoImage Straighten(const StereoImage& image, const Straightening& plan, bool nearest) {
  // Checked before the copy is allocated.
  if (uint64_t{plan.height} * image.width > 2 * kMaxRevealPixels) {
    throw NoStereogramError("the picture's repeat rises too steeply for a picture this large");
  }
  StereoImage copy;
  copy.width = image.width;
  copy.height = plan.height;
  copy.channels = image.channels;
  copy.planes.resize(size_t{copy.width} * copy.height * static_cast<size_t>(copy.channels));
  const int64_t last = int64_t{image.height} - 1;
  for (uint32_t x = 0; x < image.width; ++x) {
    // The copy's row v shows the picture's row v - (slope x + lift): the same fraction for
    // every row of a column.
    const double offset = plan.slope * x + plan.lift;
    const double whole = std::floor(offset);
    // For offset 2.3, whole is 2 and weight is 77, so copy row v takes 77/256 of row v - 3 and
    // 179/256 of row v - 2. A fraction that rounds up to 256 becomes a whole row more of shift.
    auto weight = static_cast<int>(std::lround((offset - whole) * 256));  // of the row above
    int64_t shift = static_cast<int64_t>(whole);
    if (weight == 256) weight = 0, shift += 1;
    // Rounds the blend to one row or the other.
    if (nearest) weight = weight >= 128 ? 256 : 0;
    for (int c = 0; c < image.channels; ++c) {
      for (uint32_t v = 0; v < copy.height; ++v) {
        // Row v - offset lies between rows v - shift - 1 (weight) and v - shift.
        const int64_t below = std::clamp(int64_t{v} - shift, int64_t{0}, last);
        const int64_t above = std::clamp(int64_t{v} - shift - 1, int64_t{0}, last);
        const int mix = image.Row(c, static_cast<uint32_t>(above))[x] * weight +
                        image.Row(c, static_cast<uint32_t>(below))[x] * (256 - weight);
        copy.planes[(size_t{static_cast<uint32_t>(c)} * copy.height + v) * copy.width + x] =
            static_cast<uint8_t>((mix + 128) >> 8);
      }
    }
  }
  return copy;
}

SeparationMap Unstraighten(const SeparationMap& straight, const Straightening& plan,
                           uint32_t height) {
  SeparationMap map;
  map.width = straight.width;
  map.height = height;
  map.separation.resize(size_t{map.width} * height);
  const double last = static_cast<double>(straight.height) - 1;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < map.width; ++x) {
      // Pixel (x, y) lies at copy row v, kept within the copy; for v = 5.25 the value is three
      // quarters of row 5 and a quarter of row 6, and next stays on the last row at the bottom
      // edge.
      const double v = std::clamp(y + plan.slope * x + plan.lift, 0.0, last);
      const auto top = static_cast<uint32_t>(v);
      const uint32_t next = std::min(top + 1, straight.height - 1);
      const auto f = static_cast<float>(v - top);
      const float a = straight.separation[size_t{top} * map.width + x];
      const float b = straight.separation[size_t{next} * map.width + x];
      map.separation[size_t{y} * map.width + x] = a + (b - a) * f;
    }
  }
  return map;
}

}  // namespace dw
