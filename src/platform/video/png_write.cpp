// PNG files of the screen and of the print dots. The image goes to a temporary file beside the
// target, which is renamed over it only once libpng has finished without complaint.
#include "platform/video/png_write.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/png_sink.h"
#include "platform/host/replacement.h"
#include "platform/video/text_raster.h"

namespace dw {
namespace {

// Everything libpng needs, prepared before it runs.
struct PngImage {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_GRAY;
  const png_color* palette = nullptr;
  int paletteSize = 0;
  png_bytep* rows = nullptr;
};

// Returns false, with the reason in sink, when libpng gives up. libpng's errors come back here
// by longjmp, so this frame must hold nothing that needs destroying.
bool EncodePng(const PngImage& image, FileSink& sink) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngSinkError, PngSinkWarning);
  if (png == nullptr) {
    std::snprintf(sink.message, sizeof sink.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink.message, sizeof sink.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, PngSinkWrite, PngSinkFlush);
  png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.palette != nullptr) png_set_PLTE(png, info, image.palette, image.paletteSize);
  png_write_info(png, info);
  png_write_image(png, image.rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The screen's pictures are the program's own output, so their failures are its run-time errors.
void WritePngFile(const std::string& path, const PngImage& image) {
  try {
    Replacement file = BeginReplacement(path, path);
    FileSink sink;
    sink.fd = file.fd;
    if (!EncodePng(image, sink) && sink.writeErrno == 0) {
      AbandonReplacement(file);
      throw RuntimeError(kErrorDiskWrite, path + ": " + sink.message);
    }
    FlushSink(sink);
    CommitReplacement(file, sink.writeErrno, path);
  } catch (const HostOutputError& e) {
    throw AsRuntimeError(e);
  }
}

}  // namespace

void WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& indices) {
  if (width <= 0 || height <= 0 || width % 2 != 0 ||
      indices.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw std::invalid_argument(path + ": image of " + std::to_string(width) + " x " +
                                std::to_string(height) + " given " +
                                std::to_string(indices.size()) + " pixels");
  }
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kPaletteRgb[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPaletteRgb[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPaletteRgb[i]);
  }
  // Two pixels a byte, the left one in the high nibble.
  const size_t rowBytes = static_cast<size_t>(width) / 2;
  std::vector<png_byte> packed(rowBytes * static_cast<size_t>(height));
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) {
    const uint8_t* source = &indices[y * static_cast<size_t>(width)];
    png_bytep row = &packed[y * rowBytes];
    for (size_t i = 0; i < rowBytes; ++i) {
      row[i] = static_cast<png_byte>(((source[2 * i] & 0x0F) << 4) | (source[2 * i + 1] & 0x0F));
    }
    rows[y] = row;
  }
  PngImage image;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.bitDepth = 4;
  image.colourType = PNG_COLOR_TYPE_PALETTE;
  image.palette = palette;
  image.paletteSize = 16;
  image.rows = rows.data();
  WritePngFile(path, image);
}

void WriteScreenPng(const std::string& path, const VideoMemory& video) {
  const std::vector<uint8_t> pixels(video.pixels.begin(), video.pixels.end());
  WriteIndexedPng(path, kScreenWidth, kScreenHeight, pixels);
}

void WriteShownScreenPng(const std::string& path, const VideoMemory& video) {
  const ScreenImage shown = ScreenAsShown(video);
  WriteIndexedPng(path, shown.width, shown.height, shown.indices);
}

void WriteBitmapPng(const std::string& path, int width, int height,
                    const std::vector<uint8_t>& dots) {
  if (width <= 0 || height <= 0 ||
      dots.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw std::invalid_argument(path + ": bitmap of " + std::to_string(width) + " x " +
                                std::to_string(height) + " given " + std::to_string(dots.size()) +
                                " dots");
  }
  // Eight dots a byte, the leftmost in bit 7; in one-bit greyscale a set bit is white.
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  std::vector<png_byte> packed(rowBytes * static_cast<size_t>(height), 0);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) {
    const uint8_t* source = &dots[y * static_cast<size_t>(width)];
    png_bytep row = &packed[y * rowBytes];
    for (int x = 0; x < width; ++x) {
      if (source[x] != 0) row[x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
    }
    rows[y] = row;
  }
  PngImage image;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.bitDepth = 1;
  image.colourType = PNG_COLOR_TYPE_GRAY;
  image.rows = rows.data();
  WritePngFile(path, image);
}

}  // namespace dw
