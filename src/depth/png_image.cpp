// Grey PNG images of any bit depth and colour type, read row by row through libpng (colour as
// its luminance, alpha ignored). libpng reports errors by longjmp: the functions that call it
// with a jump target hold no objects with destructors, and the state they share lives in the
// caller's frame.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "depth/image_reading.h"

namespace dw {
namespace {

constexpr uint64_t kMaxInterlacedBytes = 256ull << 20;

struct PngReading {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[200] = {};
  png_uint_32 width = 0, height = 0;
  int channels = 0, bitDepth = 0, passes = 1;
  size_t rowBytes = 0;
};

struct PngReleaser {
  PngReading& r;
  ~PngReleaser() { png_destroy_read_struct(&r.png, &r.info, nullptr); }
};

[[noreturn]] void PngFail(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngReading*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", message);
  png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

// Reads the header, up to the image data. libpng's own limit (a million a side) would refuse a
// larger image as "Invalid IHDR data"; CheckSize refuses it instead, naming its size and the
// limits, before libpng takes memory for its rows.
bool PngReadHeader(PngReading& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, r.file);
  png_set_sig_bytes(r.png, 8);
  png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(r.png, r.info);
  r.width = png_get_image_width(r.png, r.info);
  r.height = png_get_image_height(r.png, r.info);
  return true;
}

// Asks for 8- or 16-bit grey, grey-alpha, RGB or RGBA rows.
bool PngStart(PngReading& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  const int colourType = png_get_color_type(r.png, r.info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(r.png, r.info) < 8) {
    png_set_expand_gray_1_2_4_to_8(r.png);
  }
  r.passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  r.channels = png_get_channels(r.png, r.info);
  r.bitDepth = png_get_bit_depth(r.png, r.info);
  r.rowBytes = png_get_rowbytes(r.png, r.info);
  return true;
}

bool PngReadRow(PngReading& r, uint8_t* row) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_row(r.png, row, nullptr);
  return true;
}

bool PngReadImage(PngReading& r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_image(r.png, rows);
  return true;
}

// Grey of each pixel of a decoded row: the grey channel, or the luminance of red, green and
// blue; alpha is ignored.
void GreyOfPngRow(const PngReading& r, const uint8_t* row, double* grey) {
  const size_t sampleBytes = r.bitDepth == 16 ? 2 : 1;
  const auto sample = [&](size_t index) -> double {
    const uint8_t* p = row + index * sampleBytes;
    return sampleBytes == 2 ? (p[0] << 8) | p[1] : p[0];
  };
  for (png_uint_32 x = 0; x < r.width; ++x) {
    const size_t first = size_t{x} * r.channels;
    grey[x] = r.channels >= 3 ? Luminance(sample(first), sample(first + 1), sample(first + 2))
                              : sample(first);
  }
}

// Red, green and blue of each pixel of a decoded colour row, alpha left out.
void ColourOfPngRow(const PngReading& r, const uint8_t* row, double* rgb) {
  const size_t sampleBytes = r.bitDepth == 16 ? 2 : 1;
  for (png_uint_32 x = 0; x < r.width; ++x) {
    for (size_t c = 0; c < 3; ++c) {
      const uint8_t* p = row + (size_t{x} * r.channels + c) * sampleBytes;
      rgb[size_t{x} * 3 + c] = sampleBytes == 2 ? (p[0] << 8) | p[1] : p[0];
    }
  }
}

// One decoded row into the sink, in colour when the image has it and the sink wants it.
void PassPngRow(const PngReading& r, const uint8_t* row, std::vector<double>& values,
                GreyImageSink& sink) {
  if (r.channels >= 3 && sink.WantsColour()) {
    values.resize(size_t{r.width} * 3);
    ColourOfPngRow(r, row, values.data());
    sink.ColourRow(values.data());
    return;
  }
  GreyOfPngRow(r, row, values.data());
  sink.Row(values.data());
}

std::string PngProblem(const PngReading& r) {
  if (std::feof(r.file)) return "the PNG data is truncated";
  if (std::ferror(r.file)) return std::string("cannot read the file: ") + std::strerror(errno);
  return std::string("bad PNG data (") + r.message + ")";
}

}  // namespace

void ReadPng(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels) {
  PngReading r;
  r.file = file;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngFail, PngIgnoreWarning);
  if (r.png == nullptr) Refuse(path, "cannot start the PNG reader");
  PngReleaser releaser{r};
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) Refuse(path, "cannot start the PNG reader");
  if (!PngReadHeader(r)) Refuse(path, PngProblem(r));
  CheckSize(path, r.width, r.height, maxPixels);
  if (!PngStart(r)) Refuse(path, PngProblem(r));

  const double white = r.bitDepth == 16 ? 65535.0 : 255.0;
  sink.Begin(r.width, r.height, white);
  std::vector<double> grey(r.width);
  if (r.passes == 1) {
    std::vector<uint8_t> row(r.rowBytes);
    for (png_uint_32 y = 0; y < r.height; ++y) {
      if (!PngReadRow(r, row.data())) Refuse(path, PngProblem(r));
      PassPngRow(r, row.data(), grey, sink);
    }
    return;
  }
  // Every pass of an interlaced image adds pixels all over it, so it is held whole.
  if (uint64_t{r.rowBytes} * r.height > kMaxInterlacedBytes) {
    Refuse(path, "the interlaced image is too large (at most 256 MiB of pixels are held)");
  }
  std::vector<uint8_t> image(r.rowBytes * r.height);
  std::vector<png_bytep> rows(r.height);
  for (png_uint_32 y = 0; y < r.height; ++y) rows[y] = image.data() + y * r.rowBytes;
  if (!PngReadImage(r, rows.data())) Refuse(path, PngProblem(r));
  for (png_uint_32 y = 0; y < r.height; ++y) {
    PassPngRow(r, rows[y], grey, sink);
  }
}

}  // namespace dw
