// Symmetric linking with hidden-surface removal. The exact visibility test walks outwards from
// the point until the line of sight passes the near plane, which would cost tens of steps per
// pixel; a running maximum of depth lifted along the shallowest possible line of sight rules
// out almost every point in constant time, so the walk runs only next to real occluders.
#include "make/link_row.h"

#include <algorithm>
#include <limits>

namespace dw {

bool PointHidden(const uint16_t* depth, int32_t n, int32_t x, const LinkGeometry& geometry) {
  const double z = DepthOf(depth[x]);
  const double mu = geometry.mu, eyes = geometry.eyes;
  for (int32_t t = 1;; ++t) {
    const double zt = z + 2 * (2 - mu * z) * t / (mu * eyes);
    if (x - t >= 0 && DepthOf(depth[x - t]) >= zt) return true;
    if (x + t < n && DepthOf(depth[x + t]) >= zt) return true;
    if (zt >= 1) return false;
  }
}

namespace {

// Records that left and right show the same dot, keeping every chain of links ordered so that
// each pixel's link points to the nearest pixel to its right that it must match.
inline void Link(int32_t* same, int32_t left, int32_t right) {
  int32_t l = same[left];
  while (l != left && l != right) {
    if (l < right) {
      left = l;
      l = same[left];
    } else {
      same[left] = right;
      left = right;
      l = same[left];
      right = l;
    }
  }
  same[left] = right;
}

}  // namespace

uint32_t SteepestStep(const uint16_t* depth, int32_t n) {
  int32_t steepest = 0;
  for (int32_t x = 1; x < n; ++x) {
    const int32_t step = depth[x] - depth[x - 1];
    steepest = std::max(steepest, step < 0 ? -step : step);
  }
  return static_cast<uint32_t>(steepest);
}

namespace {

// Whether no step between neighbours rises as steeply as any line of sight: then no point of
// the row can be hidden, since a rise over any distance is the sum of its steps.
bool RowIsGentle(uint32_t steepest, int64_t slope) {
  return (int64_t{steepest} << 16) < slope;
}

// The links of a row in which no point is hidden. Separations never exceed the far plane's, so
// away from the ends of the row both pixels of every point are inside it and the test is left
// out.
void LinkGentle(const uint16_t* depth, int32_t n, const int32_t* separation, int32_t* same) {
  for (int32_t x = 0; x < n; ++x) same[x] = x;
  const auto link = [&](int32_t x) {
    const int32_t s = separation[depth[x]];
    const int32_t left = x - static_cast<int32_t>(static_cast<uint32_t>(s) >> 1);
    const int32_t right = left + s;
    if (left >= 0 && right < n && left != right) Link(same, left, right);
  };
  const int32_t widest = separation[0];
  const int32_t from = std::min(n, widest / 2), to = std::max(from, n - (widest - widest / 2));
  for (int32_t x = 0; x < from; ++x) link(x);
  for (int32_t x = from; x < to; ++x) {
    const int32_t s = separation[depth[x]];
    const int32_t left = x - static_cast<int32_t>(static_cast<uint32_t>(s) >> 1);
    if (s != 0) Link(same, left, left + s);
  }
  for (int32_t x = to; x < n; ++x) link(x);
}

// The row's links; records which points are hidden only when asked, at no cost otherwise.
template <bool kRecord>
void LinkAll(const uint16_t* depth, int32_t n, const LinkGeometry& geometry, LinkScratch& scratch,
             int32_t* same, uint8_t* hidden) {
  const int32_t* separation = geometry.separation.data();
  const int64_t slope = geometry.shadowSlope;
  // rightShadow[x]: the most any pixel right of x rises above the shallowest line of sight
  // from x. A point can be hidden from the right only when this reaches its own depth.
  scratch.rightShadow.resize(static_cast<size_t>(n) + 1);
  int64_t* rightShadow = scratch.rightShadow.data();
  int64_t best = std::numeric_limits<int64_t>::min();
  for (int32_t x = n - 1; x >= 0; --x) {
    rightShadow[x] = best;
    best = std::max(best, (int64_t{depth[x]} << 16) - slope * x);
  }
  int64_t leftShadow = std::numeric_limits<int64_t>::min();
  for (int32_t x = 0; x < n; ++x) same[x] = x;
  for (int32_t x = 0; x < n; ++x) {
    const int64_t lifted = int64_t{depth[x]} << 16;
    const int64_t fromLeft = lifted + slope * x;
    const int64_t fromRight = lifted - slope * x;
    const bool mayBeHidden = leftShadow >= fromLeft || rightShadow[x] >= fromRight;
    leftShadow = std::max(leftShadow, fromLeft);

    const int32_t s = separation[depth[x]];
    const int32_t left = x - s / 2;
    const int32_t right = left + s;
    bool isHidden = false;
    if (left >= 0 && right < n) {
      isHidden = mayBeHidden && PointHidden(depth, n, x, geometry);
      if (!isHidden && left != right) Link(same, left, right);
    }
    if constexpr (kRecord) hidden[x] = isHidden ? 1 : 0;
  }
}

}  // namespace

void LinkSymmetric(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                   LinkScratch& scratch, int32_t* same, uint8_t* hidden, int64_t steepestStep) {
  if (hidden != nullptr) {
    LinkAll<true>(depth, n, geometry, scratch, same, hidden);
    return;
  }
  const uint32_t steepest =
      steepestStep >= 0 ? static_cast<uint32_t>(steepestStep) : SteepestStep(depth, n);
  if (RowIsGentle(steepest, geometry.shadowSlope)) {
    LinkGentle(depth, n, geometry.separation.data(), same);
  } else {
    LinkAll<false>(depth, n, geometry, scratch, same, nullptr);
  }
}

void LinkLeftToRight(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                     int32_t* same) {
  const int32_t* separation = geometry.separation.data();
  for (int32_t x = 0; x < n; ++x) {
    const int32_t s = separation[depth[x]];
    same[x] = s > 0 && x >= s ? x - s : x;
  }
}

}  // namespace dw
