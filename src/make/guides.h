// The guide band above the picture: two black dots on white, one far-plane separation apart,
// which the viewer fuses into three to find the stereogram's focus.
#pragma once

#include <cstdint>

namespace dw {

struct GuideBand {
  uint32_t rows = 0;      // height of the band
  double separation = 0;  // distance of the dots' centres, output pixels
  double radius = 0;
  uint32_t width = 0;
};

// The band's height at dpi: a quarter inch, at least 4 rows.
uint32_t GuideRows(double dpi);
GuideBand MakeGuideBand(uint32_t width, double dpi, double farSeparation);
// One row of the band as channels bytes a pixel (white 255, the dots 0).
void DrawGuideRow(const GuideBand& band, uint32_t row, int channels, uint8_t* out);

}  // namespace dw
