// The far plane searched along rising lines: a few slopes first, over fewer rows, then the
// whole row offset at the far plane found, then the far plane again along that slope.
#include "reveal/rise_search.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

// Slopes tried: -kSteps/kStepsPerRow .. kSteps/kStepsPerRow rows a column, up to 1/8.
constexpr int kSteps = 16;
constexpr double kStepsPerRow = 128;
constexpr uint32_t kSearchRows = 24;
// A level repeat this clear is taken without looking for a rise (make's random dots dip to
// 0.49 to 0.53, a JPEG copy 0.53: docs/reveal.md); a rising one must dip to this share of the
// level one's.
constexpr double kClearlyLevel = 0.6;
constexpr double kClearlyBetter = 0.8;
// Samples compared over all the slopes, at most: a picture wider than about 5000 pixels is
// read level (its search would take seconds).
constexpr double kSearchWork = 1e10;

int FirstShift(const StereoImage& image) {
  return std::max(6, static_cast<int>(image.width / 64));
}

int LastShift(const StereoImage& image) {
  return std::min(static_cast<int>(image.width / 2), 16384);
}

// The mean difference of pixels separation apart whose right one lies rows higher.
double DifferenceAt(const StereoImage& image, int separation, int rows, int threads) {
  const double slope = static_cast<double>(rows) / separation;
  const PeriodProfile p = MeasureRisingPeriods(image, separation, separation, slope, 96, threads);
  return p.diff.empty() ? -1 : p.diff[0];
}

// The whole row offset between -reach and reach at which pixels separation apart agree best;
// 0 unless clearly better than no offset.
int BestRowOffset(const StereoImage& image, int separation, int low, int high, int threads) {
  const double level = DifferenceAt(image, separation, 0, threads);
  int best = 0;
  double least = level;
  for (int k = low; k <= high; ++k) {
    if (k == 0) continue;
    const double d = DifferenceAt(image, separation, k, threads);
    if (d >= 0 && (least < 0 || d < least)) least = d, best = k;
  }
  if (best != 0 && level >= 0 && least > kClearlyBetter * level) return 0;
  return best;
}

}  // namespace

RisingFarPlane FindRisingFarPlane(const StereoImage& image, double nearRatio, int threads) {
  const int first = FirstShift(image), last = LastShift(image);
  RisingFarPlane level;
  level.far = FindFarPlane(MeasurePeriods(image, first, last, threads), nearRatio);
  if (level.far.found && level.far.dip <= kClearlyLevel) return level;
  const double work = std::min<double>(image.width, 65536) * (last - first + 1) * kSearchRows;
  if (work * 2 * kSteps > kSearchWork) return level;
  FarPlane best;
  double bestSlope = 0;
  for (int j = -kSteps; j <= kSteps; ++j) {
    if (j == 0) continue;
    const double slope = j / kStepsPerRow;
    const FarPlane far = FindFarPlane(
        MeasureRisingPeriods(image, first, last, slope, kSearchRows, threads), nearRatio);
    if (far.found && (!best.found || far.dip < best.dip)) best = far, bestSlope = slope;
  }
  if (!best.found || (level.far.found && best.dip > kClearlyBetter * level.far.dip)) return level;
  // The slope to a whole row at the far plane, then the far plane again along it.
  const int s = static_cast<int>(std::lround(best.separation));
  const double step = s / kStepsPerRow;
  const int low = static_cast<int>(std::floor((bestSlope * s) - step)) - 1;
  const int high = static_cast<int>(std::ceil((bestSlope * s) + step)) + 1;
  const int rows = BestRowOffset(image, s, low, high, threads);
  if (rows == 0) return level;
  RisingFarPlane rising;
  rising.far = FindFarPlane(
      MeasureRisingPeriods(image, first, last, static_cast<double>(rows) / s, 96, threads),
      nearRatio);
  if (!rising.far.found) return level;
  rising.slope = rows / rising.far.separation;
  return rising;
}

double FindRiseAt(const StereoImage& image, double separation, int threads) {
  const int s = static_cast<int>(std::lround(separation));
  const int reach = std::max(1, s / 8);
  return BestRowOffset(image, s, -reach, reach, threads) / separation;
}

}  // namespace dw
