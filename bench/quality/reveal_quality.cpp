// Measures how well a depth map read back from a stereogram matches the depth it was made from.
// Used by bench/reveal_quality.sh to set depthweave reveal beside plain fixed-window matching on
// stereograms made by depthweave make and by netpbm's pamstereogram.
//
//   reveal_quality scene OUT.pgm W H      a 16-bit test scene: a sphere, a box, a ramp and a
//                                         step over a black far plane
//   reveal_quality measure TRUTH.pgm DEPTH.png MARGIN
//   reveal_quality plain STEREOGRAM OUT.png FAR RADIUS
//                                         the off-the-shelf method to compare with: the far
//                                         plane's separation given, plain sums of absolute
//                                         differences over a fixed (2 RADIUS + 1)-square window,
//                                         the least taken in whole pixels, nothing refined
//
// measure fits the revealed depth to the truth by an affine map over the objects' interior (the
// object pixels more than MARGIN pixels from any edge in depth and from the picture's sides) and
// prints:
//   within   share of interior pixels whose fitted depth is within one of 64 levels
//   auc      the area under the ROC curve of object against background pixels, the revealed
//            depth the score (the picture's sides, MARGIN wide, left out)
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "make/link_geometry.h"
#include "reveal/reveal_depth.h"
#include "reveal/separation_match.h"
#include "reveal/stereo_image.h"

namespace {

struct Map {
  int width = 0, height = 0;
  std::vector<double> z;  // 0..1
  double At(int x, int y) const { return z[static_cast<size_t>(y) * width + x]; }
};

double SceneDepth(double x, double y) {
  const double dx = (x - 0.25) / 0.15, dy = (y - 0.28) / 0.2;  // sphere (x scaled for aspect)
  if (dx * dx + dy * dy < 1) return 0.2 + 0.8 * std::sqrt(1 - dx * dx - dy * dy);
  if (x > 0.58 && x < 0.88 && y > 0.1 && y < 0.43) return 0.6;                            // box
  if (x > 0.12 && x < 0.47 && y > 0.58 && y < 0.9) return 0.1 + 0.8 * (x - 0.12) / 0.35;  // ramp
  if (x > 0.58 && x < 0.88 && y > 0.58 && y < 0.9) return x < 0.73 ? 0.3 : 0.8;           // step
  return 0;
}

bool WriteScene(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n65535\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double z = SceneDepth((x + 0.5) / width, (y + 0.5) / height);
      const auto v = static_cast<uint16_t>(std::lround(z * 65535));
      const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
      out.write(bytes, 2);
    }
  }
  return static_cast<bool>(out);
}

bool ReadPgm16(const std::string& path, Map& map) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> map.width >> map.height >> maxValue;
  in.get();
  if (magic != "P5" || maxValue != 65535 || map.width <= 0 || map.height <= 0) return false;
  std::vector<unsigned char> bytes(static_cast<size_t>(map.width) * map.height * 2);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  map.z.resize(bytes.size() / 2);
  for (size_t i = 0; i < map.z.size(); ++i)
    map.z[i] = ((bytes[2 * i] << 8) | bytes[2 * i + 1]) / 65535.0;
  return static_cast<bool>(in);
}

bool ReadPng16(const std::string& path, Map& map) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_LINEAR_Y;
  std::vector<uint16_t> pixels(PNG_IMAGE_SIZE(image) / 2);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
  map.width = static_cast<int>(image.width), map.height = static_cast<int>(image.height);
  map.z.resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) map.z[i] = pixels[i] / 65535.0;
  return true;
}

// Pixels within margin of an edge in depth, or of the picture's sides.
std::vector<bool> NearEdges(const Map& t, int margin) {
  const int w = t.width, h = t.height;
  std::vector<bool> edge(static_cast<size_t>(w) * h, false), near(edge.size(), false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double v = t.At(x, y);
      const bool jump = (x + 1 < w && std::abs(t.At(x + 1, y) - v) > 0.02) ||
                        (y + 1 < h && std::abs(t.At(x, y + 1) - v) > 0.02);
      edge[static_cast<size_t>(y) * w + x] = jump;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!edge[static_cast<size_t>(y) * w + x]) continue;
      for (int yy = std::max(0, y - margin); yy <= std::min(h - 1, y + margin + 1); ++yy) {
        for (int xx = std::max(0, x - margin); xx <= std::min(w - 1, x + margin + 1); ++xx) {
          near[static_cast<size_t>(yy) * w + xx] = true;
        }
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x < margin || x >= w - margin) near[static_cast<size_t>(y) * w + x] = true;
    }
  }
  return near;
}

double Auc(const Map& t, const Map& r, int side) {
  std::vector<std::pair<double, bool>> scored;
  for (int y = 0; y < t.height; ++y) {
    for (int x = side; x < t.width - side; ++x) scored.push_back({r.At(x, y), t.At(x, y) > 0});
  }
  std::sort(scored.begin(), scored.end());
  // Mann-Whitney: the share of (object, background) pairs ranked right, ties counting half.
  double objects = 0, background = 0, rankSum = 0;
  for (size_t i = 0; i < scored.size();) {
    size_t j = i;
    while (j < scored.size() && scored[j].first == scored[i].first) ++j;
    const double rank = (i + 1 + j) / 2.0;
    for (size_t k = i; k < j; ++k) {
      if (scored[k].second)
        rankSum += rank, ++objects;
      else
        ++background;
    }
    i = j;
  }
  if (objects == 0 || background == 0) return 0;
  return (rankSum - objects * (objects + 1) / 2) / (objects * background);
}

int Measure(const std::string& truthPath, const std::string& depthPath, int margin) {
  Map t, r;
  if (!ReadPgm16(truthPath, t) || !ReadPng16(depthPath, r) || t.width != r.width ||
      t.height != r.height) {
    std::fprintf(stderr, "reveal_quality: cannot read %s and %s at one size\n", truthPath.c_str(),
                 depthPath.c_str());
    return 2;
  }
  const std::vector<bool> near = NearEdges(t, margin);
  // Least squares, then twice again over the nine tenths of the pixels that fit best, so that
  // a few wrong pixels do not move the fit for all the others.
  double slope = 1, offset = 0, n = 0;
  double limit = 1e9;
  for (int round = 0; round < 3; ++round) {
    double st = 0, sr = 0, stt = 0, str = 0;
    std::vector<double> errors;
    n = 0;
    for (size_t i = 0; i < t.z.size(); ++i) {
      if (near[i] || t.z[i] <= 0) continue;
      if (std::abs(r.z[i] - (slope * t.z[i] + offset)) > limit) continue;
      n += 1, st += t.z[i], sr += r.z[i], stt += t.z[i] * t.z[i], str += t.z[i] * r.z[i];
    }
    slope = (n * str - st * sr) / (n * stt - st * st);
    offset = (sr - slope * st) / n;
    for (size_t i = 0; i < t.z.size(); ++i) {
      if (!near[i] && t.z[i] > 0) errors.push_back(std::abs(r.z[i] - (slope * t.z[i] + offset)));
    }
    std::nth_element(errors.begin(), errors.begin() + errors.size() * 9 / 10, errors.end());
    limit = errors[errors.size() * 9 / 10];
  }
  n = 0;
  double within = 0;
  for (size_t i = 0; i < t.z.size(); ++i) {
    if (near[i] || t.z[i] <= 0) continue;
    n += 1;
    const double fitted = slope != 0 ? (r.z[i] - offset) / slope : 0;
    if (std::abs(fitted - t.z[i]) * 64 <= 1) ++within;
  }
  std::printf("within %.4f auc %.4f slope %.3f\n", within / n, Auc(t, r, margin), slope);
  return 0;
}

int Plain(const std::string& input, const std::string& output, double far, int radius) {
  const dw::StereoImage image = dw::ReadStereoImage(input);
  constexpr double kMu = 0.3333;
  const double eyes = 2 * far;
  dw::MatchSettings m;
  m.lowest = static_cast<int>(dw::SeparationAt(1, eyes, kMu)) - 3;
  m.highest = static_cast<int>(far) + 1;
  m.radiusX = m.radiusY = radius;
  m.shiftable = false;
  m.threads = 2;
  const dw::SeparationMap map = dw::MatchSeparations(image, m);
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = map.width, out.height = map.height, out.format = PNG_FORMAT_LINEAR_Y;
  std::vector<uint16_t> levels(map.separation.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const double z = dw::DepthOfSeparation(std::round(map.separation[i]), eyes, kMu);
    levels[i] = static_cast<uint16_t>(std::lround(z * 65535));
  }
  return png_image_write_to_file(&out, output.c_str(), 0, levels.data(), 0, nullptr) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "scene" && argc == 5) {
    return WriteScene(argv[2], std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 2;
  }
  if (command == "measure" && argc == 5) return Measure(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "plain" && argc == 6) {
    return Plain(argv[2], argv[3], std::atof(argv[4]), std::atoi(argv[5]));
  }
  std::fprintf(stderr,
               "usage: reveal_quality scene OUT.pgm W H | measure TRUTH.pgm DEPTH.png MARGIN |"
               " plain STEREOGRAM OUT.png FAR RADIUS\n");
  return 2;
}
