// Turning, centring and fitting the model, then projecting its vertices.
#include "depth/model/model_camera.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dw {
namespace {

using Rotation = std::array<double, 9>;  // row-major

Rotation Multiply(const Rotation& a, const Rotation& b) {
  Rotation m{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      m[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
    }
  }
  return m;
}

// Yaw about +Y first, then pitch about +X, then roll about the line of sight (Z).
Rotation ViewRotation(const ModelView& view) {
  const double k = M_PI / 180;
  const double cy = std::cos(view.yaw * k), sy = std::sin(view.yaw * k);
  const double cp = std::cos(view.pitch * k), sp = std::sin(view.pitch * k);
  const double cr = std::cos(view.roll * k), sr = std::sin(view.roll * k);
  const Rotation yaw = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
  const Rotation pitch = {1, 0, 0, 0, cp, -sp, 0, sp, cp};
  const Rotation roll = {cr, -sr, 0, sr, cr, 0, 0, 0, 1};
  return Multiply(roll, Multiply(pitch, yaw));
}

struct Box {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void Add(const double* p) {
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
  }
  double Centre(int i) const { return (lo[i] + hi[i]) / 2; }
  double Size(int i) const { return hi[i] - lo[i]; }
};

// The model's points turned about the centre of its box, as doubles.
std::vector<double> TurnedPoints(const Mesh& mesh, const ModelView& view, Box& turned) {
  Box box;
  const size_t n = mesh.VertexCount();
  for (size_t i = 0; i < n; ++i) {
    const double p[3] = {mesh.positions[i * 3], mesh.positions[i * 3 + 1],
                         mesh.positions[i * 3 + 2]};
    box.Add(p);
  }
  const Rotation r = ViewRotation(view);
  std::vector<double> out(n * 3);
  for (size_t i = 0; i < n; ++i) {
    const double d[3] = {mesh.positions[i * 3] - box.Centre(0),
                         mesh.positions[i * 3 + 1] - box.Centre(1),
                         mesh.positions[i * 3 + 2] - box.Centre(2)};
    for (int k = 0; k < 3; ++k) {
      out[i * 3 + k] = r[k * 3] * d[0] + r[k * 3 + 1] * d[1] + r[k * 3 + 2] * d[2];
    }
    turned.Add(&out[i * 3]);
  }
  return out;
}

}  // namespace

ProjectedVertices ProjectModel(const Mesh& mesh, const std::string& path, uint32_t width,
                               uint32_t height, const ModelView& view) {
  Box box;
  const std::vector<double> p = TurnedPoints(mesh, view, box);
  const double ex = box.Size(0), ey = box.Size(1);
  if (!(ex > 0 || ey > 0)) RefuseModel(path, "the model has no extent across the picture");
  const double fitW = width * (1 - 2 * kModelMargin), fitH = height * (1 - 2 * kModelMargin);
  ProjectedVertices v;
  v.perspective = view.fov > 0;
  const size_t n = p.size() / 3;
  v.x.resize(n), v.y.resize(n), v.q.resize(n);
  const double cx = box.Centre(0), cy = box.Centre(1), cz = box.Centre(2);
  if (!v.perspective) {
    const double s =
        view.zoom * std::min(ex > 0 ? fitW / ex : HUGE_VAL, ey > 0 ? fitH / ey : HUGE_VAL);
    for (size_t i = 0; i < n; ++i) {
      v.x[i] = static_cast<float>(width / 2.0 + s * (p[i * 3] - cx));
      v.y[i] = static_cast<float>(height / 2.0 - s * (p[i * 3 + 1] - cy));
      v.q[i] = static_cast<float>(p[i * 3 + 2] - cz);
    }
    return v;
  }
  // The eye stands back on +Z far enough that the box's enclosing sphere fills the view's
  // narrower angle, so every point lies in front of it.
  const double half = view.fov * M_PI / 360;
  const double radius = std::sqrt(ex * ex + ey * ey + box.Size(2) * box.Size(2)) / 2;
  const double eye = cz + radius / std::sin(half);
  const double f = view.zoom * std::min(fitW, fitH) / 2 / std::tan(half);
  for (size_t i = 0; i < n; ++i) {
    const double distance = eye - p[i * 3 + 2];
    v.x[i] = static_cast<float>(width / 2.0 + f * (p[i * 3] - cx) / distance);
    v.y[i] = static_cast<float>(height / 2.0 - f * (p[i * 3 + 1] - cy) / distance);
    v.q[i] = static_cast<float>(1 / distance);
  }
  return v;
}

}  // namespace dw
