// How a model is looked at: turned about its centre, fitted to the picture with a margin, seen
// along -Z with +Y up, orthographically or in perspective; and its depth, linear in the
// distance from the eye, scaled so the nearest visible point is 1 and the background 0.
#pragma once

#include <cstdint>
#include <vector>

#include "depth/model/mesh.h"

namespace dw {

struct ModelView {
  double yaw = 0, pitch = 0, roll = 0;  // degrees, about +Y, then +X, then the line of sight
  double fov = 0;                       // vertical field of view in degrees; 0 orthographic
  double zoom = 1;
  double relief = 1;  // the share of 0..1 the model's own depth range takes below its nearest
};

inline constexpr double kModelMargin = 0.05;  // of the picture's width and height, each side
inline constexpr double kMaxFov = 150;

// The depth of every pixel, row by row from the top: 0 where the model is not, up to 1 at the
// nearest point. Drawn on all the machine's cores. Refuses (naming path) a model without extent.
std::vector<float> DrawModelDepth(const Mesh& mesh, const std::string& path, uint32_t width,
                                  uint32_t height, const ModelView& view);

}  // namespace dw
