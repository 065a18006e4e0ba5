// Resampling a depth map, streamed row by row, onto the working grid: area averages where the
// grid is coarser than the map, bilinear interpolation where it is finer, each axis on its own.
// Only a few rows are held, whatever the sizes.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

// Resampling of one row from `sources` to `targets` samples, prepared once.
struct AxisResampler {
  uint32_t sources = 0, targets = 0;
  bool average = false;  // area average (targets < sources), else bilinear (or a copy)
  // Bilinear: target i = in[first[i]] + fraction[i] * (in[first[i] + 1] - in[first[i]]).
  std::vector<uint32_t> first;
  std::vector<float> fraction;
  std::vector<double> prefix;  // area average: running sums of the input row
};

void PrepareAxis(AxisResampler& axis, uint32_t sources, uint32_t targets);
void ResampleAxis(AxisResampler& axis, const float* in, float* out);

// The whole map: source rows go in, finished target rows come out as depth values 0..65535.
struct DepthResampler {
  uint32_t sourceHeight = 0, targetWidth = 0, targetHeight = 0;
  float white = 1;  // the source value of the nearest point
  bool invert = false;
  AxisResampler across;
  uint32_t rowsIn = 0, rowsOut = 0;
  bool pending = false;         // equal heights or area: a completed row waits in `mixed`
  std::vector<float> current;   // the newest source row, resampled across
  std::vector<float> previous;  // the one before it (bilinear down the map)
  std::vector<float> mixed;     // the target row being averaged, or interpolated
  std::vector<float> carry;     // area: the share of the next target row
  std::vector<uint16_t> out;
};

void StartDepthResampler(DepthResampler& r, uint32_t sourceWidth, uint32_t sourceHeight,
                         uint32_t targetWidth, uint32_t targetHeight, float white, bool invert);
// One source row of sourceWidth values, top row first.
void AddDepthRow(DepthResampler& r, const float* row);
// The next completed target row, or null when it needs more source rows (or all are out).
const uint16_t* TakeDepthRow(DepthResampler& r);

}  // namespace dw
