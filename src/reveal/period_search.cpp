// The repeat profile of a picture and the far plane found in it.
#include "reveal/period_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace dw {
namespace {

constexpr uint32_t kProfileRows = 96;
// A profile looks at no more than this many columns of a row, and at fewer rows when there are
// many shifts, so that a very wide picture is searched in seconds.
constexpr uint32_t kProfileColumns = 65536;
constexpr double kProfileWork = 2e9;  // samples compared, at most about
// make draws no separation wider than half its widest picture.
constexpr int kWidestSeparation = 16384;

// Sum over the row of |a[x] - b[x + shift]| for every channel, a of row y and b of row by.
uint64_t RowDifference(const StereoImage& image, uint32_t y, uint32_t by, int shift) {
  uint64_t total = 0;
  const uint32_t n = std::min(image.width - static_cast<uint32_t>(shift), kProfileColumns);
  for (int c = 0; c < image.channels; ++c) {
    const uint8_t* a = image.Row(c, y);
    const uint8_t* b = image.Row(c, by) + shift;
    uint32_t sum = 0;
    for (uint32_t x = 0; x < n; ++x) sum += static_cast<uint32_t>(std::abs(a[x] - b[x]));
    total += sum;
  }
  return total;
}

// How much lower a shift's difference is than the least difference a little further out,
// where the pixels of a stereogram's background no longer belong together: 1 for no dip.
double DipAt(const PeriodProfile& p, int index) {
  const int step = std::max(3, (p.first + index) / 16);
  double beyond = -1;
  for (int i = index + step; i <= index + 2 * step && i < static_cast<int>(p.diff.size()); ++i) {
    beyond = beyond < 0 ? p.diff[i] : std::min(beyond, p.diff[i]);
  }
  if (beyond <= 0) return 1;
  return p.diff[index] / beyond;
}

}  // namespace

PeriodProfile MeasurePeriods(const StereoImage& image, int first, int last, int threads) {
  return MeasureRisingPeriods(image, first, last, 0, kProfileRows, threads);
}

PeriodProfile MeasureRisingPeriods(const StereoImage& image, int first, int last, double slope,
                                   uint32_t maxRows, int threads) {
  PeriodProfile profile;
  profile.first = first;
  if (last < first) return profile;
  // Rows whose partner, rise(shift) rows higher, lies in the picture for every shift.
  const auto rise = [slope](int s) { return static_cast<int64_t>(std::lround(slope * s)); };
  const int64_t top = std::max({int64_t{0}, rise(first), rise(last)});
  const int64_t bottom = int64_t{image.height} + std::min({int64_t{0}, rise(first), rise(last)});
  if (bottom - top < 1) return profile;
  const auto height = static_cast<uint32_t>(bottom - top);
  profile.diff.assign(static_cast<size_t>(last - first + 1), 0);
  const double perRow = std::min<double>(image.width, kProfileColumns) * (last - first + 1);
  const auto affordable = static_cast<uint32_t>(std::clamp(kProfileWork / perRow, 4.0, 96.0));
  const uint32_t rows = std::min({height, maxRows, affordable});
  std::vector<std::vector<uint64_t>> partial(threads, std::vector<uint64_t>(profile.diff.size()));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (uint32_t r = static_cast<uint32_t>(t); r < rows; r += static_cast<uint32_t>(threads)) {
        const auto y = static_cast<uint32_t>(top + int64_t{r} * height / rows);
        for (int s = first; s <= last; ++s) {
          const auto by = static_cast<uint32_t>(y - rise(s));
          partial[t][s - first] += RowDifference(image, y, by, s);
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  for (size_t i = 0; i < profile.diff.size(); ++i) {
    uint64_t total = 0;
    for (int t = 0; t < threads; ++t) total += partial[t][i];
    const double columns =
        std::min<double>(image.width - (first + static_cast<double>(i)), kProfileColumns);
    const double samples = static_cast<double>(rows) * columns;
    profile.diff[i] = total / samples;
  }
  return profile;
}

FarPlane FindFarPlane(const PeriodProfile& p, double nearRatio) {
  FarPlane far;
  const int n = static_cast<int>(p.diff.size());
  if (n < 8) return far;
  // Only a least of the profile is a repeat: where the difference still grows with the shift
  // (a smooth picture, the first shifts of any) the pixels are merely alike.
  std::vector<double> dip(n, 1.0);
  for (int i = 1; i + 1 < n; ++i) {
    if (p.diff[i] <= p.diff[i - 1] && p.diff[i] <= p.diff[i + 1]) dip[i] = DipAt(p, i);
  }
  int best = static_cast<int>(std::min_element(dip.begin(), dip.end()) - dip.begin());
  // A picture with no shift at which markedly more pixels agree is no stereogram.
  if (dip[best] > 0.7) return far;
  // The background repeats at twice its separation too: a clear dip at half the shift is the
  // background itself, even a shallower one (a scaled picture's separation falls between two
  // whole shifts, and twice it may not).
  for (int half = (p.first + best) / 2 - p.first; half >= 0 && half < n;) {
    int pick = half;
    for (int i = std::max(0, half - 1); i <= std::min(n - 1, half + 1); ++i) {
      if (dip[i] < dip[pick]) pick = i;
    }
    if (dip[pick] > 0.85) break;
    best = pick;
    half = (p.first + best) / 2 - p.first;
  }
  // The strongest repeat may be a large object nearer than the background: the far plane is
  // the farthest clear repeat within the separations the geometry allows.
  const int reach = std::min(n - 1, static_cast<int>((p.first + best) / nearRatio) + 2 - p.first);
  const int ceiling = std::min(reach, 2 * (p.first + best) - p.first - 3);
  int farIndex = best;
  // Only a least of the profile counts: a smooth pattern keeps the shifts beside the far plane's
  // low too, and those would otherwise pass for a farther plane.
  for (int i = best + 1; i <= ceiling && i + 1 < n; ++i) {
    if (dip[i] < 0.8 && p.diff[i] <= p.diff[i - 1] && p.diff[i] <= p.diff[i + 1]) farIndex = i;
  }
  // Refined to a fraction of a pixel by fitting a V to the difference around it, which suits a
  // background that a scaled picture put between two whole shifts.
  double offset = 0;
  if (farIndex > 0 && farIndex + 1 < n) {
    const double a = p.diff[farIndex - 1], b = p.diff[farIndex], c = p.diff[farIndex + 1];
    const double rise = std::max(a, c) - b;
    if (rise > 0) offset = std::clamp((a - c) / (2 * rise), -0.5, 0.5);
  }
  double mismatch = 0;
  const int step = std::max(3, (p.first + farIndex) / 16);
  int count = 0;
  for (int i = farIndex + step; i <= farIndex + 2 * step && i < n; ++i, ++count) {
    mismatch += p.diff[i];
  }
  far.found = true;
  far.dip = dip[farIndex];
  far.separation = p.first + farIndex + offset;
  far.mismatch = count > 0 ? mismatch / count : p.diff[farIndex];
  return far;
}

FarPlane FindFarPlane(const StereoImage& image, double nearRatio, int threads) {
  const int first = std::max(6, static_cast<int>(image.width / 64));
  const int last = std::min(static_cast<int>(image.width / 2), kWidestSeparation);
  return FindFarPlane(MeasurePeriods(image, first, last, threads), nearRatio);
}

}  // namespace dw
