// Area averaging and bilinear interpolation, across each row and down the map.
#include "make/depth_resampler.h"

#include <algorithm>
#include <cmath>

#include "make/link_geometry.h"

namespace dw {

void PrepareAxis(AxisResampler& axis, uint32_t sources, uint32_t targets) {
  axis.sources = sources;
  axis.targets = targets;
  axis.average = targets < sources;
  axis.first.clear();
  axis.fraction.clear();
  if (axis.average) {
    axis.prefix.assign(size_t{sources} + 1, 0.0);
    return;
  }
  axis.first.resize(targets);
  axis.fraction.resize(targets);
  const double scale = static_cast<double>(sources) / targets;
  for (uint32_t i = 0; i < targets; ++i) {
    // The centre of target i, in source samples; clamped at both ends.
    double at = (i + 0.5) * scale - 0.5;
    at = std::clamp(at, 0.0, static_cast<double>(sources - 1));
    uint32_t low = static_cast<uint32_t>(at);
    if (low + 1 >= sources) low = sources >= 2 ? sources - 2 : 0;
    axis.first[i] = low;
    axis.fraction[i] = sources >= 2 ? static_cast<float>(at - low) : 0.0f;
  }
}

void ResampleAxis(AxisResampler& axis, const float* in, float* out) {
  if (axis.sources == axis.targets) {
    std::copy(in, in + axis.targets, out);
    return;
  }
  if (!axis.average) {
    const uint32_t* first = axis.first.data();
    const float* fraction = axis.fraction.data();
    const float* last = in + axis.sources - 1;
    for (uint32_t i = 0; i < axis.targets; ++i) {
      const float* p = in + first[i];
      const float next = p < last ? p[1] : p[0];
      out[i] = p[0] + fraction[i] * (next - p[0]);
    }
    return;
  }
  // Area: the integral of the row (a step function) between the edges of each target cell.
  double* prefix = axis.prefix.data();
  for (uint32_t s = 0; s < axis.sources; ++s) prefix[s + 1] = prefix[s] + in[s];
  const uint64_t sources = axis.sources, targets = axis.targets;
  const auto integral = [&](uint64_t edge) {  // edge in units of 1 / targets source samples
    const uint64_t whole = edge / targets;
    const double part = static_cast<double>(edge % targets) / targets;
    return prefix[whole] + (part > 0 ? part * in[whole] : 0.0);
  };
  double below = 0;
  for (uint64_t t = 0; t < targets; ++t) {
    const double above = integral((t + 1) * sources);
    out[t] = static_cast<float>((above - below) * targets / sources);
    below = above;
  }
}

void StartDepthResampler(DepthResampler& r, uint32_t sourceWidth, uint32_t sourceHeight,
                         uint32_t targetWidth, uint32_t targetHeight, float white, bool invert) {
  r.sourceHeight = sourceHeight;
  r.targetWidth = targetWidth;
  r.targetHeight = targetHeight;
  r.white = white > 0 ? white : 1;
  r.invert = invert;
  PrepareAxis(r.across, sourceWidth, targetWidth);
  r.rowsIn = r.rowsOut = 0;
  r.pending = false;
  r.current.assign(targetWidth, 0.0f);
  r.previous.assign(targetWidth, 0.0f);
  r.mixed.assign(targetWidth, 0.0f);
  r.carry.assign(targetHeight < sourceHeight ? targetWidth : 0, 0.0f);
  r.out.assign(targetWidth, 0);
}

namespace {

void Convert(DepthResampler& r, const float* values) {
  const double scale = kDepthNear / double{r.white};
  for (uint32_t x = 0; x < r.targetWidth; ++x) {
    const double v = std::clamp(values[x] * scale + 0.5, 0.0, kDepthNear + 0.49);
    const uint16_t d = static_cast<uint16_t>(v);
    r.out[x] = r.invert ? static_cast<uint16_t>(kDepthNear - d) : d;
  }
}

// The source position of a target row's centre, bilinear down the map.
double CentreOf(const DepthResampler& r, uint32_t target) {
  return (target + 0.5) * r.sourceHeight / r.targetHeight - 0.5;
}

}  // namespace

void AddDepthRow(DepthResampler& r, const float* row) {
  if (r.rowsIn >= r.sourceHeight) return;
  r.previous.swap(r.current);
  ResampleAxis(r.across, row, r.current.data());
  const uint64_t source = r.rowsIn++;
  if (source == 0) r.previous = r.current;
  if (r.targetHeight == r.sourceHeight) {
    r.pending = true;
    return;
  }
  if (r.targetHeight > r.sourceHeight) return;  // interpolated as rows are taken
  // Area: source row s spans [s Ht, (s + 1) Ht) and target row t spans [t Hs, (t + 1) Hs).
  const uint64_t hs = r.sourceHeight, ht = r.targetHeight;
  const uint64_t low = source * ht, high = low + ht;
  const uint64_t end = (r.rowsOut + 1) * hs;  // end of the target row being averaged
  const float here = static_cast<float>(std::min(high, end) - low) / hs;
  for (uint32_t x = 0; x < r.targetWidth; ++x) r.mixed[x] += here * r.current[x];
  if (high >= end) {
    const float next = static_cast<float>(high - end) / hs;
    for (uint32_t x = 0; x < r.targetWidth; ++x) r.carry[x] = next * r.current[x];
    r.pending = true;
  }
}

const uint16_t* TakeDepthRow(DepthResampler& r) {
  if (r.rowsOut >= r.targetHeight) return nullptr;
  if (r.targetHeight <= r.sourceHeight) {
    if (!r.pending) return nullptr;
    r.pending = false;
    if (r.targetHeight == r.sourceHeight) {
      Convert(r, r.current.data());
    } else {
      Convert(r, r.mixed.data());
      r.mixed.swap(r.carry);
      std::fill(r.carry.begin(), r.carry.end(), 0.0f);
    }
    ++r.rowsOut;
    return r.out.data();
  }
  if (r.rowsIn == 0) return nullptr;
  // Bilinear: the target row lies between source rows rowsIn - 2 and rowsIn - 1, or beyond
  // the last when all are in.
  const double newest = r.rowsIn - 1.0;
  double at = CentreOf(r, r.rowsOut);
  if (at > newest && r.rowsIn < r.sourceHeight) return nullptr;
  float f = 1;
  if (r.rowsIn >= 2 && at < newest) f = static_cast<float>(std::max(0.0, at - (newest - 1)));
  for (uint32_t x = 0; x < r.targetWidth; ++x) {
    r.mixed[x] = r.previous[x] + f * (r.current[x] - r.previous[x]);
  }
  Convert(r, r.mixed.data());
  ++r.rowsOut;
  return r.out.data();
}

}  // namespace dw
