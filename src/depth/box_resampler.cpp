// Area averaging of a grey image onto a grid of depth levels, fed one source row at a time, so
// that memory stays bounded by one image row and the target grid.
#include "depth/box_resampler.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

constexpr int kTopLevel = 63;

// Calls visit(target, weight) for every target cell that source cell `source` overlaps, weight
// being the covered fraction of the target cell. In units where a source cell is `targets`
// wide and a target cell `sources` wide, all the edges fall on whole numbers.
template <typename Visit>
void ForEachShare(uint32_t sources, uint32_t targets, uint32_t source, Visit visit) {
  const uint64_t start = uint64_t{source} * targets;
  const uint64_t end = start + targets;
  for (uint64_t target = start / sources; target < targets && target * sources < end; ++target) {
    const uint64_t low = std::max(start, target * sources);
    const uint64_t high = std::min(end, (target + 1) * sources);
    visit(static_cast<uint32_t>(target), static_cast<double>(high - low) / sources);
  }
}

// Resamples one row across: `in` holds `sources` values, `out` receives `targets` means.
void ResampleAcross(const double* in, uint32_t sources, double* out, uint32_t targets) {
  std::fill(out, out + targets, 0.0);
  for (uint32_t s = 0; s < sources; ++s) {
    ForEachShare(sources, targets, s, [&](uint32_t t, double w) { out[t] += w * in[s]; });
  }
}

uint8_t LevelOf(double grey, double white) {
  const double level = std::floor(grey / white * kTopLevel + 0.5);
  return static_cast<uint8_t>(std::clamp(level, 0.0, double{kTopLevel}));
}

}  // namespace

void StartResample(BoxResampler& resampler, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint32_t targetWidth, uint32_t targetHeight, double whiteValue) {
  BoxResampler& r = resampler;
  r.sourceWidth = sourceWidth;
  r.sourceHeight = sourceHeight;
  r.targetWidth = targetWidth;
  r.targetHeight = targetHeight;
  r.whiteValue = whiteValue > 0 ? whiteValue : 1;
  r.rowsAdded = 0;
  r.narrowFirst = sourceWidth >= targetWidth;
  const uint32_t working = r.narrowFirst ? targetWidth : sourceWidth;
  r.narrowed.assign(r.narrowFirst ? targetWidth : 0, 0.0);
  r.sums.assign(size_t{working} * targetHeight, 0.0);
}

void AddSourceRow(BoxResampler& resampler, const double* row) {
  BoxResampler& r = resampler;
  if (r.rowsAdded >= r.sourceHeight) return;
  const double* values = row;
  uint32_t working = r.sourceWidth;
  if (r.narrowFirst) {
    ResampleAcross(row, r.sourceWidth, r.narrowed.data(), r.targetWidth);
    values = r.narrowed.data();
    working = r.targetWidth;
  }
  ForEachShare(r.sourceHeight, r.targetHeight, r.rowsAdded, [&](uint32_t t, double w) {
    double* sum = r.sums.data() + size_t{t} * working;
    for (uint32_t x = 0; x < working; ++x) sum[x] += w * values[x];
  });
  ++r.rowsAdded;
}

std::vector<std::vector<uint8_t>> FinishResample(BoxResampler& resampler) {
  const BoxResampler& r = resampler;
  std::vector<std::vector<uint8_t>> levels(r.targetHeight, std::vector<uint8_t>(r.targetWidth));
  std::vector<double> wide(r.targetWidth);
  for (uint32_t y = 0; y < r.targetHeight; ++y) {
    const double* values;
    if (r.narrowFirst) {
      values = r.sums.data() + size_t{y} * r.targetWidth;
    } else {
      ResampleAcross(r.sums.data() + size_t{y} * r.sourceWidth, r.sourceWidth, wide.data(),
                     r.targetWidth);
      values = wide.data();
    }
    for (uint32_t x = 0; x < r.targetWidth; ++x) levels[y][x] = LevelOf(values[x], r.whiteValue);
  }
  return levels;
}

}  // namespace dw
