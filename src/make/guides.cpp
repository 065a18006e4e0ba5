// A band a quarter inch high with two round dots about 1/20 inch across.
#include "make/guides.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dw {

uint32_t GuideRows(double dpi) {
  // At 300 dpi the band is 75 rows. At 10 dpi, round(2.5) gives 3, which is raised to 4.
  return static_cast<uint32_t>(std::max(4.0, std::round(dpi / 4)));
}

GuideBand MakeGuideBand(uint32_t width, double dpi, double farSeparation) {
  GuideBand band;
  band.width = width;
  band.rows = GuideRows(dpi);
  band.separation = farSeparation;
  // At 300 dpi the radius is 7.5 pixels, a diameter of 1/20 inch. It is never below 1.
  band.radius = std::max(1.0, dpi / 40);
  return band;
}

void DrawGuideRow(const GuideBand& band, uint32_t row, int channels, uint8_t* out) {
  std::memset(out, 255, size_t{band.width} * static_cast<size_t>(channels));
  // dy is the distance from the band's centre line to this row's pixel centres. Rows at or beyond
  // the radius stay all white.
  const double cy = band.rows / 2.0, dy = row + 0.5 - cy;
  if (std::fabs(dy) >= band.radius) return;
  // The half width of the dot's chord on this row.
  const double half = std::sqrt(band.radius * band.radius - dy * dy);
  for (int side = -1; side <= 1; side += 2) {
    const double cx = band.width / 2.0 + side * band.separation / 2;
    // A pixel is black when its centre (x + 0.5) lies within the chord, clamped to the row.
    const double from = std::max(0.0, std::ceil(cx - half - 0.5));
    const double to = std::min(band.width - 1.0, std::floor(cx + half - 0.5));
    for (double x = from; x <= to; ++x) {
      std::memset(out + static_cast<size_t>(x) * channels, 0, static_cast<size_t>(channels));
    }
  }
}

}  // namespace dw
