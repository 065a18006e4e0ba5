// Measures how well a random-dot stereogram shows its depth, by decoding it back: for every
// point, whether its two pixels (one separation apart, centred on it) agree, and which
// separation the row around it matches best. Used by bench/make_quality.sh to set depthweave
// make side by side with netpbm's pamstereogram on the same depth maps and geometry.
//
//   make_quality maps DIR                      writes scene.pgm and staircase.pgm (1280 x 1024)
//   make_quality measure DEPTH.pgm IMAGE.png E MU
//   make_quality steps IMAGE.png E MU          (IMAGE made from staircase.pgm)
//
// measure prints, for the points both pixels of which are inside the picture:
//   visible-links  share of visible points whose two pixels agree, chance-corrected
//   hidden-links   the same for points hidden from one eye (0 means chance)
//   decoded        share of points whose best-matching separation is that of a depth level
//                  within one of theirs (64 levels), over a window of 13 neighbouring points
//   spurious       how often a window matches in full at a wrong separation (2 or more
//                  pixels off, within the range of separations in use), over chance
// steps prints how many of the 63 steps between the staircase's 64 bands decode to
// separations at least 0.1 pixel apart, each band's separation found to a fraction of a pixel.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 1024, kBands = 64, kWindow = 6;
// The staircase's bands, 15 pixels each, keep clear of the picture's sides by more than half
// the widest separation, so that every band's points have both their pixels in the picture.
constexpr int kStairsFrom = 160, kBandWidth = 15;

int BandOf(int x) {
  return std::clamp((x - kStairsFrom) / kBandWidth, 0, kBands - 1) * (x >= kStairsFrom);
}

struct Grey {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool WritePgm(const std::string& path, int width, int height, const std::vector<uint8_t>& px) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
  return static_cast<bool>(out);
}

bool ReadPgm(const std::string& path, Grey& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (magic != "P5" || maxValue != 255 || image.width <= 0 || image.height <= 0) return false;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  in.read(reinterpret_cast<char*>(image.pixels.data()),
          static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(in);
}

bool ReadPng(const std::string& path, Grey& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_GRAY;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

struct Geometry {
  double eyes, mu;
  int Separation(double z) const {
    return static_cast<int>(std::lround((1 - mu * z) * eyes / (2 - mu * z)));
  }
  bool Hidden(const Grey& depth, int x, int y) const {
    const double z = depth.At(x, y) / 255.0;
    for (int t = 1;; ++t) {
      const double zt = z + 2 * (2 - mu * z) * t / (mu * eyes);
      if (x - t >= 0 && depth.At(x - t, y) / 255.0 >= zt) return true;
      if (x + t < depth.width && depth.At(x + t, y) / 255.0 >= zt) return true;
      if (zt >= 1) return false;
    }
  }
};

// A far background with near and middle boxes and a sphere: plenty of hidden surfaces.
void MakeMaps(const std::string& dir) {
  std::vector<uint8_t> scene(static_cast<size_t>(kWidth) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t v = 0;
      if (x >= 150 && x < 450 && y >= 100 && y < 500) v = 255;
      if (x >= 600 && x < 700 && y >= 150 && y < 900) v = 128;
      if (x >= 820 && x < 1180 && y >= 600 && y < 700) v = 200;
      const double dx = (x - 900) / 220.0, dy = (y - 330) / 220.0;
      if (dx * dx + dy * dy < 1) v = static_cast<uint8_t>(255 * std::sqrt(1 - dx * dx - dy * dy));
      scene[static_cast<size_t>(y) * kWidth + x] = v;
    }
  }
  std::vector<uint8_t> stairs(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Band b holds level b of 64: grey b x 255 / 63, rounded.
      const int band = BandOf(x);
      stairs[static_cast<size_t>(y) * kWidth + x] =
          static_cast<uint8_t>(std::lround(band * 255.0 / (kBands - 1)));
    }
  }
  if (!WritePgm(dir + "/scene.pgm", kWidth, kHeight, scene) ||
      !WritePgm(dir + "/staircase.pgm", kWidth, kHeight, stairs)) {
    std::fprintf(stderr, "make_quality: cannot write the maps into %s\n", dir.c_str());
    std::exit(1);
  }
}

double ChanceOfAgreeing(const Grey& image) {
  double counts[256] = {};
  for (uint8_t p : image.pixels) counts[p] += 1;
  double chance = 0;
  for (double c : counts) chance += (c / image.pixels.size()) * (c / image.pixels.size());
  return chance;
}

bool Agrees(const Grey& image, int x, int y, int s) {
  const int left = x - s / 2, right = left + s;
  return left >= 0 && right < image.width && image.At(left, y) == image.At(right, y);
}

int Measure(const std::string& depthPath, const std::string& imagePath, Geometry g) {
  Grey depth, image;
  if (!ReadPgm(depthPath, depth) || !ReadPng(imagePath, image) || depth.width != image.width ||
      depth.height != image.height) {
    std::fprintf(stderr, "make_quality: cannot read %s and %s at one size\n", depthPath.c_str(),
                 imagePath.c_str());
    return 2;
  }
  const double chance = ChanceOfAgreeing(image);
  const int nearest = g.Separation(1), farthest = g.Separation(0);
  std::vector<int> levelSeparation(kBands);
  for (int l = 0; l < kBands; ++l) levelSeparation[l] = g.Separation(l / 63.0);
  uint64_t visible = 0, visibleAgree = 0, hidden = 0, hiddenAgree = 0, points = 0, decoded = 0;
  uint64_t wrongTries = 0, wrongFull = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = kWindow; x < image.width - kWindow; ++x) {
      const double z = depth.At(x, y) / 255.0;
      const int s = g.Separation(z);
      const int left = x - s / 2, right = left + s;
      if (left - kWindow < 0 || right + kWindow >= image.width) continue;
      const bool agrees = Agrees(image, x, y, s);
      if (g.Hidden(depth, x, y)) {
        ++hidden;
        hiddenAgree += agrees;
      } else {
        ++visible;
        visibleAgree += agrees;
      }
      // The separation whose window of points around x agrees most; ties to the first found.
      int best = -1, bestScore = -1;
      for (int c = nearest - 4; c <= farthest + 4; ++c) {
        int score = 0;
        for (int d = -kWindow; d <= kWindow; ++d) score += Agrees(image, x + d, y, c);
        if (score > bestScore) {
          bestScore = score;
          best = c;
        }
        if (std::abs(c - s) >= 2) {
          ++wrongTries;
          wrongFull += score == 2 * kWindow + 1;
        }
      }
      ++points;
      const int level = static_cast<int>(std::lround(z * 63));
      for (int l = std::max(0, level - 1); l <= std::min(63, level + 1); ++l) {
        if (levelSeparation[l] == best) {
          ++decoded;
          break;
        }
      }
    }
  }
  const auto corrected = [&](uint64_t agree, uint64_t total) {
    return total == 0 ? 0.0 : (static_cast<double>(agree) / total - chance) / (1 - chance);
  };
  const double fullByChance = std::pow(chance, 2 * kWindow + 1);
  std::printf(
      "visible-links %.4f hidden-links %.4f decoded %.4f spurious %.2f (points %llu, "
      "hidden %llu, chance %.3f)\n",
      corrected(visibleAgree, visible), corrected(hiddenAgree, hidden),
      static_cast<double>(decoded) / points,
      wrongTries == 0 ? 0.0 : static_cast<double>(wrongFull) / wrongTries / fullByChance,
      static_cast<unsigned long long>(points), static_cast<unsigned long long>(hidden), chance);
  return 0;
}

// Each band's separation to a fraction of a pixel: the agreement of pixel pairs centred in the
// band, over all rows, at each whole separation near the expected one, and the centre of mass
// of the agreement above chance around the best.
int Steps(const std::string& imagePath, Geometry g) {
  Grey image;
  if (!ReadPng(imagePath, image)) {
    std::fprintf(stderr, "make_quality: cannot read %s\n", imagePath.c_str());
    return 2;
  }
  const double chance = ChanceOfAgreeing(image);
  std::vector<double> found(kBands);
  for (int b = 0; b < kBands; ++b) {
    const int from = kStairsFrom + b * kBandWidth + 2, to = from + kBandWidth - 4;
    const int expected = g.Separation(b / 63.0);
    double agreement[9] = {};
    for (int i = 0; i < 9; ++i) {
      const int s = expected - 4 + i;
      uint64_t agree = 0, total = 0;
      for (int y = 0; y < image.height; ++y) {
        for (int x = from; x < to; ++x) {
          const int left = x - s / 2, right = left + s;
          if (left < 0 || right >= image.width) continue;
          ++total;
          agree += image.At(left, y) == image.At(right, y);
        }
      }
      agreement[i] = total == 0 ? 0 : std::max(0.0, static_cast<double>(agree) / total - chance);
    }
    int best = 0;
    for (int i = 1; i < 9; ++i) {
      if (agreement[i] > agreement[best]) best = i;
    }
    double mass = 0, moment = 0;
    for (int i = std::max(0, best - 1); i <= std::min(8, best + 1); ++i) {
      mass += agreement[i];
      moment += agreement[i] * (expected - 4 + i);
    }
    // Then the window is centred on the estimate itself until it settles: a window centred on
    // the best whole separation takes in one more tail on one side of a peak that lies
    // between two separations, pulling the estimate towards that side. Separations within one
    // of the centre count fully, and less and less out to two.
    double centre = mass > 0 ? moment / mass - (expected - 4) : best;
    for (int round = 0; round < 20 && mass > 0; ++round) {
      mass = moment = 0;
      for (int i = 0; i < 9; ++i) {
        const double weight = std::clamp(2 - std::abs(i - centre), 0.0, 1.0);
        mass += weight * agreement[i];
        moment += weight * agreement[i] * i;
      }
      if (mass > 0) centre = moment / mass;
    }
    found[b] = expected - 4 + centre;
  }
  if (std::getenv("MAKE_QUALITY_SHOW")) {
    for (int b = 0; b < kBands; ++b) std::printf("%.2f ", found[b]);
    std::printf("\n");
  }
  int apart = 0;
  for (int b = 0; b + 1 < kBands; ++b) apart += found[b] - found[b + 1] >= 0.1;
  std::printf("steps-apart %d of %d (separations %.2f .. %.2f)\n", apart, kBands - 1, found[0],
              found[kBands - 1]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "maps" && argc == 3) {
    MakeMaps(argv[2]);
    return 0;
  }
  if (what == "measure" && argc == 6) {
    return Measure(argv[2], argv[3], Geometry{std::atof(argv[4]), std::atof(argv[5])});
  }
  if (what == "steps" && argc == 5) {
    return Steps(argv[2], Geometry{std::atof(argv[3]), std::atof(argv[4])});
  }
  std::fprintf(stderr,
               "usage: make_quality maps DIR | measure DEPTH.pgm IMAGE.png E MU | "
               "steps IMAGE.png E MU\n");
  return 2;
}
