// Resampling a depth map, streamed row by row, onto the working grid: area averages where the
// grid is coarser than the map, bilinear interpolation where it is finer, each axis on its own.
// Down the map first, at the map's width, holding only a few rows; then across, row by row,
// which the threads that make the rows do for themselves.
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
};

void PrepareAxis(AxisResampler& axis, uint32_t sources, uint32_t targets);
// prefix: working memory of sources + 1 values (area averages only).
void ResampleAxis(const AxisResampler& axis, const float* in, float* out,
                  std::vector<double>& prefix);

// Down the map: source rows go in, target rows (still at the map's width) come out.
struct DepthResampler {
  uint32_t sourceWidth = 0, sourceHeight = 0, targetHeight = 0;
  uint32_t rowsIn = 0, rowsOut = 0;
  bool pending = false;         // equal heights or area: a completed row waits
  std::vector<float> current;   // the newest source row
  std::vector<float> previous;  // the one before it (bilinear)
  std::vector<float> mixed;     // the target row being averaged, or interpolated
  std::vector<float> carry;     // area: the share of the next target row
};

void StartDepthResampler(DepthResampler& r, uint32_t sourceWidth, uint32_t sourceHeight,
                         uint32_t targetHeight);
// One source row of sourceWidth values, top row first.
void AddDepthRow(DepthResampler& r, const float* row);
// The next completed target row, or null when it needs more source rows (or all are out).
const float* TakeDepthRow(DepthResampler& r);

// Depth values 0..65535 from map values, `white` the value of the nearest point; inverted
// (65535 - v) when asked. Values beyond 0..white are clamped.
void ConvertDepth(const float* values, uint32_t count, float white, bool invert, uint16_t* out);

// A row of depth values made k times wider by the same bilinear rule as ResampleAxis, for the
// common case of a working row k (1 .. kMaxOversample) times as wide as the map: the map's values
// are converted once, and only the interpolation runs on every working pixel. Returns a bound
// on the steps between neighbouring values of out (none is steeper), which linking needs.
uint32_t WidenDepth(const uint16_t* narrow, uint32_t sources, uint32_t k, uint16_t* out);

}  // namespace dw
