// The steps of a reveal, in order: far plane, range of separations, matching, filling, depth.
#include "reveal/reveal_depth.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "make/link_geometry.h"
#include "reveal/period_search.h"
#include "reveal/rise_search.h"
#include "reveal/separation_filters.h"
#include "reveal/unshear.h"

namespace dw {
namespace {

// Measured on stereograms of a test scene (docs/reveal.md): a match whose window differs by
// more than half as much as the worst separation's is no match; separations are smoothed over
// 17 x 9 pixels among those within 1.5 pixels of each other.
constexpr float kLeastDistinct = 0.5f;
constexpr int kSmoothRadius = 8;
constexpr float kSmoothTolerance = 1.5f;
constexpr uint64_t kMaxMatchingBytes = uint64_t{512} << 20;

int ThreadCount(int asked) {
  if (asked > 0) return asked;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

// Whether most of the picture's samples (three in five) are black or white: dots of one bit
// (also scaled or compressed) tell a window least apart, so they need a larger one.
bool IsTwoLevel(const StereoImage& image) {
  size_t extreme = 0;
  for (uint8_t v : image.planes) extreme += v <= 24 || v >= 231;
  return extreme * 5 >= image.planes.size() * 3;
}

// The matching window's radius, from how alike near pixels are: the sum over shifts of 1 to 12
// pixels of how much less they differ than unrelated pixels do. Random dots differ from their
// neighbour already (about 0; up to 0.2 where make averaged oversampled dots); a picture scaled
// up, or a smooth pattern, only further apart, and a window must hold as many independent
// samples to tell separations apart.
int ChooseRadius(const StereoImage& image, double mismatch, int threads) {
  const PeriodProfile near = MeasurePeriods(image, 1, 12, threads);
  if (mismatch <= 0) return IsTwoLevel(image) ? 3 : 2;  // a picture of one colour
  double alike = 0;
  for (double d : near.diff) alike += std::max(0.0, 1 - d / mismatch);
  const int base = IsTwoLevel(image) ? 3 : 2;
  return std::clamp(static_cast<int>(std::lround(base * (1 + 2 * std::max(0.0, alike - 0.2)))),
                    base, 10);
}

// The far plane given or found, its rise, and how much unrelated pixels differ.
RisingFarPlane FarPlaneOf(const StereoImage& image, const RevealSettings& settings,
                          double nearRatio, int threads) {
  if (settings.separation <= 0) {
    const RisingFarPlane far = FindRisingFarPlane(image, nearRatio, threads);
    if (!far.far.found) throw NoStereogramError("no repeating pattern found");
    return far;
  }
  RisingFarPlane given;
  given.far.found = true;
  given.far.separation = settings.separation;
  const int s = static_cast<int>(std::lround(settings.separation));
  if (s < 1 || 2 * int64_t{s} + 16 > image.width) {
    throw NoStereogramError(
        "the separation is too wide for the picture (at most half its "
        "width, less 8 pixels)");
  }
  given.slope = FindRiseAt(image, settings.separation, threads);
  const PeriodProfile beyond = MeasureRisingPeriods(image, s + 4, s + 12, given.slope, 96, threads);
  for (double d : beyond.diff) given.far.mismatch += d / beyond.diff.size();
  return given;
}

// Every pixel's separation in a picture whose pairs lie on one row, filtered.
SeparationMap MatchAndFilter(const StereoImage& image, const RevealSettings& settings,
                             const RevealedDepth& depth, double mismatch, int threads) {
  const double nearest = SeparationAt(1, depth.eyes, settings.depthOfField);
  const double span = depth.farSeparation - nearest;
  MatchSettings m;
  m.lowest = std::max(1, static_cast<int>(std::floor(nearest - span / 8)) - 1);
  m.highest = static_cast<int>(std::ceil(depth.farSeparation)) + 1;
  const int radius = settings.radius > 0 ? settings.radius : ChooseRadius(image, mismatch, threads);
  m.radiusX = m.radiusY = radius;
  // Shifted windows keep random dots' edges in depth sharp; a pattern's wider windows, shifted,
  // would judge a pixel by texture too far from it.
  m.shiftable = radius <= 3;
  // Each thread holds a column sum and a cost for every separation and column: fewer threads,
  // or none, when that would pass kMaxMatchingBytes.
  const uint64_t perThread =
      uint64_t{image.width} * static_cast<uint64_t>(m.highest - m.lowest + 1) * 6;
  m.threads = static_cast<int>(std::clamp<uint64_t>(kMaxMatchingBytes / perThread, 0, threads));
  if (m.threads == 0) {
    throw NoStereogramError("the picture is too wide for its separation to be matched");
  }
  SeparationMap map;
  try {
    map = MatchSeparations(image, m);
  } catch (const std::invalid_argument&) {
    throw NoStereogramError("no repeating pattern found (the picture is too narrow)");
  }
  FillUnmatched(map, kLeastDistinct);
  std::vector<float>().swap(map.cost);  // not needed again: its memory back
  // Twice: the second pass takes the wrong matches that came in pairs.
  MedianFilter(map, threads);
  MedianFilter(map, threads);
  SmoothWithin(map, kSmoothRadius, kSmoothTolerance, threads);
  return map;
}

}  // namespace

RevealedDepth RevealDepth(const StereoImage& image, const RevealSettings& settings) {
  const int threads = ThreadCount(settings.threads);
  const double mu = settings.depthOfField;
  // The nearest point's separation over the far plane's: (1 - mu) E / (2 - mu) over E / 2.
  const double nearRatio = 2 * (1 - mu) / (2 - mu);
  const RisingFarPlane far = FarPlaneOf(image, settings, nearRatio, threads);
  RevealedDepth depth;
  depth.farSeparation = far.far.separation;
  depth.rise = far.slope * far.far.separation;
  depth.eyes = 2 * depth.farSeparation;
  if (far.slope == 0) {
    depth.separations = MatchAndFilter(image, settings, depth, far.far.mismatch, threads);
    return depth;
  }
  // Read along the rise: in a copy whose pairs lie on one row, then back on the picture's rows.
  const Straightening plan = PlanStraightening(image, far.slope);
  const StereoImage straight = Straighten(image, plan, IsTwoLevel(image));
  const SeparationMap map = MatchAndFilter(straight, settings, depth, far.far.mismatch, threads);
  depth.separations = Unstraighten(map, plan, image.height);
  return depth;
}

double DepthOfSeparation(double separation, double eyes, double mu) {
  // s (2 - mu z) = (1 - mu z) E  gives  z = (E - 2 s) / (mu (E - s)).
  const double below = mu * (eyes - separation);
  if (below <= 0) return 0;  // a separation of the eyes' own or more: beyond any far plane
  return std::clamp((eyes - 2 * separation) / below, 0.0, 1.0);
}

std::vector<uint16_t> DepthLevels(const RevealedDepth& depth, double mu) {
  std::vector<uint16_t> levels(depth.separations.separation.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const double z = DepthOfSeparation(depth.separations.separation[i], depth.eyes, mu);
    levels[i] = static_cast<uint16_t>(z * 65535 + 0.5);
  }
  return levels;
}

}  // namespace dw
