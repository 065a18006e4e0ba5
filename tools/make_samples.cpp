// Makes the bundled sample pictures: depth maps drawn here in code, written by the program's own
// depth-picture writer. Run as `make_samples FOLDER`; every picture has 512 output rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/video/fonts.h"
#include "rle/picture_writer.h"

namespace {

using dw::DepthSource;

constexpr double kPi = 3.14159265358979323846;

// Where a source sample lies: its column and row, and its centre measured from the middle of
// the picture in half widths and half heights (-1..1), so that most drawings need not know the
// factors.
struct Spot {
  int x, y, width, height;
  double u, v;
};

struct Sample {
  const char* file;
  const char* title;
  int horizontalFactor;
  int verticalFactor;
  std::function<double(const Spot&)> depth;
};

uint8_t Level(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, long{dw::kMaxLevel}));
}

DepthSource Draw(const Sample& sample) {
  DepthSource source;
  source.title = sample.title;
  source.horizontalFactor = sample.horizontalFactor;
  source.verticalFactor = sample.verticalFactor;
  const int width = 512 / sample.horizontalFactor;
  const int height = 512 / sample.verticalFactor;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(width);
    for (int x = 0; x < width; ++x) {
      const Spot spot{
          x, y, width, height, (2.0 * x + 1 - width) / width, (2.0 * y + 1 - height) / height};
      row[x] = Level(sample.depth(spot));
    }
    source.rows.push_back(std::move(row));
  }
  return source;
}

double Sphere(const Spot& s) {
  const double u = s.u, v = s.v;
  const double r = 0.7, d2 = u * u + v * v;
  return d2 < r * r ? 8 + 48 * std::sqrt(r * r - d2) / r : 8;
}

double Torus(const Spot& s) {
  const double u = s.u, v = s.v;
  const double ring = 0.55, tube = 0.25;
  const double across = std::hypot(u, v) - ring;
  return std::fabs(across) < tube ? 6 + 44 * std::sqrt(tube * tube - across * across) / tube : 6;
}

// Eight flat steps rising towards the top left, like fields on a hillside.
double Terraces(const Spot& s) {
  const double u = s.u, v = s.v;
  const double rise = (2 - u - v) / 4;  // 0 at the bottom right, 1 at the top left
  return 4 + 7 * std::min(7.0, std::floor(rise * 8));
}

// Every level once, from 0 at the left to 63 at the right.
double Ramp(const Spot& s) {
  return 64.0 * s.x / s.width;
}

double Pyramid(const Spot& s) {
  const double u = s.u, v = s.v;
  const double edge = std::max(std::fabs(u), std::fabs(v));
  return edge < 0.8 ? 6 + 50 * (0.8 - edge) / 0.8 : 6;
}

double Waves(const Spot& s) {
  const double u = s.u, v = s.v;
  return 30 + 14 * std::sin(3 * kPi * u + 0.5 * std::sin(2 * kPi * v)) * std::cos(2 * kPi * v);
}

double Ripples(const Spot& s) {
  const double u = s.u, v = s.v;
  const double r = std::hypot(u, v);
  return 24 + 22 * std::cos(6 * kPi * r) * std::exp(-1.6 * r);
}

// Two words in raised letters of the 8 x 8 font on a low plate, each font pixel a square of
// scale x scale samples.
double Relief(const Spot& s) {
  static const char* const kLines[] = {"DEPTH", "WEAVE"};
  const int scale = s.width / 42;  // five letters and some margin across
  const int left = (s.width - 40 * scale) / 2;
  const int top = (s.height - 18 * scale) / 2;  // two lines of 8 pixels, 2 pixels apart
  const int px = s.x - left, py = s.y - top;
  const bool onPlate = px >= -scale && px < 41 * scale && py >= -scale && py < 19 * scale;
  if (px < 0 || px >= 40 * scale || py < 0 || py >= 18 * scale) return onPlate ? 14 : 4;
  const int fx = px / scale, fy = py / scale;
  if (fy == 8 || fy == 9) return 14;
  const unsigned char c = static_cast<unsigned char>(kLines[fy / 10][fx / 8]);
  const bool lit = dw::kFont8x8[c * 8 + fy % 10] & (0x80 >> (fx % 8));
  // Levels 40 and 14 differ in the shape view too, which shows a level mod 16.
  return lit ? 40 : 14;
}

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> kSamples = {
      {"sphere.rle", "Sphere", 2, 2, Sphere},
      {"torus.rle", "Torus", 2, 2, Torus},
      {"terraces.rle", "Terraces", 4, 4, Terraces},
      {"ramp.rle", "Ramp through all 64 levels", 8, 8, Ramp},
      {"relief.rle", "Depthweave in relief", 2, 2, Relief},
      {"waves.rle", "Waves", 2, 2, Waves},
      {"pyramid.rle", "Pyramid", 4, 4, Pyramid},
      {"ripples.rle", "Ripples", 1, 1, Ripples},
  };
  return kSamples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const Sample& sample : Samples()) {
    const std::string path = folder + "/" + sample.file;
    std::string bytes;
    try {
      bytes = dw::WriteDepthPicture(Draw(sample));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "make_samples: %s: %s\n", path.c_str(), e.what());
      return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_samples: %s: cannot write the file\n", path.c_str());
      return 1;
    }
    std::printf("%s: \"%s\", %zu bytes\n", path.c_str(), sample.title, bytes.size());
  }
  return 0;
}
