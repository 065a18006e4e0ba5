// The viewing geometry on one working row: the separation of the two pixels that show a point
// at each depth, and the slope that bounds how far a nearer surface can hide a farther one.
// Depth is a 16-bit value, 0 the far plane and kDepthNear the nearest point.
#pragma once

#include <cstdint>
#include <vector>

namespace dw {

inline constexpr uint32_t kDepthNear = 65535;

struct LinkGeometry {
  double eyes = 0;  // E: the eye separation in working pixels
  double mu = 0;    // depth of field: the near plane lies mu of the way towards the viewer
  std::vector<int32_t> separation;  // s for every depth value 0..kDepthNear
  // A fixed-point lower bound (value units x 65536 per pixel) of how steeply the line of sight
  // rises in depth: a point can only be hidden by one this much nearer per pixel of distance.
  int64_t shadowSlope = 0;
};

// s(z) = round((1 - mu z) E / (2 - mu z)), z in [0, 1].
int32_t SeparationAt(double z, double eyes, double mu);

LinkGeometry MakeLinkGeometry(double eyes, double mu);

inline double DepthOf(uint16_t value) {
  return value / double{kDepthNear};
}

}  // namespace dw
