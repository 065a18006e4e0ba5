// Turning, centring and fitting the model, then projecting its vertices.
#include "depth/model/model_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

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

// Turns the model's points about the centre of its box, one point at a time, so that no copy
// of the model is held.
struct Turner {
  Rotation r;
  double centre[3];

  void Turn(const float* p, double* out) const {
    const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
    for (int k = 0; k < 3; ++k)
      out[k] = r[k * 3] * d[0] + r[k * 3 + 1] * d[1] + r[k * 3 + 2] * d[2];
  }
};

Turner TurnerFor(const Mesh& mesh, const ModelView& view, Box& turned) {
  Box box;
  const size_t n = mesh.VertexCount();
  for (size_t i = 0; i < n; ++i) {
    const double p[3] = {mesh.positions[i * 3], mesh.positions[i * 3 + 1],
                         mesh.positions[i * 3 + 2]};
    box.Add(p);
  }
  Turner t{ViewRotation(view), {box.Centre(0), box.Centre(1), box.Centre(2)}};
  if (t.r == Rotation{1, 0, 0, 0, 1, 0, 0, 0, 1}) {
    for (int k = 0; k < 3; ++k) {
      turned.lo[k] = box.lo[k] - t.centre[k], turned.hi[k] = box.hi[k] - t.centre[k];
    }
    return t;
  }
  for (size_t i = 0; i < n; ++i) {
    double p[3];
    t.Turn(&mesh.positions[i * 3], p);
    turned.Add(p);
  }
  return t;
}

}  // namespace

namespace {

// Where each point lands: the turn, then the orthographic scale or the perspective divide.
struct Projection {
  Turner turner;
  double width = 0, height = 0, cx = 0, cy = 0, cz = 0;
  double scale = 1;  // orthographic: pixels per unit; perspective: the focal length in pixels
  double eye = 0;    // perspective: where the eye stands on Z
  bool perspective = false;

  void Range(const Mesh& mesh, ProjectedVertices& v, size_t first, size_t end) const {
    double p[3];
    for (size_t i = first; i < end; ++i) {
      turner.Turn(&mesh.positions[i * 3], p);
      const double divide = perspective ? eye - p[2] : 1;
      v.x[i] = static_cast<float>(width / 2 + scale * (p[0] - cx) / divide);
      v.y[i] = static_cast<float>(height / 2 - scale * (p[1] - cy) / divide);
      v.q[i] = static_cast<float>(perspective ? 1 / divide : p[2] - cz);
    }
  }
};

// In perspective the box's sphere only bounds the drawing: the drawing itself is scaled about
// the picture's centre and moved so that its own box fills the picture, as an orthographic one
// does. Scaling the picture's points scales every line of sight alike, so depth is unchanged.
void FitDrawing(ProjectedVertices& v, uint32_t width, uint32_t height, double zoom) {
  if (v.x.empty()) return;
  const auto [xlo, xhi] = std::minmax_element(v.x.begin(), v.x.end());
  const auto [ylo, yhi] = std::minmax_element(v.y.begin(), v.y.end());
  const double ex = *xhi - *xlo, ey = *yhi - *ylo;
  const double fitW = width * (1 - 2 * kModelMargin), fitH = height * (1 - 2 * kModelMargin);
  const double k = zoom * std::min(ex > 0 ? fitW / ex : HUGE_VAL, ey > 0 ? fitH / ey : HUGE_VAL);
  if (!std::isfinite(k)) return;
  const double cx = (*xlo + *xhi) / 2.0, cy = (*ylo + *yhi) / 2.0;
  for (size_t i = 0; i < v.x.size(); ++i) {
    v.x[i] = static_cast<float>(width / 2.0 + k * (v.x[i] - cx));
    v.y[i] = static_cast<float>(height / 2.0 + k * (v.y[i] - cy));
  }
}

}  // namespace

ProjectedVertices ProjectModel(const Mesh& mesh, const std::string& path, uint32_t width,
                               uint32_t height, const ModelView& view) {
  Box box;
  Projection at{TurnerFor(mesh, view, box)};
  const double ex = box.Size(0), ey = box.Size(1);
  if (!(ex > 0 || ey > 0)) RefuseModel(path, "the model has no extent across the picture");
  const double fitW = width * (1 - 2 * kModelMargin), fitH = height * (1 - 2 * kModelMargin);
  at.width = width, at.height = height;
  at.cx = box.Centre(0), at.cy = box.Centre(1), at.cz = box.Centre(2);
  at.perspective = view.fov > 0;
  if (!at.perspective) {
    at.scale = view.zoom * std::min(ex > 0 ? fitW / ex : HUGE_VAL, ey > 0 ? fitH / ey : HUGE_VAL);
  } else {
    // The eye stands back on +Z far enough that the box's enclosing sphere fills the view's
    // narrower angle, so every point lies in front of it.
    const double half = view.fov * M_PI / 360;
    const double radius = std::sqrt(ex * ex + ey * ey + box.Size(2) * box.Size(2)) / 2;
    at.eye = at.cz + radius / std::sin(half);
    at.scale = std::min(fitW, fitH) / 2 / std::tan(half);  // refined by FitDrawing
  }
  ProjectedVertices v;
  v.perspective = at.perspective;
  const size_t n = mesh.VertexCount();
  v.x.resize(n), v.y.resize(n), v.q.resize(n);
  const size_t parts = n < 65536 ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> threads;
  for (size_t i = 1; i < parts; ++i) {
    threads.emplace_back([&, i] { at.Range(mesh, v, n * i / parts, n * (i + 1) / parts); });
  }
  at.Range(mesh, v, 0, n / parts);
  for (std::thread& t : threads) t.join();
  if (at.perspective) FitDrawing(v, width, height, view.zoom);
  return v;
}

}  // namespace dw
