// Separations and the shadow bound for one geometry, computed once per picture.
#include "make/link_geometry.h"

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
  for (uint32_t v = 0; v <= kDepthNear; ++v) {
    g.separation[v] = SeparationAt(DepthOf(static_cast<uint16_t>(v)), eyes, mu);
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
