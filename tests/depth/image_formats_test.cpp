// Depth maps in JPEG, TIFF and WebP: each gives the grey its PNG twin gives (exactly where the
// format keeps every pixel, nearly where it is lossy), `make` writes the same file from a
// lossless twin as from the PNG, and broken files are refused in one line naming the file.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "cli/commands.h"
#include "depth/depth_map.h"
#include "support/images.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A test image: 16-bit samples, grey or red, green and blue interleaved.
struct Pixels {
  uint32_t width = 0, height = 0;
  int channels = 1;
  std::vector<uint16_t> samples;
  // At 8 bits only the high byte is kept: 0xABCD gives 0xAB. The 8-bit writers and the 8-bit PNG
  // twin therefore see the same numbers.
  uint16_t At(size_t index, int bits) const {
    return bits == 16 ? samples[index] : static_cast<uint16_t>(samples[index] >> 8);
  }
};

// A bumpy surface with every 16-bit grey step, so that averaging mixes unequal neighbours.
Pixels Bumps(int channels, uint32_t width = 90, uint32_t height = 60) {
  // Each sample is 32768 + 30000 * wave + (x*7 + y*3) % 97. With wave in [-1, 1], every value lies
  // between 2768 and 62864, so the cast to 16 bits never wraps. The period in x grows with the
  // channel, so R, G and B differ.
  Pixels p{width, height, channels, {}};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const double wave = std::sin(x / (9.0 + c)) * std::cos(y / 7.0);
        p.samples.push_back(static_cast<uint16_t>(32768 + 30000 * wave + (x * 7 + y * 3) % 97));
      }
    }
  }
  return p;
}

// libpng leaves by longjmp, so this frame holds plain data only.
bool WritePngFile(const char* path, const Pixels& p, int bits, png_bytep* rows) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng jumps back here, and the structs and the file are released before
  // failing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, p.width, p.height, bits,
               p.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// Packs the samples as PNG wants them, high byte first at 16 bits and one byte per sample at 8.
// The row pointers are taken only after bytes is complete, so no later push_back can move the
// buffer under them.
void WritePng(const std::string& path, const Pixels& p, int bits) {
  const size_t rowSamples = size_t{p.width} * p.channels, sampleBytes = bits / 8;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < p.samples.size(); ++i) {
    // For 16 bits the high byte goes first. For 8 bits At already returned the high byte, so only
    // that one byte is pushed below.
    if (bits == 16) bytes.push_back(static_cast<uint8_t>(p.samples[i] >> 8));
    bytes.push_back(static_cast<uint8_t>(p.At(i, bits) & 0xFF));
  }
  std::vector<png_bytep> rows;
  // Rows are rowSamples * sampleBytes bytes apart: 90 grey pixels at 16 bits put rows 180 bytes
  // apart.
  for (uint32_t y = 0; y < p.height; ++y) rows.push_back(&bytes[y * rowSamples * sampleBytes]);
  ASSERT_TRUE(WritePngFile(path.c_str(), p, bits, rows.data()));
}

struct TiffSpec {
  // Used only when real is false: 8 or 16 bits per sample.
  int bits = 16;
  bool real = false;         // 32-bit floating point, sample / 65535
  bool whiteIsZero = false;  // stores white - sample
  const char* mode = "w";    // "wb": big-endian
  uint16_t compression = COMPRESSION_NONE;
  uint32_t tile = 0;  // the side of square tiles; 0: strips
};

// Writes rows [top, top + tile) of samples as tiles across the image.
void WriteTileRow(TIFF* tiff, const std::vector<uint8_t>& rows, size_t rowBytes, size_t pixelBytes,
                  uint32_t top, uint32_t tile) {
  // One tile of tile x tile pixels. It is zeroed before each tile, so the parts past the right
  // edge or below the last row are written as 0.
  std::vector<uint8_t> buffer(size_t{tile} * tile * pixelBytes);
  // left counts pixels and steps one tile at a time while it is still inside the row: 90 pixels in
  // tiles of 32 give lefts 0, 32 and 64.
  for (size_t left = 0; left * pixelBytes < rowBytes; left += tile) {
    std::fill(buffer.begin(), buffer.end(), 0);
    // The last band may hold fewer than tile rows. With 60 rows in tiles of 16 it holds rows 48 to
    // 59, so only 12 rows are copied.
    for (uint32_t y = 0; y < tile && (y + 1) * rowBytes <= rows.size(); ++y) {
      // The copy is clipped at the right edge: the tile at left 64 of a 90-pixel row copies only
      // 26 pixels.
      const size_t bytes = std::min(size_t{tile} * pixelBytes, rowBytes - left * pixelBytes);
      std::memcpy(&buffer[y * tile * pixelBytes], &rows[y * rowBytes + left * pixelBytes], bytes);
    }
    // TIFFWriteTile returns -1 on failure.
    ASSERT_GE(TIFFWriteTile(tiff, buffer.data(), static_cast<uint32_t>(left), top, 0, 0), 0);
  }
}

// Writes the image row by row, either as scanlines into strips or gathered into bands that
// WriteTileRow cuts into tiles. Every field must be set before the first write.
void WriteTiff(const std::string& path, const Pixels& p, const TiffSpec& s) {
  TIFF* tiff = TIFFOpen(path.c_str(), s.mode);
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, p.channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, s.real ? 32 : s.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, s.real ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               p.channels == 3 ? PHOTOMETRIC_RGB
               : s.whiteIsZero ? PHOTOMETRIC_MINISWHITE
                               : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, s.compression);
  if (s.tile != 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, s.tile);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, s.tile);
  } else {
    // Strips of 7 rows: 30 rows make 5 strips, the last holding 2, and 60 rows make 9.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 7);
  }
  const size_t rowSamples = size_t{p.width} * p.channels;
  const size_t sampleBytes = s.real ? 4 : s.bits / 8, rowBytes = rowSamples * sampleBytes;
  // Sized for 4-byte samples, the widest case, and reused for every row. tileRows gathers whole
  // rows until a band of tiles is complete.
  std::vector<uint8_t> row(rowSamples * 4), tileRows;
  for (uint32_t y = 0; y < p.height; ++y) {
    for (size_t i = 0; i < rowSamples; ++i) {
      const size_t index = y * rowSamples + i;
      // The white-is-zero images store white minus the sample: at 8 bits a sample whose high byte
      // is 200 is written as 55.
      const uint16_t white = s.bits == 16 ? 65535 : 255;
      const uint16_t v = s.whiteIsZero ? white - p.At(index, s.bits) : p.At(index, s.bits);
      if (s.real) {
        // The floating-point case ignores bits and whiteIsZero and stores the 16-bit sample over
        // 65535, so 65535 is 1.0.
        const float f = static_cast<float>(p.samples[index] / 65535.0);
        std::memcpy(&row[i * 4], &f, 4);
      } else if (s.bits == 16) {
        std::memcpy(&row[i * 2], &v, 2);
      } else {
        row[i] = static_cast<uint8_t>(v);
      }
    }
    if (s.tile == 0) {
      // TIFFWriteScanline returns 1 on success.
      ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
      continue;
    }
    tileRows.insert(tileRows.end(), row.begin(), row.begin() + rowBytes);
    // A band is written when it holds tile rows or when the image ends.
    if ((y + 1) % s.tile == 0 || y + 1 == p.height) {
      // Its top is the first row of the band: with y = 47 and tiles of 16 the band starts at row
      // 32.
      WriteTileRow(tiff, tileRows, rowBytes, sampleBytes * p.channels, y / s.tile * s.tile, s.tile);
      tileRows.clear();
    }
  }
  TIFFClose(tiff);
}

void WriteJpeg(const std::string& path, const Pixels& p, bool progressive) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // With libjpeg's standard error manager, an error ends the process instead of returning here.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = p.width;
  info.image_height = p.height;
  info.input_components = p.channels;
  info.in_color_space = p.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality 95, forced to baseline-compatible quantisation tables.
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(size_t{p.width} * p.channels);
  for (uint32_t y = 0; y < p.height; ++y) {
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = static_cast<JSAMPLE>(p.At(y * row.size() + i, 8));
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

// The image is always encoded as RGB. A grey image repeats its one sample in all three channels,
// because the channel offset is 0 when channels is 1.
void WriteWebp(const std::string& path, const Pixels& p, bool lossless) {
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < size_t{p.width} * p.height; ++i) {
    for (int c = 0; c < 3; ++c)
      rgb.push_back(static_cast<uint8_t>(p.At(i * p.channels + (p.channels == 3 ? c : 0), 8)));
  }
  uint8_t* out = nullptr;
  const int stride = static_cast<int>(p.width * 3);
  // The lossy encoding uses quality 95. Both encoders return 0 on failure and otherwise a buffer
  // that WebPFree must release.
  const size_t size = lossless ? WebPEncodeLosslessRGB(rgb.data(), p.width, p.height, stride, &out)
                               : WebPEncodeRGB(rgb.data(), p.width, p.height, stride, 95, &out);
  ASSERT_GT(size, 0u);
  WriteFile(path, std::string(reinterpret_cast<char*>(out), size));
  WebPFree(out);
}

// Collects what ReadGreyImage delivers. Begin must come first, because Row copies width values per
// call.
struct Captured : GreyImageSink {
  uint32_t width = 0, height = 0;
  double white = 0;
  std::vector<double> grey;
  void Begin(uint32_t w, uint32_t h, double white_) override {
    width = w, height = h, white = white_;
  }
  void Row(const double* row) override { grey.insert(grey.end(), row, row + width); }
};

// Makes the stereogram of map into picture, at a size that mixes neighbouring pixels of the map
// unless other options are given, and returns the file.
std::string Make(const std::string& map, const std::string& picture,
                 const Arguments& options = {"--width", "333", "--height", "217"}) {
  // The fixed seed makes repeated runs give the same file, so outputs can be compared byte for
  // byte. The default 333 x 217 differs from the 90 x 60 maps, so make resamples them.
  std::ostringstream out, err;
  Arguments args{map, "-o", picture, "--seed", "5"};
  args.insert(args.end(), options.begin(), options.end());
  // RunMake returns 0 on success, and the error text is shown otherwise.
  EXPECT_EQ(RunMake(args, out, err), 0) << err.str();
  return ReadFile(picture);
}

// maxPixels is handed to ReadGreyImage, so tests can lower the limit below a file's size.
Captured Read(const std::string& path, uint64_t maxPixels = kMaxDepthMapPixels) {
  Captured c;
  ReadGreyImage(path, c, maxPixels);
  return c;
}

struct TwinCase {
  const char* name;
  int channels;
  // 8 for formats that keep 8 bits, so both sides hold the same high bytes.
  int twinBits;  // of the PNG twin
  std::function<void(const std::string&, const Pixels&)> write;
  double meanError;  // 0: the same grey for every pixel, white included
};

// Built once and shared, since the lambdas and expected errors never change between calls.
const std::vector<TwinCase>& TwinCases() {
  static const std::vector<TwinCase> cases = {
      {"TIFF 8-bit grey", 1, 8, [](auto& f, auto& p) { WriteTiff(f, p, {.bits = 8}); }, 0},
      {"TIFF 16-bit grey", 1, 16, [](auto& f, auto& p) { WriteTiff(f, p, {}); }, 0},
      {"TIFF 16-bit big-endian, deflated", 1, 16,
       [](auto& f, auto& p) {
         WriteTiff(f, p, {.mode = "wb", .compression = COMPRESSION_ADOBE_DEFLATE});
       },
       0},
      {"TIFF 8-bit white is zero, LZW", 1, 8,
       [](auto& f, auto& p) {
         WriteTiff(f, p, {.bits = 8, .whiteIsZero = true, .compression = COMPRESSION_LZW});
       },
       0},
      {"TIFF 16-bit RGB", 3, 16, [](auto& f, auto& p) { WriteTiff(f, p, {}); }, 0},
      {"TIFF 16-bit RGB in tiles", 3, 16, [](auto& f, auto& p) { WriteTiff(f, p, {.tile = 32}); },
       0},
      {"TIFF floating point in tiles", 1, 16,
       [](auto& f, auto& p) { WriteTiff(f, p, {.real = true, .tile = 16}); }, 1e-7},
      {"TIFF floating point", 1, 16, [](auto& f, auto& p) { WriteTiff(f, p, {.real = true}); },
       1e-7},
      {"WebP lossless grey", 1, 8, [](auto& f, auto& p) { WriteWebp(f, p, true); }, 0},
      {"WebP lossless colour", 3, 8, [](auto& f, auto& p) { WriteWebp(f, p, true); }, 0},
      {"WebP lossy", 1, 8, [](auto& f, auto& p) { WriteWebp(f, p, false); }, 0.01},
      {"JPEG grey", 1, 8, [](auto& f, auto& p) { WriteJpeg(f, p, false); }, 0.01},
      {"JPEG colour", 3, 8, [](auto& f, auto& p) { WriteJpeg(f, p, false); }, 0.01},
      {"JPEG progressive colour", 3, 8, [](auto& f, auto& p) { WriteJpeg(f, p, true); }, 0.01},
  };
  return cases;
}

TEST(ImageFormats, EachGivesTheGreyOfItsPngTwin) {
  TempDir dir;
  // Every case writes the same two file names in one folder, so each case's files replace the
  // previous case's.
  for (const TwinCase& c : TwinCases()) {
    SCOPED_TRACE(c.name);
    const Pixels pixels = Bumps(c.channels);
    WritePng(dir / "twin.png", pixels, c.twinBits);
    c.write(dir / "map", pixels);
    const Captured twin = Read(dir / "twin.png"), map = Read(dir / "map");
    ASSERT_EQ(map.width, twin.width);
    ASSERT_EQ(map.height, twin.height);
    ASSERT_EQ(map.grey.size(), twin.grey.size());
    // For lossless formats the white level and every grey value must match exactly.
    if (c.meanError == 0) {
      EXPECT_EQ(map.white, twin.white);
      EXPECT_EQ(map.grey, twin.grey);
      continue;
    }
    double total = 0;
    for (size_t i = 0; i < map.grey.size(); ++i) {
      // Dividing by each side's white compares 8-bit and 16-bit or floating-point greys on one 0
      // to 1 scale.
      total += std::abs(map.grey[i] / map.white - twin.grey[i] / twin.white);
    }
    // The mean of the absolute differences: 0.01 allows an average error of about 2.5 of 255
    // levels.
    EXPECT_LE(total / map.grey.size(), c.meanError);
  }
}

// The stereogram is made from the same numbers, to the last byte of the file, at a size that
// has `make` mix neighbouring pixels of the map.
TEST(ImageFormats, MakeWritesTheSameFileAsFromThePngTwin) {
  TempDir dir;
  const Pixels pixels = Bumps(1);
  WritePng(dir / "twin8.png", pixels, 8);
  WritePng(dir / "twin16.png", pixels, 16);
  WriteTiff(dir / "map16.tif", pixels, {});
  WriteTiff(dir / "float.tif", pixels, {.real = true});
  WriteWebp(dir / "lossless.webp", pixels, true);
  const std::string from8 = Make(dir / "twin8.png", dir / "twin8-out.png");
  const std::string from16 = Make(dir / "twin16.png", dir / "twin16-out.png");
  // A 16-bit TIFF must match the 16-bit twin and the lossless WebP the 8-bit twin, because each
  // carries the same numbers as its twin.
  EXPECT_TRUE(Make(dir / "map16.tif", dir / "tiff-out.png") == from16);
  EXPECT_TRUE(Make(dir / "lossless.webp", dir / "webp-out.png") == from8);
  // Floating-point grey v/65535 stands for v only to float precision: where `make` mixes
  // neighbours, a mixed depth within a float step of a rounding point can round the other way.
  // Unmixed, at the map's own size, every depth is the same.
  EXPECT_TRUE(Make(dir / "float.tif", dir / "float-own.png", {}) ==
              Make(dir / "twin16.png", dir / "twin16-own.png", {}));
  Make(dir / "float.tif", dir / "float-out.png");
  const test::Image mixed = test::ReadImage(dir / "float-out.png", PNG_FORMAT_GRAY),
                    twin = test::ReadImage(dir / "twin16-out.png", PNG_FORMAT_GRAY);
  ASSERT_EQ(mixed.pixels.size(), twin.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < mixed.pixels.size(); ++i) differing += mixed.pixels[i] != twin.pixels[i];
  // At most 1% of the pixels may differ: of 333 x 217 = 72261 pixels, up to 722.
  EXPECT_LE(differing, mixed.pixels.size() / 100);
}

// Sets the value of a tag of the first image of a little-endian TIFF.
std::string WithTiffTag(std::string tiff, uint16_t tag, uint32_t value) {
  // Reads bytes little-endian: 08 00 00 00 gives 8.
  const auto get = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(tiff[at + i]);
    return v;
  };
  // The offset of the first image directory is stored at byte 4. The directory starts with a
  // 2-byte entry count, and each entry is 12 bytes: tag, type, count and value.
  const size_t directory = get(4, 4);
  for (size_t i = 0; i < get(directory, 2); ++i) {
    const size_t entry = directory + 2 + i * 12;
    if (get(entry, 2) != tag) continue;
    // Stored as a LONG, whatever it was, so that any value fits.
    tiff[entry + 2] = 4;
    tiff[entry + 3] = 0;
    for (int b = 0; b < 4; ++b) tiff[entry + 8 + b] = static_cast<char>(value >> (8 * b));
  }
  return tiff;
}

// Sets the width in a JPEG's frame header.
std::string WithJpegWidth(std::string jpeg, uint16_t width) {
  // The first baseline frame marker. After its 2 marker bytes come a 2-byte length, a 1-byte
  // precision and a 2-byte height, then the width big-endian at bytes 7 and 8.
  const size_t frame = jpeg.find("\xFF\xC0");
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width & 0xFF);
  return jpeg;
}

TEST(ImageFormats, BrokenFilesAreRefusedInOneLine) {
  TempDir dir;
  // 40 x 30 = 1200 pixels, so a limit of 1000 refuses each otherwise good file.
  const Pixels pixels = Bumps(1, 40, 30);
  WriteJpeg(dir / "good.jpg", pixels, false);
  WriteTiff(dir / "good.tif", pixels, {.bits = 8});
  WriteTiff(dir / "tiled.tif", pixels, {.bits = 8, .tile = 16});
  WriteWebp(dir / "good.webp", pixels, true);
  const std::string tiled = ReadFile(dir / "tiled.tif");
  const std::string jpeg = ReadFile(dir / "good.jpg"), tiff = ReadFile(dir / "good.tif"),
                    webp = ReadFile(dir / "good.webp");
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
    uint64_t maxPixels = kMaxDepthMapPixels;
  };
  const Case cases[] = {
      {"JPEG start only", "\xFF\xD8\xFF", "the JPEG data is truncated"},
      {"JPEG cut short", jpeg.substr(0, jpeg.size() * 2 / 3), "the JPEG data is truncated"},
      {"JPEG header cut short", jpeg.substr(0, 30), "the JPEG data is truncated"},
      {"JPEG of no width", WithJpegWidth(jpeg, 0), "bad JPEG data ("},
      {"JPEG above the pixel limit", jpeg, "too large (40 x 30 pixels", 1000},
      {"JPEG with garbage after its start", "\xFF\xD8\xFF" + std::string(100, 'x'),
       "bad JPEG data ("},
      {"TIFF start only", "II*", "not a PNG, PGM"},
      {"TIFF header only", std::string("II*\0", 4), "truncated"},
      {"TIFF cut short", tiff.substr(0, tiff.size() / 2), "truncated"},
      {"TIFF of no width", WithTiffTag(tiff, TIFFTAG_IMAGEWIDTH, 0), "TIFF"},
      {"TIFF wider than the side limit", WithTiffTag(tiff, TIFFTAG_IMAGEWIDTH, 4'000'000),
       "too large (4000000 x 30 pixels"},
      {"TIFF of 4-bit samples", WithTiffTag(tiff, TIFFTAG_BITSPERSAMPLE, 4),
       "TIFF samples of 4 bits"},
      {"TIFF of CMYK", WithTiffTag(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED),
       "TIFF colour model 5 is not read"},
      {"TIFF with strips past its end", WithTiffTag(tiff, TIFFTAG_STRIPOFFSETS, 1u << 30), "TIFF"},
      {"TIFF of tiles larger than held",
       WithTiffTag(WithTiffTag(tiled, TIFFTAG_TILEWIDTH, 16384), TIFFTAG_TILELENGTH, 16384),
       "the TIFF image's tiles are too large (16384 x 16384 pixels)"},
      {"TIFF of tiles cut short", tiled.substr(0, tiled.size() - 200),
       "the TIFF data is truncated"},
      {"TIFF above the pixel limit", tiff, "too large (40 x 30 pixels", 1000},
      {"WebP header only", std::string("RIFF\x04\0\0\0WEBP", 12), "bad WebP data"},
      {"WebP cut short", webp.substr(0, webp.size() / 2), "the WebP data is truncated"},
      {"WebP with garbage after its header", webp.substr(0, 12) + std::string(40, 'x'),
       "bad WebP data"},
      {"WebP above the pixel limit", webp, "too large (40 x 30 pixels", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "broken";
    WriteFile(path, c.bytes);
    try {
      Read(path, c.maxPixels);
      ADD_FAILURE() << "not refused";
    } catch (const DepthMapError& e) {
      const std::string message = e.what();
      // rfind at position 0 tests for a prefix: the message must begin with the file's path and ":
      // ".
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
      // A line break anywhere in the message fails the one-line rule.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace dw
