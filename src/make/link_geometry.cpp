// Separations and the shadow bound for one geometry, computed once per picture.
#include "make/link_geometry.h"

#include <algorithm>
#include <cmath>

namespace dw {

int32_t SeparationAt(double z, double eyes, double mu) {
  return static_cast<int32_t>(std::lround((1 - mu * z) * eyes / (2 - mu * z)));
}

LinkGeometry MakeLinkGeometry(double eyes, double mu) {
  LinkGeometry g;
  g.eyes = eyes;
  g.mu = mu;
  g.separation.resize(size_t{kDepthNear} + 1);
  // Separations only shrink as depth comes nearer, a whole number at a time: each one's run
  // of depth values is found by halving, so that a picture a few hundred pixels wide costs a
  // few thousand evaluations rather than 65536 (the table is made before any row).
  const auto at = [&](uint32_t v) {
    return SeparationAt(DepthOf(static_cast<uint16_t>(v)), eyes, mu);
  };
  for (uint32_t v = 0; v <= kDepthNear;) {
    const int32_t s = at(v);
    uint32_t last = v, beyond = kDepthNear + 1;  // at(last) == s; beyond: past the run
    while (beyond - last > 1) {
      const uint32_t middle = last + (beyond - last) / 2;
      if (at(middle) == s) {
        last = middle;
      } else {
        beyond = middle;
      }
    }
    std::fill(g.separation.begin() + v, g.separation.begin() + last + 1, s);
    v = last + 1;
  }
  // The line of sight from a point at depth z climbs 2 (2 - mu z) / (mu E) per pixel, at least
  // 2 (2 - mu) / (mu E). Rounded down and lowered by one unit, so the bound stays below the
  // exact test's arithmetic even at its last bit.
  const double leastRise = 2 * (2 - mu) / (mu * eyes);
  g.shadowSlope = static_cast<int64_t>(std::floor(leastRise * kDepthNear * 65536.0)) - 1;
  if (g.shadowSlope < 0) g.shadowSlope = 0;
  return g;
}

}  // namespace dw
