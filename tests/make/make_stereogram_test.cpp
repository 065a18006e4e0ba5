// The row pipeline: the same picture whichever number of threads makes it, with bands of any
// length, and the output size chosen from the map's.
#include "make/make_stereogram.h"

#include <gtest/gtest.h>

#include <string>

#include "make/make_error.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(MakeStereogram, SamePictureOnOneThreadOrTwo) {
  TempDir dir;
  // Tall enough for several bands, with hidden surfaces on every row.
  std::string pgm = "P5\n600 300\n255\n";
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 600; ++x) pgm += static_cast<char>((x / 40 + y / 30) % 3 * 120);
  }
  WriteFile(dir / "map.pgm", pgm);
  for (const DotKind dots : {DotKind::BlackWhite, DotKind::Colour}) {
    std::string pictures[2];
    for (int threads = 1; threads <= 2; ++threads) {
      MakeJob job;
      job.depthPath = dir / "map.pgm";
      job.outputPath = dir / ("out" + std::to_string(threads) + ".png");
      job.settings.dots = dots;
      job.threads = threads;
      MakeStereogram(job);
      pictures[threads - 1] = ReadFile(job.outputPath);
    }
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_EQ(pictures[0], pictures[1]);
  }
}

TEST(ChooseOutputSize, KeepsTheAspectRatioAndItsLimits) {
  struct Case {
    uint32_t width, height, expectWidth, expectHeight;
  };
  for (const Case c : {Case{0, 0, 640, 480}, Case{320, 0, 320, 240}, Case{0, 960, 1280, 960},
                       Case{100, 100, 100, 100}, Case{1, 0, 1, 1}}) {
    MakeSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    uint32_t w = 0, h = 0;
    ChooseOutputSize(settings, 640, 480, w, h);
    EXPECT_EQ(w, c.expectWidth);
    EXPECT_EQ(h, c.expectHeight);
  }
  // Paper: as large as fits in the box, keeping the map's aspect ratio.
  struct Fit {
    uint32_t fitWidth, fitHeight, expectWidth, expectHeight;
  };
  for (const Fit f : {Fit{1000, 1000, 1000, 750}, Fit{1000, 600, 800, 600},
                      Fit{1000, 750, 1000, 750}, Fit{2, 1, 1, 1}}) {
    MakeSettings settings;
    settings.fitWidth = f.fitWidth;
    settings.fitHeight = f.fitHeight;
    uint32_t w = 0, h = 0;
    ChooseOutputSize(settings, 640, 480, w, h);
    EXPECT_EQ(w, f.expectWidth) << f.fitWidth << " x " << f.fitHeight;
    EXPECT_EQ(h, f.expectHeight) << f.fitWidth << " x " << f.fitHeight;
  }
  MakeSettings settings;
  uint32_t w = 0, h = 0;
  settings.height = 30000;  // the width would be 40000
  EXPECT_THROW(ChooseOutputSize(settings, 640, 480, w, h), MakeError);
  settings.height = 0;
  settings.oversample = 16;
  EXPECT_THROW(ChooseOutputSize(settings, 20000, 10, w, h), MakeError);
}

}  // namespace
}  // namespace dw
