// Area averaging of grey values onto a grid of depth levels 0..63, fed one source row at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

// Area averaging from a source grid onto a target grid, fed one source row at a time. Each
// target sample is the mean of the source over its rectangle, partly covered source samples
// counting by the fraction covered.
struct BoxResampler {
  uint32_t sourceWidth = 0, sourceHeight = 0;
  uint32_t targetWidth = 0, targetHeight = 0;
  double whiteValue = 1;  // the grey that maps to level 63
  uint32_t rowsAdded = 0;
  // Rows are summed at the narrower of the two widths: a wider source row is narrowed to the
  // target width as it comes, a narrower one is widened only once the target rows are done.
  bool narrowFirst = false;
  std::vector<double> narrowed;
  std::vector<double> sums;  // targetHeight rows of the working width
};

void StartResample(BoxResampler& resampler, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint32_t targetWidth, uint32_t targetHeight, double whiteValue);
// One source row of sourceWidth grey values, top row first.
void AddSourceRow(BoxResampler& resampler, const double* row);
// The target rows as depth levels 0..63, rounded to nearest; needs every source row.
std::vector<std::vector<uint8_t>> FinishResample(BoxResampler& resampler);

}  // namespace dw
