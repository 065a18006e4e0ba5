// depthweave make, as a whole command: the stereogram repeats at the separations its depth
// asks for, --cross-eyed mirrors the depth, --seed reproduces, and bad input of every kind is
// refused in one line with no file left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/images.h"
#include "support/ordinary_user.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Each test gets a fresh temporary folder; Map writes depth maps into it, Make runs RunMake
// in-process on one of them and reads out.png back, and out and err collect what the command
// printed.
class MakeCommand : public ::testing::Test {
 protected:
  // Both streams are emptied first, so after a call err.str() holds only that run's messages,
  // whose start the refusal test checks is "depthweave make: ".
  int Run(const Arguments& args) {
    out.str("");
    err.str("");
    return RunMake(args, out, err);
  }
  // Writes a PGM depth map whose grey at column x, row y is grey(x, y), and returns its path
  // inside the test's folder.
  std::string Map(const std::string& name, int width, int height,
                  const std::function<int(int, int)>& grey) {
    const std::string path = dir / name;
    WriteFile(path, test::PgmBytes(width, height, grey));
    return path;
  }
  // Makes the stereogram and reads it back as grey (or colour) bytes.
  test::Image Make(const std::string& map, Arguments options, uint32_t format = PNG_FORMAT_GRAY) {
    // Every call writes the same out.png, so tests that compare two runs read the file's bytes
    // before the next call overwrites it.
    const std::string picture = dir / "out.png";
    Arguments args{map, "-o", picture};
    args.insert(args.end(), options.begin(), options.end());
    // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function
    // returning an image; a failed run is reported with the command's error text.
    EXPECT_EQ(Run(args), 0) << err.str();
    return test::ReadImage(picture, format);
  }
  std::vector<std::string> Entries() const { return test::EntryNames(dir.path()); }

  TempDir dir;
  std::ostringstream out, err;
};

// One byte per pixel, so only for images read as PNG_FORMAT_GRAY; y is widened to size_t before
// the row-major multiply.
uint8_t At(const test::Image& image, uint32_t x, uint32_t y) {
  return image.pixels[size_t{y} * image.width + x];
}

// The smallest p > 0 with every pixel equal to the one p to its right, on each row.
int Period(const test::Image& image, uint32_t y, int from = 0) {
  // Only row y is scanned, from column `from` on; callers loop over rows themselves, and a row
  // with no repeat below the width gives 0.
  for (uint32_t p = 1; p < image.width; ++p) {
    bool repeats = true;
    // The scan stops at the first mismatch, so a wrong p costs only the comparisons up to one pair
    // that differs.
    for (uint32_t x = static_cast<uint32_t>(from); x + p < image.width && repeats; ++x) {
      repeats = At(image, x, y) == At(image, x + p, y);
    }
    if (repeats) return static_cast<int>(p);
  }
  return 0;
}

TEST_F(MakeCommand, FlatMapRepeatsAtTheFarPlaneSeparation) {
  const std::string flat = Map("flat.pgm", 400, 6, [](int, int) { return 0; });
  // E = 2.5 x 100 = 250 pixels: the far plane repeats every 125.
  const test::Image image = Make(flat, {"--oversample", "1"});
  ASSERT_EQ(image.width, 400u);
  ASSERT_EQ(image.height, 6u);
  // Each of the 6 rows must repeat at 125, not only the first.
  for (uint32_t y = 0; y < 6; ++y) EXPECT_EQ(Period(image, y), 125) << y;
  // The near plane: round(250 x (2/3) / (5/3)) = 100, by the default depth of field 0.3333.
  const std::string near = Map("near.pgm", 400, 2, [](int, int) { return 255; });
  EXPECT_EQ(Period(Make(near, {"--oversample", "1"}), 0), 100);
  // Other geometry: E = 3 x 80 = 240, far 120.
  EXPECT_EQ(Period(Make(flat, {"--oversample", "1", "--dpi", "80", "--eye-separation", "3"}), 0),
            120);
}

TEST_F(MakeCommand, StepsShowTheirOwnSeparations) {
  // A near box in the middle of a far background: each stretch repeats at its own separation
  // where its links lie wholly inside it.
  const std::string box =
      Map("box.pgm", 900, 2, [](int x, int) { return x >= 300 && x < 600 ? 255 : 0; });
  const test::Image image = Make(box, {"--oversample", "1"});
  // True when every column in [from, to) matches the one p to its right on row 0; callers keep to
  // + p within the 900 columns.
  const auto repeats = [&](uint32_t from, uint32_t to, uint32_t p) {
    for (uint32_t x = from; x < to; ++x) {
      if (At(image, x, 0) != At(image, x + p, 0)) return false;
    }
    return true;
  };
  // Far points 62..271 are seen by both eyes (from 280 on the box hides them from one eye).
  EXPECT_TRUE(repeats(0, 210, 125));
  EXPECT_TRUE(repeats(250, 550, 100));  // the box's points 300..599 link x - 50 and x + 50
  // Pairs from 260..539 at 125 straddle the box, whose links are 100 apart, so at least one of
  // them is expected to differ.
  EXPECT_FALSE(repeats(260, 540, 125));
}

TEST_F(MakeCommand, CrossEyedMirrorsDepth) {
  const auto grey = [](int x, int y) { return (x * 7 + y * 3) % 256; };
  const std::string map = Map("map.pgm", 300, 20, grey);
  const std::string mirrored =
      Map("mirrored.pgm", 300, 20, [&](int x, int y) { return 255 - grey(x, y); });
  const test::Image crossed = Make(map, {"--cross-eyed"});
  const test::Image plain = Make(mirrored, {});
  // Without this, two failed reads giving empty pixels would pass the equality below.
  ASSERT_FALSE(crossed.pixels.empty());
  // --cross-eyed on a map gives the same pixels as the plain mode on its inverse, 255 - grey.
  EXPECT_EQ(crossed.pixels, plain.pixels);
  // Shows the depth matters: the uncrossed map differs from its mirror, so the equality above is
  // not depth being ignored.
  EXPECT_NE(Make(map, {}).pixels, plain.pixels);
}

TEST_F(MakeCommand, SeedReproducesTheDots) {
  const std::string map = Map("map.pgm", 200, 30, [](int x, int) { return x; });
  for (const char* dots : {"black-white", "grey", "colour"}) {
    // Read as RGB so that colour dots are compared in full.
    const test::Image first = Make(map, {"--dots", dots, "--seed", "7"}, PNG_FORMAT_RGB);
    const std::string firstBytes = ReadFile(dir / "out.png");
    const test::Image again = Make(map, {"--dots", dots, "--seed", "7"}, PNG_FORMAT_RGB);
    // The whole file, not only its pixels, must repeat byte for byte for the same seed.
    EXPECT_EQ(ReadFile(dir / "out.png"), firstBytes) << dots;
    EXPECT_EQ(first.pixels, again.pixels) << dots;
    // A different seed must change at least one pixel, so the seed is really used.
    EXPECT_NE(Make(map, {"--dots", dots, "--seed", "8"}, PNG_FORMAT_RGB).pixels, first.pixels)
        << dots;
  }
  // Without --seed the fixed default applies: the same file every time.
  Make(map, {});
  const std::string byDefault = ReadFile(dir / "out.png");
  Make(map, {});
  EXPECT_EQ(ReadFile(dir / "out.png"), byDefault);
}

TEST_F(MakeCommand, DensitySetsTheShareOfWhiteDots) {
  const std::string map = Map("map.pgm", 400, 40, [](int, int) { return 0; });
  // Both ends of the accepted range; 256 is refused by the DensityHigh case.
  for (const int density : {0, 64, 200, 255}) {
    const test::Image image =
        Make(map, {"--oversample", "1", "--density", std::to_string(density)});
    const double white =
        static_cast<double>(std::count(image.pixels.begin(), image.pixels.end(), uint8_t{255})) /
        image.pixels.size();
    // With a flat map and --oversample 1, pixels at exactly 255 are the white dots; their share
    // should be near density/256, e.g. 64 gives 0.25, with 0.05 of slack for the randomness of the
    // dots.
    EXPECT_NEAR(white, density / 256.0, 0.05) << density;
  }
}

// How far grey or colour dots stand from grey: the standard deviation of grey pixels, or the
// mean saturation (max - min) / max of colour ones.
double DotContrast(const test::Image& image, bool colour) {
  double sum = 0, squares = 0;
  const size_t pixels = size_t{image.width} * image.height;
  // Pixels are counted as width x height; a colour image is read as three bytes each, as callers
  // pass it with PNG_FORMAT_RGB.
  for (size_t i = 0; i < pixels; ++i) {
    if (colour) {
      const uint8_t* p = &image.pixels[i * 3];
      const int most = std::max({p[0], p[1], p[2]}), least = std::min({p[0], p[1], p[2]});
      // A black pixel adds 0 rather than dividing by zero.
      sum += most == 0 ? 0 : static_cast<double>(most - least) / most;
    } else {
      sum += image.pixels[i];
      squares += static_cast<double>(image.pixels[i]) * image.pixels[i];
    }
  }
  const double mean = sum / pixels;
  // Grey: the population deviation, sqrt(mean of squares - mean squared); half 0 and half 255
  // gives mean 127.5, mean square 32512.5, and sqrt(32512.5 - 16256.25) = 127.5.
  return colour ? mean : std::sqrt(squares / pixels - mean * mean);
}

TEST_F(MakeCommand, OversampledDotsKeepTheirContrastAndColour) {
  // Averaging working pixels mixes neighbouring dots; the mixture is raised back to the
  // contrast of single dots, so that oversampled pictures are not washed out.
  const std::string map = Map("sphere.pgm", 300, 200, [](int x, int y) {
    // A hemisphere of radius 80 centred at (150, 100): grey 255 at the centre, where sqrt(6400) =
    // 80, falling to 0 at the rim and outside.
    const int dx = x - 150, dy = y - 100, r2 = 80 * 80 - dx * dx - dy * dy;
    return r2 > 0 ? static_cast<int>(std::sqrt(r2) * 255 / 80) : 0;
  });
  for (const char* dots : {"grey", "colour"}) {
    const bool colour = std::string(dots) == "colour";
    const uint32_t format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    // The contrast of unaveraged dots is the reference each oversampling factor is held to, within
    // 10% either way.
    const double single =
        DotContrast(Make(map, {"--dots", dots, "--oversample", "1"}, format), colour);
    for (const char* k : {"2", "4", "16"}) {
      const double oversampled =
          DotContrast(Make(map, {"--dots", dots, "--oversample", k}, format), colour);
      EXPECT_GE(oversampled, 0.9 * single) << dots << " at --oversample " << k;
      EXPECT_LE(oversampled, 1.1 * single) << dots << " at --oversample " << k;
    }
  }
}

TEST_F(MakeCommand, PdfIsOnePageOfThePrintedSize) {
  const std::string map = Map("map.pgm", 100, 60, [](int x, int) { return x * 2; });
  const std::string pdf = dir / "out.pdf";
  // At 50 dpi the 100 x 60 map prints 2 x 1.2 inches, 144 x 86.4 points at 72 to the inch.
  ASSERT_EQ(Run({map, "-o", pdf, "--dpi", "50", "--eye-separation", "1"}), 0) << err.str();
  const std::string bytes = ReadFile(pdf);
  // rfind from position 0 looks for the text at the start only: the file must begin with %PDF-.
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
  EXPECT_NE(bytes.find("/MediaBox [0 0 144 86.4]"), std::string::npos);  // 2 x 1.2 inches
  // Default dots are stored as 1-bit grey; the colour dots below as 8-bit RGB.
  EXPECT_NE(bytes.find("/Width 100 /Height 60 /ColorSpace /DeviceGray /BitsPerComponent 1"),
            std::string::npos);
  // Guides add a band of a quarter inch above the picture.
  ASSERT_EQ(
      Run({map, "-o", pdf, "--dpi", "50", "--eye-separation", "1", "--guides", "--dots", "colour"}),
      0)
      << err.str();
  const std::string guided = ReadFile(pdf);
  // 60 + 13 rows (a quarter inch at 50 dpi, 12.5, made 13) is 73 rows, 1.46 inches, 105.12 points.
  EXPECT_NE(guided.find("/MediaBox [0 0 144 105.12]"), std::string::npos);  // 13 more rows
  EXPECT_NE(guided.find("/ColorSpace /DeviceRGB /BitsPerComponent 8"), std::string::npos);
  // The smallest page PDF takes, 3 points on a side; a decimal --dpi.
  ASSERT_EQ(Run({map, "-o", pdf, "--width", "25", "--height", "25", "--dpi", "600.0"}), 0)
      << err.str();
  // 25 pixels at 600 dpi is 25/600 inch x 72 = 3 points; giving both sides sets aside the map's
  // 100 x 60 shape.
  EXPECT_NE(ReadFile(pdf).find("/MediaBox [0 0 3 3]"), std::string::npos);
}

TEST_F(MakeCommand, LengthsAndPaperSetTheSize) {
  const std::string map = Map("map.pgm", 100, 60, [](int x, int) { return x * 2; });
  test::Image image = Make(map, {"--width", "20cm", "--dpi", "300", "--oversample", "1"});
  // 20 / 2.54 x 300 is 2362.2 pixels, made 2362; the height follows the map's 100:60 shape, 2362 x
  // 0.6 = 1417.2 giving 1417.
  EXPECT_EQ(image.width, 2362u);  // 20 / 2.54 x 300
  EXPECT_EQ(image.height, 1417u);
  // A PNG on paper is the picture alone, as large as fits inside the margins: 7.5 x 10 inches.
  image = Make(map, {"--paper", "letter", "--margin", "0.5in", "--dpi", "20"});
  // Letter is 8.5 x 11 inches; less two half-inch margins, 7.5 x 10 at 20 dpi is 150 x 200 pixels,
  // and the map's shape makes the width the limit: 150 x 90.
  EXPECT_EQ(image.width, 150u);
  EXPECT_EQ(image.height, 90u);
  // A tall map fills the height, the guides' 5 rows included.
  const std::string tall = Map("tall.pgm", 60, 100, [](int, int y) { return y; });
  image = Make(tall, {"--paper", "letter", "--margin", "0.5in", "--dpi", "20", "--guides"});
  // Here the height is the limit: 200 rows less 5 for the guides (a quarter inch at 20 dpi) leave
  // 195, and 195 x 60/100 = 117 columns.
  EXPECT_EQ(image.width, 117u);
  EXPECT_EQ(image.height, 200u);
  // A PDF is a page of the paper's size with the picture at its printed size in the middle.
  struct Page {
    Arguments options;
    std::string mediaBox, image, placed;
  };
  const std::string pdf = dir / "out.pdf";
  // The placement's scale is the image at 50 dpi in points (374 x 1.44 = 538.56, 224 x 1.44 =
  // 322.56) and its offset centres it: (595.2756 - 538.56) / 2 = 28.3578, (841.8898 - 322.56) / 2
  // = 259.6649; landscape swaps the page's sides, giving 784.8 x 470.88 at 28.5449, 62.1978.
  for (const Page& p : {Page{{"--paper", "a4"},
                             "/MediaBox [0 0 595.2756 841.8898]",
                             "/Width 374 /Height 224 ",
                             "q 538.56 0 0 322.56 28.3578 259.6649 cm /Im0 Do Q"},
                        Page{{"--paper", "a4", "--landscape"},
                             "/MediaBox [0 0 841.8898 595.2756]",
                             "/Width 545 /Height 327 ",
                             "q 784.8 0 0 470.88 28.5449 62.1978 cm /Im0 Do Q"}}) {
    Arguments args{map, "-o", pdf, "--dpi", "50"};
    args.insert(args.end(), p.options.begin(), p.options.end());
    ASSERT_EQ(Run(args), 0) << err.str();
    const std::string bytes = ReadFile(pdf);
    EXPECT_NE(bytes.find(p.mediaBox), std::string::npos) << p.mediaBox;
    EXPECT_NE(bytes.find(p.image), std::string::npos) << p.image;
    EXPECT_NE(bytes.find(p.placed), std::string::npos) << p.placed;
    // The page holds no text, only the picture.
    EXPECT_EQ(bytes.find("/Font"), std::string::npos);
  }
}

TEST_F(MakeCommand, DotSizeMakesSquareDotsAndFollowsTheDpi) {
  const std::string map = Map("map.pgm", 90, 12, [](int, int) { return 0; });
  const test::Image image = Make(map, {"--oversample", "1", "--dot-size", "3"});
  for (uint32_t y = 0; y < image.height; ++y) {
    // With --dot-size 3 every row equals the first row of its band of three, so each dot spans 3
    // rows.
    const uint32_t top = y / 3 * 3;
    for (uint32_t x = 0; x < image.width; ++x) ASSERT_EQ(At(image, x, y), At(image, x, top));
  }
  bool differs = false;
  // Rows 2 and 3 lie in different bands; at least one column must differ, so the bands are not all
  // one row copied.
  for (uint32_t x = 0; x < image.width; ++x) differs |= At(image, x, 2) != At(image, x, 3);
  EXPECT_TRUE(differs);
  // The default is about 1/100 inch: 1 pixel at 100 dpi (the pictures made before dots had a
  // size), 3 at 300.
  struct Default {
    Arguments given, same;
  };
  // Leaving --dot-size out must give the same file, byte for byte, as 1 at the default 100 dpi and
  // as 3 at 300.
  for (const Default& d : {Default{{}, {"--dot-size", "1"}},
                           Default{{"--dpi", "300"}, {"--dpi", "300", "--dot-size", "3"}}}) {
    Make(map, d.given);
    const std::string byDefault = ReadFile(dir / "out.png");
    Make(map, d.same);
    EXPECT_EQ(ReadFile(dir / "out.png"), byDefault);
  }
}

TEST_F(MakeCommand, GuidesAreTwoDotsOneFarSeparationApart) {
  const std::string map = Map("map.pgm", 400, 10, [](int, int) { return 0; });
  const test::Image image = Make(map, {"--guides", "--oversample", "1"});
  ASSERT_EQ(image.height, 10u + 25u);  // a quarter inch at 100 dpi
  // The dots' middle row: two black runs centred 125 pixels apart about the middle.
  std::vector<uint32_t> black;
  // Row 12 is the middle of the 25-row guide band, rows 0 to 24.
  for (uint32_t x = 0; x < image.width; ++x) {
    if (At(image, x, 12) == 0) black.push_back(x);
  }
  ASSERT_FALSE(black.empty());
  double left = 0, right = 0;
  int nLeft = 0, nRight = 0;
  // Black columns left and right of 200, the middle of the 400-wide picture, are averaged into the
  // centres of the two guide dots.
  for (uint32_t x : black) {
    (x < 200 ? left : right) += x;
    (x < 200 ? nLeft : nRight) += 1;
  }
  ASSERT_GT(nLeft, 0);
  ASSERT_GT(nRight, 0);
  // Centres 62.5 either side of the middle are 125 apart, the far-plane separation at the
  // defaults.
  EXPECT_NEAR(left / nLeft, 200 - 62.5, 1);
  EXPECT_NEAR(right / nRight, 200 + 62.5, 1);
  // The band's top row is all white, background only, with no part of a dot.
  for (uint32_t x = 0; x < image.width; ++x) EXPECT_EQ(At(image, x, 0), 255);
}

TEST_F(MakeCommand, StandardOutputGetsThePngAlone) {
  const std::string map = Map("map.pgm", 200, 20, [](int x, int) { return x; });
  // The reference is the file written with -o out.png under the same defaults.
  Make(map, {});
  const std::string expected = ReadFile(dir / "out.png");
  // The program itself, as an ordinary user, with standard output sent to a file of the test's.
  const std::string captured = dir / "captured.png";
  TempDir programFolder;
  // -o - sends the PNG to standard output; it must match the file byte for byte, so nothing else
  // may be printed there.
  ASSERT_EQ(test::RunWithOutputCaptured(dir.path(), "make " + test::ShellQuoted(map) + " -o -",
                                        captured, programFolder.path(), DEPTHWEAVE_BINARY),
            0);
  EXPECT_EQ(ReadFile(captured), expected);
}

// A make long enough to wait for shows its progress on a terminal's standard error, redrawn in
// place and erased before the file's name; piped, or with --quiet, it says only the name.
TEST_F(MakeCommand, ProgressOnATerminalOnly) {
  // script(1) runs the command on a pseudo-terminal; without it the terminal case cannot be set
  // up.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  Map("map.pgm", 100, 50, [](int x, int y) { return (x * y) % 256; });
  TempDir programFolder;
  const std::string make =
      test::ShellQuoted(test::ProgramForOrdinaryUser(programFolder.path(), DEPTHWEAVE_BINARY)) +
      " make map.pgm -o out.png --width 12000";
  test::GiveToOrdinaryUser(dir.path());
  const std::string in = "cd " + test::ShellQuoted(dir.path()) + " && ";
  const auto onTerminal = [&](const std::string& options, const char* captured) {
    // script -q keeps quiet, -e passes on the command's exit status and -c names the command; its
    // log goes to /dev/null, and what the terminal showed goes to the captured file.
    const std::string line =
        "script -qec " + test::ShellQuoted(make + options) + " /dev/null </dev/null >" + captured;
    EXPECT_EQ(std::system(test::AsOrdinaryUser(in + line).c_str()), 0);
    return ReadFile(dir / captured);
  };
  const std::string shown = onTerminal("", "terminal.txt");
  // The progress line holds a percentage and a time left, each redraw ending with ESC [K, which
  // erases to the end of the line.
  EXPECT_NE(shown.find("%  "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left\x1b[K"), std::string::npos) << shown;
  // The capture starts with a carriage return and a bracket: each redraw goes back to the start of
  // the line.
  EXPECT_EQ(shown.rfind("\r[", 0), 0u) << shown;
  const std::string end = "\r\x1b[Kout.png\r\n";
  ASSERT_GE(shown.size(), end.size());
  // The last redraw is erased before the file's name; the terminal turns the newline into \r\n.
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
  EXPECT_EQ(onTerminal(" --quiet", "quiet.txt"), "out.png\r\n");
  // Piped, standard error is no terminal, so only the name appears, with a bare \n.
  EXPECT_EQ(std::system(test::AsOrdinaryUser(in + make + " 2>&1 | cat >piped.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "piped.txt"), "out.png\n");
}

TEST_F(MakeCommand, Help) {
  EXPECT_EQ(Run({"--help"}), 0);
  // Help goes to standard output, not to err.
  EXPECT_NE(out.str().find("Usage: depthweave make DEPTH"), std::string::npos);
}

// One refused command line: name becomes the test's name, options name files bare, code is the
// exit status and message a fragment the error must contain.
struct Refusal {
  std::string name;
  Arguments options;
  int code;
  std::string message;
};

class MakeRefusal : public MakeCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MakeRefusal, SaysWhyInOneLineAndWritesNothing) {
  const Refusal& r = GetParam();
  Map("map.pgm", 300, 10, [](int x, int) { return x % 256; });
  // A header naming 40000 columns and no pixel data; the HugeMap case expects its size to be
  // refused.
  WriteFile(dir / "huge.pgm", "P5\n40000 2\n255\n");
  WriteFile(dir / "text.txt", "hello\n");
  WriteFile(dir / "bad.rle", "Title\r\n!!#$%&\x7f");
  ASSERT_TRUE(test::WritePng(dir / "pattern.png", 60, 8, PNG_FORMAT_GRAY,
                             std::vector<uint8_t>(60 * 8, 100)));
  // The folder's names before the run; afterwards they must be the same, so a refusal leaves no
  // output file, not even a partial one.
  const auto before = Entries();
  Arguments args;
  for (const std::string& a : r.options) {
    std::string arg = a;
    for (const char* name : {"map.pgm", "huge.pgm", "text.txt", "bad.rle", "pattern.png",
                             "missing.pgm", "out.png", "out.pdf", "out.jpg"}) {
      // Each bare file name becomes its path in the test's folder, whether it exists or not; other
      // arguments pass unchanged.
      if (arg == name) arg = dir / name;
    }
    args.push_back(arg);
  }
  // In the cases below, 2 goes with refusals of the command line itself and 1 with those found on
  // reading files or working out sizes.
  EXPECT_EQ(Run(args), r.code) << err.str();
  const std::string shown = err.str();
  EXPECT_NE(shown.find(r.message), std::string::npos) << shown;
  // rfind from position 0 tests only the start: every refusal begins with the program's and the
  // command's names.
  EXPECT_EQ(shown.rfind("depthweave make: ", 0), 0u) << shown;
  EXPECT_EQ(Entries(), before);
}

// Worked cases: PdfPageTooSmall's 4 columns at the default 100 dpi are 2.88 points and its single
// row 0.72; PdfPageTooNarrow's 2 columns at 50 dpi are 2.88 points against 720 for 500 rows;
// PdfPageTooLarge's 2001 columns at 10 dpi are 200.1 inches; TooWide's 20000 x 16 is 320000, above
// 262144; WidthLengthHuge's 100in at 400 dpi is 40000 pixels.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MakeRefusal,
    ::testing::Values(
        Refusal{"NoDepthMap", {}, 2, "no depth map given"},
        Refusal{"NoOutput", {"map.pgm"}, 2, "no output file given"},
        Refusal{"TwoMaps", {"map.pgm", "map.pgm", "-o", "out.png"}, 2, "exactly one"},
        Refusal{"OtherFormat", {"map.pgm", "-o", "out.jpg"}, 2, "must end in .png or .pdf"},
        Refusal{"UnknownOption", {"map.pgm", "-o", "out.png", "--bogus"}, 2, "unknown option"},
        Refusal{"WidthZero", {"map.pgm", "-o", "out.png", "--width", "0"}, 2, "--width"},
        Refusal{"HeightHuge", {"map.pgm", "-o", "out.png", "--height", "40000"}, 2, "--height"},
        Refusal{"DpiLow", {"map.pgm", "-o", "out.png", "--dpi", "5"}, 2, "--dpi"},
        Refusal{"WidthUnknownUnit", {"map.pgm", "-o", "out.png", "--width", "20km"}, 2, "--width"},
        Refusal{"WidthPartPixel", {"map.pgm", "-o", "out.png", "--width", "10.5"}, 2, "--width"},
        Refusal{"WidthLengthHuge",
                {"map.pgm", "-o", "out.png", "--width", "100in", "--dpi", "400"},
                2,
                "--width"},
        Refusal{"EyesLengthFar",
                {"map.pgm", "-o", "out.png", "--eye-separation", "300mm"},
                2,
                "--eye-separation"},
        Refusal{"DotSizeZero", {"map.pgm", "-o", "out.png", "--dot-size", "0"}, 2, "--dot-size"},
        Refusal{"DotSizeWithPattern",
                {"map.pgm", "-o", "out.png", "--pattern", "pattern.png", "--dot-size", "2"},
                2,
                "--pattern replaces the dots"},
        Refusal{"PaperAndWidth",
                {"map.pgm", "-o", "out.png", "--paper", "a4", "--width", "100"},
                2,
                "--paper sets the size"},
        Refusal{"PaperUnknown", {"map.pgm", "-o", "out.png", "--paper", "b5"}, 2, "--paper takes"},
        Refusal{"MarginFillsThePaper",
                {"map.pgm", "-o", "out.png", "--paper", "a5", "--margin", "10cm"},
                2,
                "no room"},
        Refusal{"LandscapeWithoutPaper",
                {"map.pgm", "-o", "out.png", "--landscape"},
                2,
                "are for --paper"},
        Refusal{"PaperTooManyPixels",
                {"map.pgm", "-o", "out.png", "--paper", "tabloid", "--dpi", "4800"},
                2,
                "pixels on a side"},
        Refusal{"DpiText", {"map.pgm", "-o", "out.png", "--dpi", "1e9x"}, 2, "--dpi"},
        // Numbers are plain decimals: no hexadecimal, exponent, sign or space.
        Refusal{"DpiHex", {"map.pgm", "-o", "out.png", "--dpi", "0x10"}, 2, "--dpi"},
        Refusal{"DpiExponent", {"map.pgm", "-o", "out.png", "--dpi", "1e2"}, 2, "--dpi"},
        Refusal{"DpiSpaceBefore", {"map.pgm", "-o", "out.png", "--dpi", " 100"}, 2, "--dpi"},
        Refusal{"DpiSpaceAfter", {"map.pgm", "-o", "out.png", "--dpi", "100 "}, 2, "--dpi"},
        Refusal{"DpiPlus", {"map.pgm", "-o", "out.png", "--dpi", "+100"}, 2, "--dpi"},
        Refusal{"DpiTwoPoints", {"map.pgm", "-o", "out.png", "--dpi", "100.0.1"}, 2, "--dpi"},
        Refusal{"DpiPointAlone", {"map.pgm", "-o", "out.png", "--dpi", "."}, 2, "--dpi"},
        Refusal{
            "DensityMinusZero", {"map.pgm", "-o", "out.png", "--density", "-0"}, 2, "--density"},
        Refusal{"EyesFar",
                {"map.pgm", "-o", "out.png", "--eye-separation", "11"},
                2,
                "--eye-separation"},
        Refusal{"FieldShallow",
                {"map.pgm", "-o", "out.png", "--depth-of-field", "0.05"},
                2,
                "--depth-of-field"},
        Refusal{"FieldDeep",
                {"map.pgm", "-o", "out.png", "--depth-of-field", "1.5"},
                2,
                "--depth-of-field"},
        Refusal{"FieldNotANumber",
                {"map.pgm", "-o", "out.png", "--depth-of-field", "nan"},
                2,
                "--depth-of-field"},
        Refusal{
            "OversampleZero", {"map.pgm", "-o", "out.png", "--oversample", "0"}, 2, "--oversample"},
        Refusal{"OversampleHigh",
                {"map.pgm", "-o", "out.png", "--oversample", "17"},
                2,
                "--oversample"},
        Refusal{"DotsUnknown", {"map.pgm", "-o", "out.png", "--dots", "plaid"}, 2, "--dots"},
        Refusal{"DensityHigh", {"map.pgm", "-o", "out.png", "--density", "256"}, 2, "--density"},
        Refusal{"DensityForGrey",
                {"map.pgm", "-o", "out.png", "--dots", "grey", "--density", "9"},
                2,
                "black-white dots only"},
        Refusal{"SeedNegative", {"map.pgm", "-o", "out.png", "--seed", "-1"}, 2, "--seed"},
        Refusal{"SeedTooBig",
                {"map.pgm", "-o", "out.png", "--seed", "18446744073709551616"},
                2,
                "--seed"},
        Refusal{"MethodUnknown", {"map.pgm", "-o", "out.png", "--method", "zigzag"}, 2, "--method"},
        Refusal{"PatternWithDots",
                {"map.pgm", "-o", "out.png", "--pattern", "pattern.png", "--dots", "grey"},
                2,
                "replaces the dots"},
        Refusal{"PdfPageTooLarge",
                {"map.pgm", "-o", "out.pdf", "--dpi", "10", "--width", "2001"},
                1,
                "at most 200 inches"},
        Refusal{"PdfPageTooSmall",
                {"map.pgm", "-o", "out.pdf", "--width", "4"},
                1,
                "out.pdf: the PDF page would be 2.88 x 0.72 points; PDF pages are at least 3 "
                "points on a side"},
        Refusal{"PdfPageTooNarrow",
                {"map.pgm", "-o", "out.pdf", "--width", "2", "--height", "500", "--dpi", "50"},
                1,
                "the PDF page would be 2.88 x 720 points"},
        Refusal{"OutputIsTheMap", {"map.pgm", "-o", "map.pgm"}, 2, "must end in .png or .pdf"},
        Refusal{"OutputIsThePattern",
                {"map.pgm", "-o", "pattern.png", "--pattern", "pattern.png"},
                1,
                "pattern.png: the output of "},
        Refusal{"TooWide",
                {"map.pgm", "-o", "out.png", "--width", "20000", "--oversample", "16"},
                1,
                "width x oversample may be at most 262144"},
        Refusal{"MissingMap", {"missing.pgm", "-o", "out.png"}, 1, "No such file"},
        Refusal{"NotAnImage", {"text.txt", "-o", "out.png"}, 1, "not a PNG, PGM"},
        Refusal{"HugeMap", {"huge.pgm", "-o", "out.pdf"}, 1, "at most 32768 on a side"},
        Refusal{"DamagedPicture", {"bad.rle", "-o", "out.png"}, 1, "checksum error"},
        Refusal{"PatternScaleAlone",
                {"map.pgm", "-o", "out.png", "--pattern-scale", "2"},
                2,
                "--pattern-scale is for --pattern"},
        Refusal{"PatternScaleOutOfRange",
                {"map.pgm", "-o", "out.png", "--pattern", "pattern.png", "--pattern-scale", "0"},
                2,
                "--pattern-scale takes a number from 0.01 to 100"},
        Refusal{"MissingPattern",
                {"map.pgm", "-o", "out.png", "--pattern", "missing.pgm"},
                1,
                "No such file"},
        Refusal{"PatternNotAnImage",
                {"map.pgm", "-o", "out.png", "--pattern", "text.txt"},
                1,
                "text.txt: not a PNG, PGM, PPM, JPEG, TIFF or WebP image"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
}  // namespace dw
