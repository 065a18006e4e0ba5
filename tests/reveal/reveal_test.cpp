// depthweave reveal: the depth read back from stereograms that make draws of a test scene, fitted
// to the truth, for every kind of dots and a pattern; pictures without a repeat refused; the
// anaglyph and the pair; bad options and broken files refused in one line with nothing written.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "depth/depth_map.h"
#include "make/link_geometry.h"
#include "reveal/reveal_depth.h"
#include "reveal/stereo_image.h"
#include "support/command_line.h"
#include "support/images.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr uint32_t kWidth = 1024, kHeight = 768;

using Ran = test::Outcome;
using test::RunCli;

// A sphere, a box, a ramp and a step in two levels over the far plane, in shares of the picture.
double SceneDepth(double x, double y) {
  const double dx = (x - 0.25) / 0.15, dy = (y - 0.28) / 0.2;
  if (dx * dx + dy * dy < 1) return 0.2 + 0.8 * std::sqrt(1 - dx * dx - dy * dy);
  if (x > 0.58 && x < 0.88 && y > 0.1 && y < 0.43) return 0.6;
  if (x > 0.12 && x < 0.47 && y > 0.58 && y < 0.9) return 0.1 + 0.8 * (x - 0.12) / 0.35;
  if (x > 0.58 && x < 0.88 && y > 0.58 && y < 0.9) return x < 0.73 ? 0.3 : 0.8;
  return 0;
}

// The scene as a 16-bit PGM; returns the depth of every pixel.
std::vector<double> WriteScene(const std::string& path) {
  std::vector<double> truth(size_t{kWidth} * kHeight);
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kWidth << " " << kHeight << "\n65535\n";
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const double z = SceneDepth((x + 0.5) / kWidth, (y + 0.5) / kHeight);
      const auto v = static_cast<uint16_t>(std::lround(z * 65535));
      truth[size_t{y} * kWidth + x] = v / 65535.0;
      out.put(static_cast<char>(v >> 8)).put(static_cast<char>(v & 0xFF));
    }
  }
  return truth;
}

// A colour texture with detail at every scale, as pattern stereograms use.
void WritePattern(const std::string& path, uint32_t side) {
  std::vector<uint8_t> pixels(size_t{side} * side * 3);
  uint32_t seed = 12345;
  const auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x) {
      for (int c = 0; c < 3; ++c) {
        const double wave = std::sin(x * (0.11 + 0.05 * c) + y * 0.07) * 50 +
                            std::sin(y * (0.31 - 0.04 * c) - x * 0.23) * 35;
        pixels[(size_t{y} * side + x) * 3 + c] =
            static_cast<uint8_t>(std::clamp(128 + wave + (next() % 64) - 32.0, 0.0, 255.0));
      }
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = side, image.height = side, image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

void WriteGrey(const std::string& path, uint32_t width, uint32_t height,
               const std::vector<uint8_t>& grey) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width, image.height = height, image.format = PNG_FORMAT_GRAY;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, grey.data(), 0, nullptr));
}

struct Figures {
  double within = 0;  // interior pixels within one of 64 levels after the affine fit
  double auc = 0;     // objects against the far plane, the revealed depth the score
};

// Interior: object pixels more than margin from an edge in depth or a side of the picture.
std::vector<bool> Interior(const std::vector<double>& t, int margin) {
  const int w = kWidth, h = kHeight;
  std::vector<bool> inside(t.size(), true);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double v = t[size_t(y * w + x)];
      if (v <= 0 || x < margin || x >= w - margin) inside[size_t(y * w + x)] = false;
      const bool jump = (x + 1 < w && std::abs(t[size_t(y * w + x + 1)] - v) > 0.02) ||
                        (y + 1 < h && std::abs(t[size_t((y + 1) * w + x)] - v) > 0.02);
      if (!jump) continue;
      for (int yy = std::max(0, y - margin); yy <= std::min(h - 1, y + margin + 1); ++yy) {
        for (int xx = std::max(0, x - margin); xx <= std::min(w - 1, x + margin + 1); ++xx) {
          inside[size_t(yy * w + xx)] = false;
        }
      }
    }
  }
  return inside;
}

// The affine fit is least squares over the nine tenths of the interior that fit it best (twice
// refitted), so that a few wrong pixels do not move it for the rest.
double WithinOneLevel(const std::vector<double>& t, const std::vector<double>& r,
                      const std::vector<bool>& inside) {
  double slope = 1, offset = 0, limit = 1e9;
  for (int round = 0; round < 3; ++round) {
    double n = 0, st = 0, sr = 0, stt = 0, str = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (!inside[i] || std::abs(r[i] - (slope * t[i] + offset)) > limit) continue;
      n += 1, st += t[i], sr += r[i], stt += t[i] * t[i], str += t[i] * r[i];
    }
    slope = (n * str - st * sr) / (n * stt - st * st);
    offset = (sr - slope * st) / n;
    std::vector<double> errors;
    for (size_t i = 0; i < t.size(); ++i) {
      if (inside[i]) errors.push_back(std::abs(r[i] - (slope * t[i] + offset)));
    }
    std::nth_element(errors.begin(), errors.begin() + errors.size() * 9 / 10, errors.end());
    limit = errors[errors.size() * 9 / 10];
  }
  double n = 0, within = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!inside[i]) continue;
    ++n;
    within += std::abs((r[i] - offset) / slope - t[i]) * 64 <= 1;
  }
  return within / n;
}

// The area under the ROC curve (Mann-Whitney), the picture's sides left out.
double Auc(const std::vector<double>& t, const std::vector<double>& r, int side) {
  std::vector<std::pair<double, bool>> scored;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = side; x < kWidth - side; ++x) {
      scored.push_back({r[y * kWidth + x], t[y * kWidth + x] > 0});
    }
  }
  std::sort(scored.begin(), scored.end());
  double objects = 0, background = 0, rankSum = 0;
  for (size_t i = 0; i < scored.size();) {
    size_t j = i;
    while (j < scored.size() && scored[j].first == scored[i].first) ++j;
    for (size_t k = i; k < j; ++k) {
      if (scored[k].second) {
        rankSum += (i + 1 + j) / 2.0, ++objects;
      } else {
        ++background;
      }
    }
    i = j;
  }
  return (rankSum - objects * (objects + 1) / 2) / (objects * background);
}

Figures Measure(const std::vector<double>& truth, const std::string& depthPath) {
  const test::Image image = test::ReadImage(depthPath, PNG_FORMAT_LINEAR_Y);
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  if (image.width != kWidth || image.height != kHeight) return {};
  std::vector<double> revealed(truth.size());
  for (size_t i = 0; i < revealed.size(); ++i) {
    revealed[i] = (image.pixels[i * 2] | image.pixels[i * 2 + 1] << 8) / 65535.0;
  }
  constexpr int kMargin = 8;
  return {WithinOneLevel(truth, revealed, Interior(truth, kMargin)), Auc(truth, revealed, kMargin)};
}

TEST(Reveal, ReadsBackTheDepthOfEveryKindOfStereogramMakeDraws) {
  TempDir dir;
  const std::vector<double> truth = WriteScene(dir / "scene.pgm");
  WritePattern(dir / "texture.png", 130);
  const std::string level = "far plane separation 125.0 pixels\n";
  // A pattern rises round(dpi / 16) rows over each far-plane separation.
  const std::string rising = "far plane separation 125.0 pixels, rising 6.0 rows a separation\n";
  // A rising pattern is read through a straightened copy whose rows are interpolated, and
  // reads less exactly than dots: 0.86 of the interior within a level, an ROC area of 0.987.
  const struct {
    const char* name;
    Arguments options;
    double within, auc;
    std::string line;
  } cases[] = {
      {"black-white", {}, 0.90, 0.99, level},
      {"one-bit", {"--oversample", "1"}, 0.90, 0.99, level},
      {"grey", {"--dots", "grey"}, 0.95, 0.99, level},
      {"colour", {"--dots", "colour"}, 0.95, 0.99, level},
      {"pattern", {"--pattern", dir / "texture.png"}, 0.85, 0.985, rising},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = dir / (std::string(c.name) + ".png");
    Arguments make = {"make", dir / "scene.pgm", "-o", picture};
    make.insert(make.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(RunCli(make).code, 0);
    const std::string depth = dir / (std::string(c.name) + "-depth.png");
    const Ran ran = RunCli({"reveal", picture, "-o", depth});
    ASSERT_EQ(ran.code, 0) << ran.err;
    // The separation found to a tenth of a pixel: 125.0, or 124.9 through a rising copy.
    std::string said = ran.err;
    const size_t number = said.find("124.9 pixels");
    if (c.line != level && number != std::string::npos) said.replace(number, 5, "125.0");
    EXPECT_EQ(said, "depthweave reveal: " + c.line);
    const Figures f = Measure(truth, depth);
    EXPECT_GE(f.within, c.within);
    EXPECT_GE(f.auc, c.auc);
  }
}

// Pictures from another program (netpbm's pamstereogram, its own linking and dots) and JPEG
// copies at quality 75 (cjpeg): the same figures. Skipped where the tools are missing.
TEST(Reveal, ReadsBackOtherProgramsAndJpegPictures) {
  const char* tools =
      "for t in pamstereogram pamtopnm pnmtopng pngtopnm cjpeg; do "
      "command -v $t >/dev/null || exit 1; done";
  if (std::system(tools) != 0) {
    GTEST_SKIP() << "netpbm or cjpeg is not installed (scripts/setup installs them)";
  }
  TempDir dir;
  const std::vector<double> truth = WriteScene(dir / "scene.pgm");
  ASSERT_EQ(RunCli({"make", dir / "scene.pgm", "-o", dir / "grey.png", "--dots", "grey"}).code, 0);
  const std::string scene = dir / "scene.pgm";
  const std::string pam = "pamstereogram -dpi 100 -eyesep 2.5 -depth 0.3333 ";
  const struct {
    const char* name;
    std::string command;  // writes the picture named name
    double within;
  } cases[] = {
      {"pam-black-white.png", pam + "-blackandwhite " + scene + " | pamtopnm | pnmtopng", 0.90},
      {"pam-grey.png", pam + "-grayscale " + scene + " | pamtopnm | pnmtopng", 0.95},
      {"pam-grey.jpg", pam + "-grayscale " + scene + " | pamtopnm | cjpeg -quality 75", 0.95},
      {"grey.jpg", "pngtopnm " + dir / "grey.png" + " | cjpeg -quality 75", 0.95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = dir / c.name;
    ASSERT_EQ(std::system((c.command + " >" + picture + " 2>/dev/null").c_str()), 0);
    const Ran ran = RunCli({"reveal", picture, "-o", dir / "depth.png"});
    ASSERT_EQ(ran.code, 0) << ran.err;
    const Figures f = Measure(truth, dir / "depth.png");
    EXPECT_GE(f.within, c.within);
    EXPECT_GE(f.auc, 0.99);
  }
}

TEST(Reveal, DepthOfSeparationInvertsMakesGeometry) {
  for (const double mu : {0.1, 0.3333, 0.7, 1.0}) {
    for (const double eyes : {60.0, 250.0, 1000.0}) {
      for (const double z : {0.0, 0.25, 0.5, 1.0}) {
        const double s = (1 - mu * z) * eyes / (2 - mu * z);  // SeparationAt before rounding
        EXPECT_NEAR(DepthOfSeparation(s, eyes, mu), z, 1e-9) << mu << " " << eyes << " " << z;
      }
    }
    // Beyond the far plane and nearer than the near one, depth stays in 0..1.
    EXPECT_EQ(DepthOfSeparation(200, 250, mu), 0);
    EXPECT_EQ(DepthOfSeparation(SeparationAt(1, 250, mu) - 5, 250, mu), 1);
  }
}

TEST(Reveal, MakesAnAnaglyphAndAPairForParallelOrCrossedEyes) {
  TempDir dir;
  WriteScene(dir / "scene.pgm");
  ASSERT_EQ(RunCli({"make", dir / "scene.pgm", "-o", dir / "s.png", "--dots", "colour"}).code, 0);
  const Ran ran = RunCli({"reveal", dir / "s.png", "--anaglyph", dir / "a.png", "--pair",
                          dir / "p.png", "-o", dir / "d.png"});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.out, dir / "d.png" + "\n" + dir / "a.png" + "\n" + dir / "p.png" + "\n");
  const test::Image anaglyph = test::ReadImage(dir / "a.png", PNG_FORMAT_RGB);
  EXPECT_EQ(anaglyph.width, kWidth);
  EXPECT_EQ(anaglyph.height, kHeight);
  const test::Image pair = test::ReadImage(dir / "p.png", PNG_FORMAT_RGB);
  ASSERT_EQ(pair.width, 2 * kWidth);
  ASSERT_EQ(pair.height, kHeight);
  ASSERT_EQ(RunCli({"reveal", dir / "s.png", "--pair", dir / "x.png", "--cross-eyed"}).code, 0);
  const test::Image crossed = test::ReadImage(dir / "x.png", PNG_FORMAT_RGB);
  ASSERT_EQ(crossed.pixels.size(), pair.pixels.size());
  // Crossed eyes see the same two views, swapped; and the views differ where the objects are.
  size_t differing = 0;
  const size_t half = size_t{kWidth} * 3;
  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint8_t* p = pair.pixels.data() + y * half * 2;
    const uint8_t* c = crossed.pixels.data() + y * half * 2;
    ASSERT_TRUE(std::equal(p, p + half, c + half)) << "row " << y;
    ASSERT_TRUE(std::equal(p + half, p + 2 * half, c)) << "row " << y;
    differing += !std::equal(p, p + half, p + half);
  }
  EXPECT_GT(differing, kHeight / 2);
  // In the anaglyph the left view is red and the right one cyan: they part where objects are.
  size_t parted = 0;
  for (size_t i = 0; i < anaglyph.pixels.size(); i += 3) {
    EXPECT_EQ(anaglyph.pixels[i + 1], anaglyph.pixels[i + 2]);
    parted += anaglyph.pixels[i] != anaglyph.pixels[i + 1];
  }
  EXPECT_GT(parted, anaglyph.pixels.size() / 3 / 20);
}

TEST(Reveal, PicturesWithoutARepeatAreRefusedWithNothingWritten) {
  TempDir dir;
  const uint32_t w = 480, h = 320;
  std::vector<uint8_t> noise(size_t{w} * h), gradient(noise.size()), photo(noise.size());
  uint32_t seed = 7;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const size_t i = size_t{y} * w + x;
      noise[i] = static_cast<uint8_t>(seed >> 24);
      gradient[i] = static_cast<uint8_t>(x * 255 / w);
      // Smooth shapes at a few scales, and a little grain: what a photograph's rows look like.
      photo[i] = static_cast<uint8_t>(std::clamp(
          120 + 60 * std::sin(x * 0.013 + y * 0.02) + 40 * std::sin(x * 0.071 - y * 0.05) +
              15 * std::sin(x * 0.3 + y * 0.17) + static_cast<double>(seed >> 29),
          0.0, 255.0));
    }
  }
  for (const auto& [name, pixels] :
       {std::pair{"noise", &noise}, {"gradient", &gradient}, {"photo", &photo}}) {
    SCOPED_TRACE(name);
    const std::string input = dir / (std::string(name) + ".png");
    WriteGrey(input, w, h, *pixels);
    const Ran ran = RunCli({"reveal", input, "-o", dir / "depth.png", "--anaglyph",
                            dir / "anaglyph.png", "--pair", dir / "pair.png"});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err, "depthweave reveal: " + input + ": no repeating pattern found\n");
    EXPECT_EQ(ran.out, "");
  }
  EXPECT_EQ(test::EntryNames(dir.path()),
            (std::vector<std::string>{"gradient.png", "noise.png", "photo.png"}));
}

TEST(Reveal, AGivenSeparationIsUsedAsFound) {
  TempDir dir;
  const std::vector<double> truth = WriteScene(dir / "scene.pgm");
  ASSERT_EQ(RunCli({"make", dir / "scene.pgm", "-o", dir / "s.png", "--dots", "grey"}).code, 0);
  const Ran ran = RunCli({"reveal", dir / "s.png", "-o", dir / "d.png", "--separation", "125",
                          "--depth-of-field", "0.3333"});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.err, "depthweave reveal: far plane separation 125.0 pixels\n");
  EXPECT_GE(Measure(truth, dir / "d.png").within, 0.95);
}

TEST(Reveal, AnOutputThatCannotBeMadeLeavesNoneOfTheOthers) {
  TempDir dir;
  WriteScene(dir / "scene.pgm");
  ASSERT_EQ(RunCli({"make", dir / "scene.pgm", "-o", dir / "s.png"}).code, 0);
  const Ran ran = RunCli({"reveal", dir / "s.png", "-o", dir / "d.png", "--anaglyph", dir / "a.png",
                          "--pair", dir / "missing/p.png"});
  EXPECT_EQ(ran.code, 1);
  EXPECT_NE(ran.err.find(dir / "missing/p.png"), std::string::npos) << ran.err;
  EXPECT_EQ(test::EntryNames(dir.path()), (std::vector<std::string>{"s.png", "scene.pgm"}));
}

TEST(Reveal, BadOptionsAreUsageErrors) {
  const struct {
    Arguments args;
    const char* problem;
  } cases[] = {
      {{"reveal", "-o", "x.png"}, "no stereogram given"},
      {{"reveal", "a.png", "b.png", "-o", "x.png"}, "give exactly one stereogram"},
      {{"reveal", "a.png"}, "no output file given (-o DEPTH.png)"},
      {{"reveal", "a.png", "-o", "x.jpg"}, "x.jpg: the output's name must end in .png"},
      {{"reveal", "a.png", "--pair", "x.pdf"}, "x.pdf: the output's name must end in .png"},
      {{"reveal", "a.png", "--anaglyph", "-"}, "-: the output's name must end in .png"},
      {{"reveal", "a.png", "-o", "x.png", "--anaglyph", "x.png"}, "two outputs have the same name"},
      {{"reveal", "a.png", "-o", "x.png", "--separation", "1"},
       "--separation takes a number of pixels, at least 2"},
      {{"reveal", "a.png", "-o", "x.png", "--separation", "wide"},
       "--separation takes a number of pixels, at least 2"},
      {{"reveal", "a.png", "-o", "x.png", "--depth-of-field", "2"},
       "--depth-of-field takes a number from 0.1 to 1"},
  };
  for (const auto& c : cases) {
    const Ran ran = RunCli(c.args);
    EXPECT_EQ(ran.code, 2) << c.problem;
    EXPECT_EQ(ran.err, std::string("depthweave reveal: ") + c.problem +
                           "\nTry 'depthweave reveal --help'.\n");
  }
}

TEST(Reveal, BrokenAndOversizedFilesAreRefusedInOneLine) {
  TempDir dir;
  std::vector<uint8_t> grey(size_t{600} * 400, 128);
  WriteGrey(dir / "whole.png", 600, 400, grey);
  const std::string whole = test::ReadFile(dir / "whole.png");
  test::WriteFile(dir / "cut.png", whole.substr(0, whole.size() / 2));
  test::WriteFile(dir / "empty.png", "");
  test::WriteFile(dir / "text.png", "not a picture at all\n");
  // A header claiming 60000 x 60000 pixels, far beyond what reveal holds.
  std::ofstream(dir / "huge.pgm", std::ios::binary) << "P5\n60000 60000\n255\n";
  fs::create_directory(dir / "folder.png");
  for (const std::string name :
       {"cut.png", "empty.png", "text.png", "huge.pgm", "folder.png", "missing.png"}) {
    SCOPED_TRACE(name);
    const Ran ran = RunCli({"reveal", dir / name, "-o", dir / "out.png"});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(ran.err.rfind("depthweave reveal: " + dir / name + ": ", 0), 0u) << ran.err;
    EXPECT_FALSE(fs::exists(dir / "out.png"));
  }
}

TEST(Reveal, ColourIsKeptForRevealAndTurnedToGreyForEveryOtherReader) {
  TempDir dir;
  // Two colours of one luminance apart: only colour tells them apart.
  const uint8_t pixels[] = {200, 0, 0, 0, 59, 0};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2, image.height = 1, image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, (dir / "c.png").c_str(), 0, pixels, 0, nullptr));
  const StereoImage colour = ReadStereoImage(dir / "c.png");
  ASSERT_EQ(colour.channels, 3);
  EXPECT_EQ(colour.planes, (std::vector<uint8_t>{200, 0, 0, 59, 0, 0}));
  struct Greys : GreyImageSink {
    std::vector<double> seen;
    void Begin(uint32_t, uint32_t, double) override {}
    void Row(const double* grey) override { seen.assign(grey, grey + 2); }
  } greys;
  ReadGreyImage(dir / "c.png", greys);
  ASSERT_EQ(greys.seen.size(), 2u);
  EXPECT_NEAR(greys.seen[0], 0.2126 * 200, 1e-9);
  EXPECT_NEAR(greys.seen[1], 0.7152 * 59, 1e-9);
  // A PPM, binary and plain, is read in colour by reveal; depth maps stay PNG, PGM and the rest.
  test::WriteFile(dir / "c.ppm",
                  std::string("P6\n2 1\n255\n") + std::string("\xC8\0\0\0\x3B\0", 6));
  test::WriteFile(dir / "plain.ppm", "P3\n2 1\n255\n200 0 0\n0 59 0\n");
  for (const char* name : {"c.ppm", "plain.ppm"}) {
    const StereoImage ppm = ReadStereoImage(dir / name);
    EXPECT_EQ(ppm.channels, 3) << name;
    EXPECT_EQ(ppm.planes, colour.planes) << name;
  }
  EXPECT_THROW(ReadGreyImage(dir / "c.ppm", greys), DepthMapError);
}

}  // namespace
}  // namespace dw
