// Makes the bundled sample models, drawn here in code: a torus knot as an OBJ tube, and a
// relief of the word "DEPTH" as a binary PLY height field. Run as `make_sample_models FOLDER`.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "depth/text/text_depth.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using Point = std::array<double, 3>;

// Over t from 0 to 2 pi, the curve goes twice around the z axis while r and z cycle three times,
// so the curve closes on itself.
Point KnotAt(double t) {  // the (2, 3) torus knot
  const double r = 2 + std::cos(3 * t);
  return {r * std::cos(2 * t), r * std::sin(2 * t), std::sin(3 * t)};
}

Point Minus(const Point& a, const Point& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point Unit(const Point& a) {
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// A tube of radius 0.4 around the knot: rings of 16 points at 240 steps along it.
void WriteKnot(const std::string& path) {
  constexpr int kAlong = 240, kAround = 16;
  std::ofstream out(path);
  out << "# A (2, 3) torus knot as a tube\no torus-knot\n";
  char line[128];
  for (int i = 0; i < kAlong; ++i) {
    const double t = 2 * kPi * i / kAlong;
    // The direction of travel comes from a small forward step of 1e-3 along t.
    const Point p = KnotAt(t), ahead = Unit(Minus(KnotAt(t + 1e-3), p));
    // Side is perpendicular to the direction of travel and to the z axis. Up is perpendicular to
    // both, so side and up span the plane of each ring.
    const Point side = Unit(Cross(ahead, {0, 0, 1})), up = Cross(side, ahead);
    for (int j = 0; j < kAround; ++j) {
      const double a = 2 * kPi * j / kAround, c = 0.4 * std::cos(a), s = 0.4 * std::sin(a);
      // Each ring point lies 0.4 from the centre line, at angle a measured in that plane.
      std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", p[0] + c * side[0] + s * up[0],
                    p[1] + c * side[1] + s * up[1], p[2] + c * side[2] + s * up[2]);
      out << line;
    }
  }
  for (int i = 0; i < kAlong; ++i) {
    for (int j = 0; j < kAround; ++j) {
      // OBJ counts vertices from 1. The modulos wrap j around the ring and i along the knot, so
      // the tube has no seam. For example, i = 0 and j = 15 give a = 16, b = 1, c = 17, d = 32.
      const int a = i * kAround + j + 1, b = i * kAround + (j + 1) % kAround + 1;
      const int c = ((i + 1) % kAlong) * kAround + (j + 1) % kAround + 1;
      const int d = ((i + 1) % kAlong) * kAround + j + 1;
      out << "f " << a << " " << b << " " << c << " " << d << "\n";
    }
  }
}

// The bytes are written least significant first on any host, to match the little-endian format
// named in the header.
void PutFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i) out += static_cast<char>(bits >> (8 * i) & 0xFF);
}

void PutInt(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// The word raised 0.15 over a plate 0.05 thick: a binary PLY height field of 240 x 80 squares.
void WriteLetters(const std::string& path) {
  constexpr uint32_t kW = 240, kH = 80;
  dw::TextOptions text;
  text.words = "DEPTH";
  // There is one coverage sample per vertex, so the grid is one larger than the number of squares
  // in each direction.
  const std::vector<float> cover = dw::DrawTextCoverage(text, kW + 1, kH + 1);
  std::string body;
  for (uint32_t y = 0; y <= kH; ++y) {
    for (uint32_t x = 0; x <= kW; ++x) {
      // At 40 squares per unit, the plate is 6 units wide and 2 high. Y is flipped so that row 0
      // comes out on top.
      PutFloat(body, x / 40.0f);
      PutFloat(body, (kH - y) / 40.0f);
      PutFloat(body, 0.05f + 0.15f * cover[y * (kW + 1) + x]);
    }
  }
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      // For kW = 240, the square at the top left has a = 0, b = 1, c = 242 and d = 241.
      const uint32_t a = y * (kW + 1) + x, b = a + 1, c = a + kW + 2, d = a + kW + 1;
      // Each face is written as a uchar count of 4 followed by four uint indices, matching the
      // property list declared in the header.
      body += '\4';
      for (uint32_t i : {a, d, c, b}) PutInt(body, i);
    }
  }
  // The header counts 241 * 81 = 19521 vertices and 240 * 80 = 19200 faces.
  std::ofstream(path, std::ios::binary)
      << "ply\nformat binary_little_endian 1.0\ncomment the word DEPTH in relief\n"
      << "element vertex " << (kW + 1) * (kH + 1)
      << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << kW * kH
      << "\nproperty list uchar uint vertex_indices\nend_header\n"
      << body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_models FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  WriteKnot(folder + "/torus-knot.obj");
  WriteLetters(folder + "/letters.ply");
  return 0;
}
