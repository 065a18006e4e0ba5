// The windowed matcher: per band of rows, running column sums of the differences for every
// separation, slid down one row at a time, and per row a prefix sum across for the window
// (adding the window's columns one pass each, vectorised, was half again slower).
#include "reveal/separation_match.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <thread>

namespace dw {
namespace {

// The inner loops are built twice, for AVX2 and for any x86-64, and the processor picks at
// start-up; elsewhere they are built once.
#if defined(__x86_64__) && defined(__GNUC__)
#define DW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DW_VECTOR_CLONES
#endif

// The columns every separation can be measured at: the window's pixels on both sides inside.
struct Columns {
  uint32_t first = 0, end = 0;
};

// Nearer the sides, only smaller separations have both their pixels inside.
Columns MeasuredColumns(uint32_t width, int separation, int radius) {
  Columns c;
  const int64_t first = separation / 2 + radius;
  const int64_t end = int64_t{width} - (separation + 1) / 2 - radius;
  if (end <= first) throw std::invalid_argument("the picture is too narrow for its separation");
  c.first = static_cast<uint32_t>(first), c.end = static_cast<uint32_t>(end);
  return c;
}

// One band's state: for every separation, the column sums of differences over the rows of the
// window, and a row of window costs.
struct BandState {
  int count = 0;  // separations
  uint32_t width = 0;
  // count rows of width; a column holds at most 255 x 3 channels x 25 rows, within 16 bits
  std::vector<uint16_t> columnSums;
  std::vector<int32_t> prefix;  // width + 1
  std::vector<int32_t> costs;   // count rows of width
  std::vector<int32_t> best;
  std::vector<int32_t> bestIndex;
  std::vector<int32_t> worst;              // the largest cost of any separation
  std::vector<int32_t> shifted, shifted2;  // ShiftWindows' working rows
};

// Adds (sign 1) or takes away (sign -1) the differences of image row y.
DW_VECTOR_CLONES void AccumulateRow(const StereoImage& image, uint32_t y, int sign,
                                    const MatchSettings& m, BandState& b) {
  for (int i = 0; i < b.count; ++i) {
    const int s = m.lowest + i;
    uint16_t* sums = b.columnSums.data() + size_t(i) * b.width;
    const uint32_t n = image.width - static_cast<uint32_t>(s);
    for (int c = 0; c < image.channels; ++c) {
      const uint8_t* a = image.Row(c, y);
      const uint8_t* d = a + s;
      // Differences of bytes into sums of 16 bits: the widest SIMD lanes the sums fit in.
      if (sign > 0) {
        for (uint32_t x = 0; x < n; ++x) {
          sums[x] = static_cast<uint16_t>(sums[x] + (a[x] > d[x] ? a[x] - d[x] : d[x] - a[x]));
        }
      } else {
        for (uint32_t x = 0; x < n; ++x) {
          sums[x] = static_cast<uint16_t>(sums[x] - (a[x] > d[x] ? a[x] - d[x] : d[x] - a[x]));
        }
      }
    }
  }
}

// Each window's cost becomes the least of the windows up to radius to its left or right, so
// that a pixel near an edge in depth is judged by a window that keeps to its own side of it
// rather than one that straddles the edge (the windows of one separation, shifted). The least
// over spans of 1, 2, 4 ... columns is built by doubling, then two spans cover the 2 radius + 1;
// costs outside [first, end) are kUnmeasured, so they never win.
// to[i] = the least of from[i] and from[i + span], or from[i] where that is past count.
DW_VECTOR_CLONES void LeastOfTwo(const int32_t* __restrict from, int32_t* __restrict to,
                                 uint32_t count, uint32_t span) {
  const uint32_t both = count > span ? count - span : 0;
  for (uint32_t i = 0; i < both; ++i) to[i] = std::min(from[i], from[i + span]);
  for (uint32_t i = both; i < count; ++i) to[i] = from[i];
}

// costs[first + i] = the least of spans[i] and spans[i + later] for i in [0, end - first).
DW_VECTOR_CLONES void LeastOfSpans(const int32_t* __restrict spans, int32_t* __restrict costs,
                                   uint32_t first, uint32_t end, uint32_t later) {
  int32_t* out = costs + first;
  for (uint32_t i = 0; i < end - first; ++i) out[i] = std::min(spans[i], spans[i + later]);
}

DW_VECTOR_CLONES void ShiftWindows(int32_t* __restrict costs, int32_t* __restrict one,
                                   int32_t* __restrict other, uint32_t first, uint32_t end,
                                   int radius) {
  const uint32_t r = static_cast<uint32_t>(radius);
  const uint32_t low = first - r, count = end + r - low;
  LeastOfTwo(costs + low, one, count, 1);  // one[i]: the least of the 2 from costs[low + i]
  uint32_t span = 2;
  int32_t* from = one;
  int32_t* to = other;
  while (span < r + 1) {
    LeastOfTwo(from, to, count, span);
    std::swap(from, to);
    span *= 2;
  }
  // Two spans cover the window's 2 r + 1 columns: from x - r, and ending at x + r.
  LeastOfSpans(from, costs, first, end, 2 * r + 1 - span);
}

// Each separation's costs where it can be measured, kUnmeasured elsewhere.
constexpr int32_t kUnmeasured = std::numeric_limits<int32_t>::max() / 4;
// How distinct a match near the sides must be, where few separations compete.
constexpr float kSureNearSides = 0.25f;

DW_VECTOR_CLONES void MatchRow(const MatchSettings& m, uint32_t width, BandState& b,
                               float* separation, float* cost) {
  std::fill(b.best.begin(), b.best.end(), kUnmeasured);
  std::fill(b.worst.begin(), b.worst.end(), 0);
  std::fill(b.bestIndex.begin(), b.bestIndex.end(), 0);
  for (int i = 0; i < b.count; ++i) {
    const int s = m.lowest + i;
    const uint16_t* sums = b.columnSums.data() + size_t(i) * width;
    int32_t* prefix = b.prefix.data();
    prefix[0] = 0;
    for (uint32_t x = 0; x < width; ++x) prefix[x + 1] = prefix[x] + sums[x];
    // The arrays never overlap; saying so lets the compiler vectorise the loops.
    int32_t* __restrict costs = b.costs.data() + size_t(i) * width;
    int32_t* __restrict best = b.best.data();
    int32_t* __restrict bestIndex = b.bestIndex.data();
    int32_t* __restrict worst = b.worst.data();
    const Columns cols = MeasuredColumns(width, s, m.radiusX);
    const uint32_t first = cols.first, end = cols.end;
    // The pair of a point centred at column x starts at x - s / 2: its window's first pair at
    // x - s / 2 - radius, where (for the first column measured) the prefix sums start.
    const int32_t* __restrict low = prefix + (first - static_cast<uint32_t>(s / 2 + m.radiusX));
    const int32_t* __restrict high = low + 2 * m.radiusX + 1;
    std::fill(costs, costs + first, kUnmeasured);
    std::fill(costs + end, costs + width, kUnmeasured);
    int32_t* __restrict measured = costs + first;
    for (uint32_t x = 0; x < end - first; ++x) measured[x] = high[x] - low[x];
    if (m.shiftable) {
      ShiftWindows(costs, b.shifted.data(), b.shifted2.data(), first, end, m.radiusX);
    }
    for (uint32_t x = first; x < end; ++x) {
      const int32_t v = costs[x];
      worst[x] = std::max(worst[x], v);
      const bool better = v < best[x];
      best[x] = better ? v : best[x];
      bestIndex[x] = better ? i : bestIndex[x];
    }
  }
  // Near the sides, where the far plane's pixel pairs leave the picture, a pixel keeps its
  // match only when that is clearly distinct; the rest, and the columns no separation reaches,
  // are taken for the far plane (what a stereogram's sides show most often), as matched.
  const Columns reach = MeasuredColumns(width, m.lowest, m.radiusX);
  const Columns full = MeasuredColumns(width, m.highest, m.radiusX);
  for (uint32_t x = 0; x < width; ++x) {
    if (x < reach.first || x >= reach.end) {
      separation[x] = static_cast<float>(m.highest), cost[x] = 0;
      continue;
    }
    const int i = b.bestIndex[x];
    double offset = 0;
    if (i > 0 && i + 1 < b.count) {
      // A V fits the difference of a window around its least better than a parabola.
      const double left = b.costs[size_t(i - 1) * width + x];
      const double centre = b.best[x];
      const double right = b.costs[size_t(i + 1) * width + x];
      const double rise = std::max(left, right) - centre;
      if (rise > 0 && std::max(left, right) < kUnmeasured) {
        offset = std::clamp((left - right) / (2 * rise), -0.5, 0.5);
      }
    }
    separation[x] = static_cast<float>(m.lowest + i + offset);
    cost[x] = b.worst[x] > 0 ? static_cast<float>(b.best[x]) / static_cast<float>(b.worst[x]) : 1;
    if ((x < full.first || x >= full.end) && cost[x] > kSureNearSides) {
      separation[x] = static_cast<float>(m.highest), cost[x] = 0;
    }
  }
}

void MatchBand(const StereoImage& image, const MatchSettings& m, uint32_t firstRow, uint32_t endRow,
               SeparationMap& map) {
  BandState b;
  b.count = m.highest - m.lowest + 1;
  b.width = image.width;
  b.columnSums.assign(size_t(b.count) * b.width, 0);
  b.prefix.assign(b.width + 1, 0);
  b.costs.assign(size_t(b.count) * b.width, 0);
  b.best.assign(b.width, 0);
  b.bestIndex.assign(b.width, 0);
  b.worst.assign(b.width, 0);
  b.shifted.assign(b.width, 0);
  b.shifted2.assign(b.width, 0);
  const int64_t height = image.height;
  for (int64_t y = int64_t{firstRow} - m.radiusY; y <= int64_t{firstRow} + m.radiusY; ++y) {
    if (y >= 0 && y < height) AccumulateRow(image, static_cast<uint32_t>(y), 1, m, b);
  }
  for (uint32_t y = firstRow; y < endRow; ++y) {
    if (y > firstRow) {
      const int64_t leaving = int64_t{y} - m.radiusY - 1, entering = int64_t{y} + m.radiusY;
      if (leaving >= 0) AccumulateRow(image, static_cast<uint32_t>(leaving), -1, m, b);
      if (entering < height) AccumulateRow(image, static_cast<uint32_t>(entering), 1, m, b);
    }
    const size_t at = size_t{y} * image.width;
    MatchRow(m, image.width, b, map.separation.data() + at, map.cost.data() + at);
  }
}

}  // namespace

SeparationMap MatchSeparations(const StereoImage& image, const MatchSettings& m) {
  if (m.lowest < 1 || m.highest < m.lowest) throw std::invalid_argument("no separations to try");
  MeasuredColumns(image.width, m.highest, m.radiusX);  // throws when the picture is too narrow
  SeparationMap map;
  map.width = image.width, map.height = image.height;
  map.separation.assign(size_t{image.width} * image.height, 0);
  map.cost.assign(map.separation.size(), 0);
  // Bands of rows, a few per thread so that one slow band does not hold the others up; each
  // band starts its column sums afresh.
  const uint32_t bands = std::min<uint32_t>(image.height, static_cast<uint32_t>(m.threads) * 4);
  std::vector<std::thread> workers;
  for (int t = 0; t < m.threads; ++t) {
    workers.emplace_back([&, t] {
      for (uint32_t band = static_cast<uint32_t>(t); band < bands;
           band += static_cast<uint32_t>(m.threads)) {
        const auto first = static_cast<uint32_t>(uint64_t{band} * image.height / bands);
        const auto end = static_cast<uint32_t>(uint64_t{band + 1} * image.height / bands);
        MatchBand(image, m, first, end, map);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  return map;
}

}  // namespace dw
