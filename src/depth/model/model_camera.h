// Placing a model's vertices on the picture: each vertex's pixel position and how near it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "depth/model/model_view.h"

namespace dw {

// Vertices on the picture: x to the right and y down in pixels (pixel centres at .5), and for
// each a value that is affine across any triangle on the picture: the nearness itself seen
// orthographically, one over the distance from the eye in perspective.
struct ProjectedVertices {
  std::vector<float> x, y, q;
  bool perspective = false;
};

ProjectedVertices ProjectModel(const Mesh& mesh, const std::string& path, uint32_t width,
                               uint32_t height, const ModelView& view);

// The nearness (larger is nearer) at a point of a triangle from its interpolated q.
inline float NearnessOf(float q, bool perspective) {
  return perspective ? -1.0f / q : q;
}

}  // namespace dw
