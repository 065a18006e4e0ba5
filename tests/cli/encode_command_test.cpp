// depthweave encode: depth maps in PGM and PNG of every kind become the depth pictures they
// show, averaged over exact areas; bad maps, bad options and unwritable targets are refused in
// one line and leave nothing behind.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "depth/depth_map.h"
#include "picture/decoder.h"
#include "rle/picture_file.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<uint8_t>>;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// ---- image files made for the tests ---------------------------------------------------------

std::string Pgm(const std::string& magic, int width, int height, int maxValue,
                const std::vector<int>& samples, const std::string& comment = "") {
  std::string text = magic + "\n" + comment + std::to_string(width) + " " + std::to_string(height) +
                     "\n" + std::to_string(maxValue) + "\n";
  for (size_t i = 0; i < samples.size(); ++i) {
    if (magic == "P2") {
      text += std::to_string(samples[i]) + ((i + 1) % width == 0 ? "\n" : " ");
    } else if (maxValue > 255) {
      text += {static_cast<char>(samples[i] >> 8), static_cast<char>(samples[i] & 0xFF)};
    } else {
      text += static_cast<char>(samples[i]);
    }
  }
  return text;
}

// A PNG chunk: its length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
  const auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : type + data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(~crc);
}

// The start of an 8-bit grey PNG of any size, up to its first (empty) image data.
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string ihdr;
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>(v >> shift);
  }
  ihdr += std::string{8, 0, 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr) + PngChunk("IDAT", "");
}

// 16-bit samples as a PNG stores them, high byte first.
std::vector<uint8_t> Bytes16(const std::vector<int>& samples) {
  std::vector<uint8_t> bytes;
  for (int s : samples) {
    bytes.push_back(static_cast<uint8_t>(s >> 8));
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
  }
  return bytes;
}

struct PngSpec {
  int width = 0, height = 0;
  int colourType = PNG_COLOR_TYPE_GRAY;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<uint8_t> pixels;  // packed rows as the PNG stores them
};

// libpng leaves by longjmp, so this frame holds plain data only.
bool WritePngFile(const char* path, const PngSpec& spec, png_bytep* rows) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

void WritePng(const std::string& path, const PngSpec& spec) {
  const size_t rowBytes = spec.pixels.size() / spec.height;
  std::vector<png_bytep> rows;
  for (int y = 0; y < spec.height; ++y) {
    rows.push_back(const_cast<png_bytep>(spec.pixels.data()) + y * rowBytes);
  }
  ASSERT_TRUE(WritePngFile(path.c_str(), spec, rows.data()));
}

// ---- the command ----------------------------------------------------------------------------

class EncodeCommand : public ::testing::Test {
 protected:
  int Run(const Arguments& args) {
    out.str("");
    err.str("");
    return RunEncode(args, out, err);
  }
  // Encodes the map with the options and returns the picture's output rows.
  std::vector<DepthRow> Encode(const std::string& map, Arguments options = {}) {
    const std::string picture = dir / "out.rle";
    Arguments args{map, "-o", picture};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), 0) << err.str();
    const std::string bytes = ReadFile(picture);
    ChecksumState checksum;
    AddToChecksum(checksum, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(ChecksumMatches(checksum));
    return DecodeDepthRows(picture);
  }
  std::vector<std::string> Entries() const { return test::EntryNames(dir.path()); }

  TempDir dir;
  std::ostringstream out, err;
};

// Output rows of 512 x 512 showing four quadrants of the given levels.
void ExpectQuadrants(const std::vector<DepthRow>& rows, int topLeft, int topRight, int bottomLeft,
                     int bottomRight) {
  ASSERT_EQ(rows.size(), 512u);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const int expected =
          y < 256 ? (x < 256 ? topLeft : topRight) : (x < 256 ? bottomLeft : bottomRight);
      ASSERT_EQ(rows[y][x], expected) << "x " << x << " y " << y;
    }
  }
}

TEST_F(EncodeCommand, HelpShowsUsage) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("Usage: depthweave encode"), std::string::npos);
  EXPECT_EQ(err.str(), "");
}

TEST_F(EncodeCommand, TwoByTwoPgmMapsFillTheirQuadrants) {
  // White is 63 (near), black 0; 128 of 255 is 31.6, rounded to 32; 64 of 255 is 15.8.
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"P2", Pgm("P2", 2, 2, 255, {255, 0, 128, 64})},
      {"P2 with comments",
       "P2 # a depth map\n# of four samples\n2 2 # size\n255\n255 0\n# row two\n128 64\n"},
      {"P5", Pgm("P5", 2, 2, 255, {255, 0, 128, 64})},
      {"P5 16-bit", Pgm("P5", 2, 2, 65535, {65535, 0, 128 * 257, 64 * 257})},
      {"P2 other maximum", Pgm("P2", 2, 2, 1000, {1000, 0, 502, 251})},
      {"P5 maximum 1", Pgm("P5", 2, 2, 1, {1, 0, 1, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "map.pgm", c.bytes);
    std::vector<DepthRow> rows = Encode(dir / "map.pgm");
    if (std::string(c.name) == "P5 maximum 1") {
      ExpectQuadrants(rows, 63, 0, 63, 0);
    } else {
      ExpectQuadrants(rows, 63, 0, 32, 16);
    }
  }
}

// A comment, "#" through its line end, counts as that line end wherever white space may stand
// in the header, also as the one byte that ends the maximum before the raster; raster bytes
// that look like "#" or white space are grey values.
TEST_F(EncodeCommand, PgmCommentsInEveryPlaceOfTheHeader) {
  const std::string raster = {'#', '\n', ' ', '\xFF'};  // 35, 10, 32, 255
  struct Case {
    const char* name;
    std::string header;
  };
  const Case cases[] = {
      {"none", "P5\n2 2\n255\n"},
      {"right after the magic", "P5# made by hand\n2 2\n255\n"},
      {"on lines of their own", "P5\n# one\n# two\n2 2\n255\n"},
      {"right after each number", "P5\n2# width\n2# height\n255# maximum\n"},
      {"after white space", "P5 # a\n2 # b\n2 # c\n255\n"},
      {"ended by a carriage return", "P5#a\r2#b\r2#c\r255#d\r"},
      {"empty", "P5#\n2#\n2#\n255#\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "map.pgm", c.header + raster);
    std::vector<DepthRow> rows = Encode(dir / "map.pgm");
    // 35 of 255 is level 8.6, 10 is 2.5, 32 is 7.9.
    ExpectQuadrants(rows, 9, 2, 8, 63);
  }
  // A comment before the maximum's white space is no comment once the raster has begun.
  WriteFile(dir / "map.pgm", std::string("P5\n2 2\n255\n#\n") + "\x01\n");
  std::vector<DepthRow> rows = Encode(dir / "map.pgm");
  ExpectQuadrants(rows, 9, 2, 0, 2);
}

TEST_F(EncodeCommand, PngMapsOfEveryKindAreReadAsGrey) {
  struct Case {
    const char* name;
    PngSpec spec;
    int levels[4];
  };
  const int grey[4] = {63, 0, 32, 16};
  const std::vector<Case> cases = {
      {"grey 8", {2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {}, {255, 0, 128, 64}}, {}},
      {"grey 16",
       {2, 2, PNG_COLOR_TYPE_GRAY, 16, false, {}, Bytes16({65535, 0, 32896, 16448})},
       {}},
      {"grey 1", {2, 2, PNG_COLOR_TYPE_GRAY, 1, false, {}, {0x80, 0x80}}, {63, 0, 63, 0}},
      {"grey 4", {2, 2, PNG_COLOR_TYPE_GRAY, 4, false, {}, {0xF0, 0x84}}, {63, 0, 34, 17}},
      {"grey with alpha",
       {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {255, 0, 0, 255, 128, 7, 64, 255}},
       {}},
      // Red, green, blue and white by luminance: 0.2126, 0.7152 and 0.0722 of 63.
      {"RGB",
       {2, 2, PNG_COLOR_TYPE_RGB, 8, false, {}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}},
       {13, 45, 5, 63}},
      {"RGBA 16, alpha ignored",
       {2,
        2,
        PNG_COLOR_TYPE_RGB_ALPHA,
        16,
        false,
        {},
        Bytes16({65535, 65535, 65535, 0, 0, 0, 0, 0, 32896, 32896, 32896, 0, 16448, 16448, 16448,
                 65535})},
       {}},
      {"palette",
       {2,
        2,
        PNG_COLOR_TYPE_PALETTE,
        8,
        false,
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
        {0, 1, 2, 3}},
       {13, 45, 5, 63}},
      {"interlaced", {2, 2, PNG_COLOR_TYPE_GRAY, 8, true, {}, {255, 0, 128, 64}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePng(dir / "map.png", c.spec);
    const bool custom = c.levels[0] || c.levels[1] || c.levels[2] || c.levels[3];
    const int* levels = custom ? c.levels : grey;
    ExpectQuadrants(Encode(dir / "map.png"), levels[0], levels[1], levels[2], levels[3]);
  }
}

TEST_F(EncodeCommand, FormatIsToldByContentNotByName) {
  WriteFile(dir / "pgm.png", Pgm("P5", 2, 2, 255, {255, 0, 128, 64}));
  ExpectQuadrants(Encode(dir / "pgm.png"), 63, 0, 32, 16);
  WritePng(dir / "png.pgm", {2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {}, {0, 255, 64, 128}});
  ExpectQuadrants(Encode(dir / "png.pgm"), 0, 63, 16, 32);
}

TEST_F(EncodeCommand, LargerMapIsAveragedOverEachSample) {
  // 1024 x 1024 onto 512 x 512: each sample is the mean of a 2 x 2 block, whose only lit pixel
  // (top left) is 4 times the block's column number (mod 64), so the mean is that number.
  const int side = 1024;
  std::vector<int> samples(side * side, 0);
  for (int y = 0; y < side; y += 2) {
    for (int x = 0; x < side; x += 2) samples[y * side + x] = 4 * (x / 2 % 64);
  }
  WriteFile(dir / "big.pgm", Pgm("P5", side, side, 255, samples));
  std::vector<DepthRow> rows = Encode(dir / "big.pgm");
  ASSERT_EQ(rows.size(), 512u);
  for (int y = 0; y < 512; y += 37) {
    for (int x = 0; x < 512; ++x) {
      const double mean = x % 64;
      ASSERT_EQ(rows[y][x], static_cast<int>(mean / 255 * 63 + 0.5)) << "x " << x;
    }
  }
}

TEST_F(EncodeCommand, FactorsSetTheGridAndTheTitleLine) {
  WriteFile(dir / "My map.pgm", Pgm("P2", 2, 2, 255, {255, 0, 128, 64}));
  // 512 / 8 = 64 columns and 512 / 4 = 128 rows, repeated back to 512 x 512.
  ExpectQuadrants(Encode(dir / "My map.pgm", {"--hfactor", "8", "--vfactor", "4"}), 63, 0, 32, 16);
  const std::string bytes = ReadFile(dir / "out.rle");
  EXPECT_EQ(bytes.substr(0, 10), "My map\r\n)%");

  Encode(dir / "My map.pgm", {"--title", " Spaced title"});
  EXPECT_EQ(ReadFile(dir / "out.rle").substr(0, 15), " Spaced title\r\n");

  // A name holding characters a print caption cannot take gets them replaced.
  fs::rename(dir / "My map.pgm", dir / "a(b)c\\d.pgm");
  Encode(dir / "a(b)c\\d.pgm");
  EXPECT_EQ(ReadFile(dir / "out.rle").substr(0, 9), "a[b]c/d\r\n");
}

// A map of another shape than the picture keeps it, as large as fits and centred, the rest
// far; --stretch spreads it over the whole picture.
TEST_F(EncodeCommand, AMapKeepsItsShapeUnlessStretched) {
  struct Case {
    int width, height;
    Arguments options;
    int from, to;  // the white rows (wide maps) or columns (tall ones): 500 x 512 / 1200 = 213
  };
  for (const Case& c :
       {Case{1200, 500, {}, 149, 362}, Case{500, 1200, {}, 149, 362},
        Case{1200, 500, {"--vfactor", "4"}, 148, 360},
        Case{500, 1200, {"--hfactor", "4"}, 148, 360}, Case{1200, 500, {"--stretch"}, 0, 512}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " +
                 (c.options.empty() ? "" : c.options[0]));
    WriteFile(dir / "map.pgm",
              Pgm("P5", c.width, c.height, 255, std::vector<int>(size_t(c.width) * c.height, 255)));
    const std::vector<DepthRow> rows = Encode(dir / "map.pgm", c.options);
    ASSERT_EQ(rows.size(), 512u);
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x) {
        const int along = c.width > c.height ? y : x;
        ASSERT_EQ(rows[y][x], along >= c.from && along < c.to ? 63 : 0) << "x " << x << " y " << y;
      }
    }
  }
}

TEST_F(EncodeCommand, VerticalFactorThatDoesNotDivide512StopsShort) {
  WriteFile(dir / "map.pgm", Pgm("P2", 1, 1, 9, {9}));
  std::vector<DepthRow> rows = Encode(dir / "map.pgm", {"--vfactor=3"});
  EXPECT_EQ(rows.size(), 510u);
  EXPECT_NE(err.str().find("510 rows"), std::string::npos);
}

TEST_F(EncodeCommand, BadUsageIsExitCode2) {
  WriteFile(dir / "map.pgm", Pgm("P2", 1, 1, 9, {9}));
  const std::string map = dir / "map.pgm";
  const std::string picture = dir / "out.rle";
  const std::vector<Arguments> cases = {
      {},
      {map},
      {map, "-o"},
      {map, map, "-o", picture},
      {map, "-o", picture, "--hfactor", "3"},
      {map, "-o", picture, "--hfactor", "128"},
      {map, "-o", picture, "--hfactor", "two"},
      {map, "-o", picture, "--vfactor", "0"},
      {map, "-o", picture, "--vfactor", "94"},
      {map, "-o", picture, "--title", ""},
      {map, "-o", picture, "--title", "two\nlines"},
      {map, "-o", picture, "--bogus"},
  };
  for (const Arguments& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    EXPECT_EQ(Run(args), 2) << shown;
    EXPECT_NE(err.str().find("\nTry 'depthweave encode --help'.\n"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(picture)) << shown;
  }
  // 128 letters of two bytes each: the limit is counted, and named, in bytes.
  std::string letters;
  for (int i = 0; i < 128; ++i) letters += "\xC3\xA9";
  EXPECT_EQ(Run({map, "-o", picture, "--title", letters}), 2);
  EXPECT_NE(err.str().find("the title is longer than 255 bytes"), std::string::npos) << err.str();
}

TEST_F(EncodeCommand, BadMapsAreOneLineNamingTheFileAndLeaveNothing) {
  PngSpec spec{4, 4, PNG_COLOR_TYPE_GRAY, 8, false, {}, std::vector<uint8_t>(16, 200)};
  WritePng(dir / "good.png", spec);
  const std::string png = ReadFile(dir / "good.png");
  fs::remove(dir / "good.png");
  std::string corrupt = png;
  corrupt[corrupt.find("IDAT") + 6] ^= 0x55;  // the CRC no longer matches

  struct Case {
    const char* name;
    std::string bytes;  // the file's content; none is written for "missing"
    const char* problem;
  };
  const Case cases[] = {
      {"missing", "", "No such file or directory"},
      {"empty", "", "empty"},
      {"text", "hello, world\n", "not a PNG, PGM (P2, P5), JPEG, TIFF or WebP"},
      {"colour PPM", "P6\n1 1\n255\nabc", "not a PNG, PGM (P2, P5), JPEG, TIFF or WebP"},
      {"PNG cut short", png.substr(0, png.size() / 2), "truncated"},
      {"PNG signature only", png.substr(0, 5), "truncated"},
      {"PNG with a bad CRC", corrupt, "bad PNG data"},
      {"P5 cut short", Pgm("P5", 4, 4, 255, std::vector<int>(15, 1)), "truncated"},
      {"P2 cut short", Pgm("P2", 4, 4, 255, std::vector<int>(15, 1)), "truncated"},
      {"P2 header cut short", "P2\n4 4\n", "truncated"},
      {"zero width", "P2\n0 4\n255\n", "no pixels"},
      {"too many pixels", "P5\n20000 20000\n255\n", "too large"},
      // libpng's own limit is a million a side: the program's check speaks first
      {"PNG a million and one wide", PngHeader(1000001, 1), "too large (1000001 x 1 pixels"},
      {"PNG the widest there is", PngHeader(0x7FFFFFFF, 1), "too large (2147483647 x 1 pixels"},
      {"absurd width", "P5\n99999999999999999999 1\n255\n", "above"},
      {"grey above the maximum", Pgm("P2", 1, 1, 10, {11}), "above the maximum"},
      {"maximum 0", "P2\n1 1\n0\n0\n", "maximum grey value is 0"},
      {"maximum above 65535", "P2\n1 1\n70000\n0\n", "above 65535"},
      {"letters in the data", "P2\n1 1\n255\nabc\n", "missing"},
  };
  const std::string picture = dir / "out.rle";
  WriteFile(picture, "earlier picture");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string map = dir / "map";
    fs::remove(map);
    if (std::string(c.name) != "missing") WriteFile(map, c.bytes);
    EXPECT_EQ(Run({map, "-o", picture}), 1);
    const std::string message = err.str();
    EXPECT_EQ(message.rfind("depthweave encode: " + map + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(ReadFile(picture), "earlier picture");
  }
  fs::remove(dir / "map");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.rle"});

  // A folder is not a map either.
  EXPECT_EQ(Run({dir.path().string(), "-o", picture}), 1);
  EXPECT_NE(err.str().find("folder"), std::string::npos);
}

TEST_F(EncodeCommand, UnwritableTargetLeavesNothingBehind) {
  WriteFile(dir / "map.pgm", Pgm("P2", 1, 1, 9, {9}));
  const std::string inMissingFolder = dir / "no such folder/out.rle";
  EXPECT_EQ(Run({dir / "map.pgm", "-o", inMissingFolder}), 1);
  EXPECT_EQ(err.str().rfind("depthweave encode: " + inMissingFolder + ": ", 0), 0u) << err.str();
  // A folder standing where the picture should go: written, then refused at the rename.
  fs::create_directory(dir / "taken.rle");
  EXPECT_EQ(Run({dir / "map.pgm", "-o", dir / "taken.rle"}), 1);
  EXPECT_NE(err.str().find(dir / "taken.rle"), std::string::npos) << err.str();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"map.pgm", "taken.rle"}));
}

// ---- the area average itself ----------------------------------------------------------------

TEST(BoxResampler, PartlyCoveredSamplesCountByTheCoveredFraction) {
  struct Case {
    const char* name;
    uint32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
    std::vector<double> source;  // row by row; white is 63, so grey is the level
    std::vector<uint8_t> levels;
  };
  const Case cases[] = {
      // Target 0 covers source [0, 1.5): (0 + 30 / 2) / 1.5 = 10; target 1 (15 + 60) / 1.5.
      {"3 to 2 across", 3, 1, 2, 1, {0, 30, 60}, {10, 50}},
      {"3 to 2 down", 1, 3, 1, 2, {0, 30, 60}, {10, 50}},
      // Target 1 covers [2/3, 4/3): half of each source sample, 31.5 rounds up.
      {"2 to 3 across", 2, 1, 3, 1, {0, 63}, {0, 32, 63}},
      {"2 to 3 down", 1, 2, 1, 3, {0, 63}, {0, 32, 63}},
      {"same size", 2, 2, 2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"4 x 2 to 1 x 1", 4, 2, 1, 1, {0, 8, 16, 24, 32, 40, 48, 56}, {28}},
      // 5 to 3: target 1 covers [5/3, 10/3): 1/3 of sample 1, all of 2, 1/3 of 3.
      {"5 to 3 across", 5, 1, 3, 1, {0, 9, 18, 27, 36}, {4, 18, 32}},
      {"1 to 4 both ways", 1, 1, 2, 2, {40}, {40, 40, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxResampler resampler;
    StartResample(resampler, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight, 63);
    for (uint32_t y = 0; y < c.sourceHeight; ++y) {
      AddSourceRow(resampler, c.source.data() + y * c.sourceWidth);
    }
    std::vector<uint8_t> levels;
    for (const std::vector<uint8_t>& row : FinishResample(resampler)) {
      levels.insert(levels.end(), row.begin(), row.end());
    }
    EXPECT_EQ(levels, c.levels);
  }
}

}  // namespace
}  // namespace dw
