// Pattern stereograms: the texture follows the links, so that nothing of the shape shows in the
// picture itself; each repeat stands 1/16 inch higher than the one on its left; a pattern of
// any width is scaled to the far-plane separation, or as asked.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/images.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::TempDir;

constexpr double kPi = 3.14159265358979323846;

class MakePattern : public ::testing::Test {
 protected:
  int Run(Arguments args) {
    out.str("");
    err.str("");
    return RunMake(args, out, err);
  }
  test::Image Make(const std::string& map, const std::string& pattern, Arguments options,
                   uint32_t format) {
    const std::string picture = dir / "out.png";
    Arguments args{map, "-o", picture, "--pattern", pattern};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), 0) << err.str();
    return test::ReadImage(picture, format);
  }
  // A pattern of `channels` bytes a pixel from texel(x, y, channel).
  std::string Pattern(const char* name, uint32_t width, uint32_t height, int channels,
                      double (*texel)(uint32_t, uint32_t, int, uint32_t, uint32_t)) {
    std::vector<uint8_t> pixels(size_t{width} * height * static_cast<size_t>(channels));
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        for (int c = 0; c < channels; ++c) {
          const double v = std::round(texel(x, y, c, width, height));
          pixels[(size_t{y} * width + x) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
              static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        }
      }
    }
    const std::string path = dir / name;
    EXPECT_TRUE(test::WritePng(path, width, height,
                               channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY, pixels));
    return path;
  }
  TempDir dir;
  std::ostringstream out, err;
};

// A texture that varies smoothly, alike on every row, and wraps around the tile both ways, in
// colour.
double Smooth(uint32_t x, uint32_t y, int c, uint32_t w, uint32_t h) {
  const double u = 2 * kPi * x / w, v = 2 * kPi * y / h;
  return 128 + 70 * std::sin(2 * u + v + c) + 50 * std::sin(3 * u - 2 * v + 2 * c);
}

// Thin dark diagonal lines on white.
double Lines(uint32_t x, uint32_t y, int, uint32_t, uint32_t) {
  return (x + y) % 12 < 2 ? 0 : 255;
}

// The fine detail of a row: the mean size of its grey's second differences.
double FineDetail(const test::Image& image, uint32_t y) {
  const uint8_t* row = image.pixels.data() + size_t{y} * image.width;
  double sum = 0;
  for (uint32_t x = 1; x + 1 < image.width; ++x) {
    sum += std::abs(int{row[x - 1]} - 2 * int{row[x]} + int{row[x + 1]});
  }
  return sum / (image.width - 2);
}

TEST_F(MakePattern, TheShapeLeavesNoTraceInTheTexture) {
  // A sphere in the middle rows: rows it crosses must show as much fine detail as the rows of
  // the flat background, no more (contours and hatching drawn by the links would add detail).
  constexpr int kWidth = 500, kHeight = 300, kRadius = 90;
  const std::string map = dir / "sphere.pgm";
  test::WriteFile(map, test::PgmBytes(kWidth, kHeight, [](int x, int y) {
                    const double dx = x - kWidth / 2, dy = y - kHeight / 2;
                    const double r2 = kRadius * kRadius - dx * dx - dy * dy;
                    return r2 > 0 ? static_cast<int>(std::lround(255 * std::sqrt(r2) / kRadius))
                                  : 0;
                  }));
  struct Texture {
    const char* name;
    int channels;
    double (*texel)(uint32_t, uint32_t, int, uint32_t, uint32_t);
  };
  for (const Texture& texture :
       {Texture{"smooth.png", 3, Smooth}, Texture{"lines.png", 1, Lines}}) {
    const std::string pattern = Pattern(texture.name, 96, 96, texture.channels, texture.texel);
    for (const char* oversample : {"4", "1"}) {
      const test::Image image = Make(map, pattern, {"--oversample", oversample}, PNG_FORMAT_GRAY);
      ASSERT_EQ(image.width, static_cast<uint32_t>(kWidth));
      double crossed = 0, clear = 0;
      int crossedRows = 0, clearRows = 0;
      for (uint32_t y = 0; y < image.height; ++y) {
        const bool crosses = std::abs(static_cast<int>(y) - kHeight / 2) < kRadius;
        (crosses ? crossed : clear) += FineDetail(image, y);
        ++(crosses ? crossedRows : clearRows);
      }
      const double ratio = (crossed / crossedRows) / (clear / clearRows);
      EXPECT_LE(ratio, 1.15) << texture.name << " at --oversample " << oversample;
      EXPECT_GE(ratio, 0.85) << texture.name << " at --oversample " << oversample;
    }
  }
}

// Every pixel of this pattern tells its column and row.
double Numbered(uint32_t x, uint32_t y, int c, uint32_t, uint32_t) {
  return c == 0 ? x : c == 1 ? y * 10 : 7;
}

TEST_F(MakePattern, EachRepeatStandsOneSixteenthOfAnInchAboveTheOneOnItsLeft) {
  // A far plane every 125 pixels at 100 dpi, the pattern as wide: shown at its own size, its
  // last column at the right edge, rising steadily to the right by round(100 / 16) = 6 rows a
  // separation, so that every repeat stands 6 rows higher than the one on its left.
  const std::string map = dir / "flat.pgm";
  test::WriteFile(map, test::PgmBytes(400, 20, [](int, int) { return 0; }));
  const std::string pattern = Pattern("numbered.png", 125, 16, 3, Numbered);
  const test::Image image = Make(map, pattern, {"--oversample", "1"}, PNG_FORMAT_RGB);
  ASSERT_EQ(image.width, 400u);
  EXPECT_EQ(err.str(), "");  // nothing scaled
  const auto pixel = [&](uint32_t x, uint32_t y, int c) {
    return image.pixels[(size_t{y} * image.width + x) * 3 + static_cast<size_t>(c)];
  };
  for (uint32_t y = 0; y < 20; ++y) {
    for (uint32_t x = 275; x < 400; ++x) {
      ASSERT_EQ(pixel(x, y, 0), x - 275) << x << "," << y;
      const int rises = static_cast<int>(std::floor(y - (399.0 - x) * 6 / 125));
      ASSERT_EQ(pixel(x, y, 1), (rises % 16 + 16) % 16 * 10) << x << "," << y;
    }
    for (uint32_t x = 0; x < 275 && y >= 6; ++x) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(pixel(x, y, c), pixel(x + 125, y - 6, c)) << x << "," << y;
      }
    }
  }
}

TEST_F(MakePattern, PatternsOfOtherFormatsGiveThePicturesOfTheSamePixelsInAPng) {
  const std::string map = dir / "ramp.pgm";
  test::WriteFile(map, test::PgmBytes(300, 40, [](int x, int) { return x * 255 / 299; }));
  const std::string png = Pattern("numbered.png", 90, 16, 3, Numbered);
  const test::Image expected = test::ReadImage(png, PNG_FORMAT_RGB);
  std::string ppm = "P6\n90 16\n255\n";
  ppm.append(expected.pixels.begin(), expected.pixels.end());
  const std::string other = dir / "numbered.ppm";
  test::WriteFile(other, ppm);
  const test::Image fromPng = Make(map, png, {"--quiet"}, PNG_FORMAT_RGB);
  const test::Image fromPpm = Make(map, other, {"--quiet"}, PNG_FORMAT_RGB);
  ASSERT_FALSE(fromPng.pixels.empty());
  EXPECT_EQ(fromPpm.pixels, fromPng.pixels);
}

TEST_F(MakePattern, APatternOfAnyWidthIsScaledToTheFarSeparationOrAsAsked) {
  const std::string map = dir / "flat.pgm";
  test::WriteFile(map, test::PgmBytes(300, 10, [](int x, int) { return x / 3; }));
  const std::string pattern = Pattern("narrow.png", 40, 40, 1, Lines);
  struct Case {
    Arguments options;
    std::string note;
  };
  for (const Case& c :
       {Case{{},
             ": the pattern, 40 pixels wide, is scaled by 3.125 to the far-plane separation "
             "of 125 pixels (--pattern-scale 1 keeps its size)\n"},
        Case{{"--quiet"}, ""}, Case{{"--pattern-scale", "1"}, ""},
        Case{{"--pattern-scale", "0.5", "--oversample", "1"}, ""}}) {
    const test::Image image = Make(map, pattern, c.options, PNG_FORMAT_GRAY);
    EXPECT_EQ(image.width, 300u);
    EXPECT_EQ(err.str(), c.note.empty() ? "" : pattern + c.note);
  }
  // At half size the pattern's lines, 12 pixels apart, come every 6 pixels along the far
  // plane's free pixels at the right edge.
  const test::Image half = test::ReadImage(dir / "out.png", PNG_FORMAT_GRAY);
  int dark = 0;
  for (uint32_t x = 200; x < 300; ++x) dark += half.pixels[x] < 128 ? 1 : 0;
  EXPECT_NEAR(dark, 100 / 6, 3);
}

}  // namespace
}  // namespace dw
