// Drawing the model's triangles into a buffer of nearness: a pixel is covered when its centre
// lies inside the triangle (on a shared edge, only the triangle to its left or above covers
// it), and keeps the nearest triangle's value there, computed from the triangle's plane.
// Bands of rows are drawn on threads of their own.
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "depth/model/model_camera.h"

namespace dw {
namespace {

constexpr float kNothing = -std::numeric_limits<float>::infinity();

struct Band {
  uint32_t first = 0, end = 0;  // rows first .. end - 1
};

// Edge function of a to b at point p: positive to the right of the edge, going clockwise on
// the picture (y down).
inline double Edge(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// A pixel exactly on an edge belongs to the triangle when the edge is a top or a left edge.
inline bool TopLeft(double ax, double ay, double bx, double by) {
  return (ay == by && bx > ax) || by < ay;
}

void DrawTriangle(const ProjectedVertices& v, uint32_t a, uint32_t b, uint32_t c, uint32_t width,
                  const Band& band, float* nearness) {
  double x0 = v.x[a], y0 = v.y[a], x1 = v.x[b], y1 = v.y[b], x2 = v.x[c], y2 = v.y[c];
  double area = Edge(x0, y0, x1, y1, x2, y2);
  if (area == 0 || !std::isfinite(area)) return;
  float q0 = v.q[a], q1 = v.q[b], q2 = v.q[c];
  if (area < 0) {  // the same order for both windings
    std::swap(x1, x2), std::swap(y1, y2), std::swap(q1, q2);
    area = -area;
  }
  const double top = std::max<double>(band.first, std::ceil(std::min({y0, y1, y2}) - 0.5));
  const double bottom = std::min<double>(band.end - 1.0, std::floor(std::max({y0, y1, y2}) - 0.5));
  const double left = std::max(0.0, std::ceil(std::min({x0, x1, x2}) - 0.5));
  const double right = std::min(width - 1.0, std::floor(std::max({x0, x1, x2}) - 0.5));
  if (top > bottom || left > right) return;
  const bool tl0 = TopLeft(x1, y1, x2, y2), tl1 = TopLeft(x2, y2, x0, y0),
             tl2 = TopLeft(x0, y0, x1, y1);
  for (double y = top; y <= bottom; ++y) {
    const double py = y + 0.5;
    float* row = nearness + static_cast<size_t>(y - band.first) * width;
    for (double x = left; x <= right; ++x) {
      const double px = x + 0.5;
      const double w0 = Edge(x1, y1, x2, y2, px, py), w1 = Edge(x2, y2, x0, y0, px, py),
                   w2 = Edge(x0, y0, x1, y1, px, py);
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      if ((w0 == 0 && !tl0) || (w1 == 0 && !tl1) || (w2 == 0 && !tl2)) continue;
      const double q = (w0 * q0 + w1 * q1 + w2 * q2) / area;
      const float n = NearnessOf(static_cast<float>(q), v.perspective);
      float& at = row[static_cast<size_t>(x)];
      if (n > at) at = n;
    }
  }
}

void DrawBand(const Mesh& mesh, const ProjectedVertices& v, uint32_t width, Band band,
              float* nearness) {
  const size_t triangles = mesh.TriangleCount();
  const uint32_t* t = mesh.triangles.data();
  for (size_t i = 0; i < triangles; ++i) {
    uint32_t a = static_cast<uint32_t>(3 * i), b = a + 1, c = a + 2;
    if (!mesh.cornersInOrder) a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
    const float lo = std::min({v.y[a], v.y[b], v.y[c]});
    const float hi = std::max({v.y[a], v.y[b], v.y[c]});
    if (hi < band.first || lo > band.end + 1.0f) continue;
    DrawTriangle(v, a, b, c, width, band, nearness);
  }
}

// Nearness to depth: the nearest visible point 1, the farthest 1 - relief, nothing 0.
void ScaleDepth(std::vector<float>& d, double relief) {
  float nearest = kNothing, farthest = -kNothing;
  for (float n : d) {
    if (n == kNothing) continue;
    nearest = std::max(nearest, n), farthest = std::min(farthest, n);
  }
  const double range = nearest - farthest;
  for (float& n : d) {
    if (n == kNothing) {
      n = 0;
    } else {
      n = range > 0 ? static_cast<float>(1 - relief * (nearest - n) / range) : 1.0f;
    }
  }
}

}  // namespace

std::vector<float> DrawModelDepth(const Mesh& mesh, const std::string& path, uint32_t width,
                                  uint32_t height, const ModelView& view) {
  const ProjectedVertices v = ProjectModel(mesh, path, width, height, view);
  std::vector<float> depth(size_t{width} * height, kNothing);
  const uint32_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  const uint32_t bands = std::min(cores, height);
  std::vector<std::thread> threads;
  for (uint32_t i = 0; i < bands; ++i) {
    const Band band{height * i / bands, height * (i + 1) / bands};
    float* rows = depth.data() + size_t{band.first} * width;
    if (i + 1 == bands) {
      DrawBand(mesh, v, width, band, rows);
    } else {
      threads.emplace_back(DrawBand, std::cref(mesh), std::cref(v), width, band, rows);
    }
  }
  for (std::thread& t : threads) t.join();
  ScaleDepth(depth, view.relief);
  return depth;
}

}  // namespace dw
