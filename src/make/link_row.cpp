// Symmetric linking with hidden-surface removal. The exact visibility test walks outwards from
// the point until the line of sight passes the near plane: as many steps as the separation is
// wide, for every point near an occluder. A running maximum of depth lifted along the
// shallowest possible line of sight rules out almost every point in constant time; the points
// it leaves are judged on the upper convex hull of the depths on each side, in a few steps
// whatever the separation, and only a near tie there falls back to the exact walk.
#include "make/link_row.h"

#include <algorithm>
#include <cmath>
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

// What one side of a point says: hidden or visible for certain, or too near a tie to tell
// without the exact walk.
enum Verdict : uint8_t { kVisible, kHidden, kUnsure };

// The upper convex hull of the pixels (k, depth) on one side of the points, added in increasing
// k: k = u for a pixel u left of the points, k = -u for one right of them, so that a pixel is
// p - k away from the point at k = p on either side. The most any pixel rises above a line of
// sight is reached at a corner of the hull, the one where the hull's slope passes the line's.
class Hull {
 public:
  Hull(std::vector<int32_t>& at, std::vector<uint16_t>& depth, int32_t n) {
    if (at.size() < static_cast<size_t>(n)) at.resize(static_cast<size_t>(n));
    if (depth.size() < static_cast<size_t>(n)) depth.resize(static_cast<size_t>(n));
    at_ = at.data();
    depth_ = depth.data();
  }

  void Add(int32_t k, uint16_t d) {
    // Corners on or below the line from the one before them to the new pixel go: exact, in
    // integers.
    while (size_ >= 2) {
      const int64_t k0 = at_[size_ - 2], d0 = depth_[size_ - 2];
      const int64_t k1 = at_[size_ - 1], d1 = depth_[size_ - 1];
      if ((k1 - k0) * (d - d0) < (d1 - d0) * (k - k0)) break;
      --size_;
    }
    at_[size_] = k;
    depth_[size_] = d;
    ++size_;
  }

  // Whether some pixel of the hull reaches the line of sight z + rise t from the point at
  // k = p, by the margin of the highest one over the line. The exact walk's arithmetic and this
  // margin's each stray from the exact value by under 1e-15 where depth and line are at most
  // about 2 (farther, the line is far out of reach); the halving can pick a corner short of the
  // highest only where the hull's slope is within 2^-51 rise of the line's, losing under
  // 2^-51 (1 + rise t), so it too stays under 1e-15 where the highest is near the line.
  // Margins within kTie of zero are left to the walk.
  Verdict Judge(int32_t p, double z, double rise) const {
    constexpr double kTie = 1e-9;
    int32_t low = 0, high = size_ - 1;
    while (low < high) {
      const int32_t middle = (low + high) / 2;
      const double gain = (int32_t{depth_[middle + 1]} - depth_[middle]) / double{kDepthNear} +
                          rise * (at_[middle + 1] - at_[middle]);
      if (gain > 0) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    const double margin = DepthOf(depth_[low]) - (z + rise * (p - at_[low]));
    return margin > kTie ? kHidden : margin < -kTie ? kVisible : kUnsure;
  }

 private:
  int32_t* at_ = nullptr;
  uint16_t* depth_ = nullptr;
  int32_t size_ = 0;
};

// Walks of at most this many steps cost less than keeping the hulls.
constexpr int64_t kShortWalk = 512;

// Whether every walk is short: kShortWalk pixels at the least rise climb the whole depth range.
bool WalksAreShort(const LinkGeometry& geometry) {
  return geometry.shadowSlope * kShortWalk >= (int64_t{kDepthNear} << 16);
}

// The least depth from which the walk takes at most kShortWalk steps at the least rise: such
// points, the nearer ones, are walked at once.
int64_t ShortWalkFrom(const LinkGeometry& geometry) {
  const double leastRise = 2 * (2 - geometry.mu) / (geometry.mu * geometry.eyes);
  return static_cast<int64_t>(
      std::max(0.0, std::ceil((1 - double{kShortWalk} * leastRise) * kDepthNear)));
}

// PointHidden for x = 0, 1, ..., n - 1 in turn. A point can be hidden from a side only when the
// running maximum of depth lifted along the shallowest line of sight (shadowSlope) reaches its
// own depth; only then is that side's hull, kept up to date lazily, asked. Beyond where the walk
// stops, the line of sight is above the near plane by at least its rise per pixel (never under
// 1e-6), so no pixel there reaches it: the hull may hold the whole side.
class HiddenPoints {
 public:
  // wanted(x): whether the point at x will be asked about.
  template <typename Wanted>
  HiddenPoints(const uint16_t* depth, int32_t n, const LinkGeometry& geometry, LinkScratch& scratch,
               Wanted wanted)
      : depth_(depth),
        n_(n),
        geometry_(geometry),
        twiceOverMuE_(2 / (geometry.mu * geometry.eyes)),
        shortWalkFrom_(ShortWalkFrom(geometry)),
        left_(scratch.hullAt, scratch.hullDepth, n) {
    scratch.rightVerdict.resize(static_cast<size_t>(n));
    rightVerdict_ = scratch.rightVerdict.data();
    // From the right, in one sweep before the first point (left_ is empty and keeps nothing of
    // the storage this hull shares with it).
    Hull right(scratch.hullAt, scratch.hullDepth, n);
    const int64_t slope = geometry.shadowSlope;
    int64_t shadow = std::numeric_limits<int64_t>::min();
    int32_t added = n;  // the pixels from added on are in the hull
    for (int32_t x = n - 1; x >= 0; --x) {
      const int64_t fromRight = (int64_t{depth[x]} << 16) - slope * x;
      Verdict verdict = kVisible;
      if (shadow >= fromRight) {
        if (depth[x] >= shortWalkFrom_) {
          verdict = kUnsure;
        } else if (wanted(x)) {
          for (; added > x + 1; --added) right.Add(-(added - 1), depth[added - 1]);
          verdict = right.Judge(-x, DepthOf(depth[x]), Rise(depth[x]));
        }
      }
      rightVerdict_[x] = verdict;
      shadow = std::max(shadow, fromRight);
    }
  }

  // Whether the point at x is hidden; false, at little cost, when it is not wanted.
  bool Next(int32_t x, bool wanted) {
    const int64_t fromLeft = (int64_t{depth_[x]} << 16) + geometry_.shadowSlope * x;
    const bool shadowed = leftShadow_ >= fromLeft;
    leftShadow_ = std::max(leftShadow_, fromLeft);
    if (!wanted) return false;
    const Verdict right = static_cast<Verdict>(rightVerdict_[x]);
    if (!shadowed && right == kVisible) return false;
    if (right == kHidden) return true;
    if (depth_[x] >= shortWalkFrom_) return PointHidden(depth_, n_, x, geometry_);
    Verdict left = kVisible;
    if (shadowed) {
      for (; leftAdded_ < x; ++leftAdded_) left_.Add(leftAdded_, depth_[leftAdded_]);
      left = left_.Judge(x, DepthOf(depth_[x]), Rise(depth_[x]));
    }
    if (left == kHidden) return true;
    if (left == kVisible && right == kVisible) return false;
    return PointHidden(depth_, n_, x, geometry_);
  }

 private:
  // The line of sight's rise per pixel from a point at this depth.
  double Rise(uint16_t value) const { return (2 - geometry_.mu * DepthOf(value)) * twiceOverMuE_; }

  const uint16_t* depth_;
  int32_t n_;
  const LinkGeometry& geometry_;
  double twiceOverMuE_;
  int64_t shortWalkFrom_;
  uint8_t* rightVerdict_ = nullptr;
  Hull left_;
  int32_t leftAdded_ = 0;
  int64_t leftShadow_ = std::numeric_limits<int64_t>::min();
};

// The row's links, the hidden points found by HiddenPoints.
template <bool kRecord>
void LinkWithHulls(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                   LinkScratch& scratch, int32_t* same, uint8_t* hidden) {
  const int32_t* separation = geometry.separation.data();
  const auto inside = [&](int32_t x) {
    const int32_t s = separation[depth[x]];
    const int32_t left = x - s / 2;
    return left >= 0 && left + s < n;
  };
  HiddenPoints test(depth, n, geometry, scratch, inside);
  for (int32_t x = 0; x < n; ++x) same[x] = x;
  for (int32_t x = 0; x < n; ++x) {
    const int32_t s = separation[depth[x]];
    const int32_t left = x - s / 2;
    const int32_t right = left + s;
    const bool linkable = left >= 0 && right < n;
    const bool isHidden = test.Next(x, linkable);
    if (linkable && !isHidden && left != right) Link(same, left, right);
    if constexpr (kRecord) hidden[x] = isHidden ? 1 : 0;
  }
}

// The row's links when every walk is short: the shadows alone choose the points to walk.
template <bool kRecord>
void LinkWalking(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                 LinkScratch& scratch, int32_t* same, uint8_t* hidden) {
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

// The row's links; records which points are hidden only when asked, at no cost otherwise.
template <bool kRecord>
void LinkAll(const uint16_t* depth, int32_t n, const LinkGeometry& geometry, LinkScratch& scratch,
             int32_t* same, uint8_t* hidden) {
  if (WalksAreShort(geometry)) {
    LinkWalking<kRecord>(depth, n, geometry, scratch, same, hidden);
  } else {
    LinkWithHulls<kRecord>(depth, n, geometry, scratch, same, hidden);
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

void FindHidden(const uint16_t* depth, int32_t n, const LinkGeometry& geometry,
                LinkScratch& scratch, uint8_t* hidden) {
  HiddenPoints test(depth, n, geometry, scratch, [](int32_t) { return true; });
  for (int32_t x = 0; x < n; ++x) hidden[x] = test.Next(x, true) ? 1 : 0;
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
