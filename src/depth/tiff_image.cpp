// TIFF images read row by row through libtiff: grey or RGB (as its luminance), 8- or 16-bit
// integer samples (white 255 or 65535) or 32-bit floating-point ones (white 1.0), in strips or
// in tiles (a row of tiles held at a time), the first image of the file. libtiff's messages go to
// handlers of this read alone, never to stderr; the first error becomes the refusal's reason.
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "depth/image_reading.h"

namespace dw {
namespace {

// No single block libtiff takes for a file (a strip's data, a table) may be larger.
constexpr tmsize_t kMaxTiffAllocation = 256 << 20;
constexpr uint16_t kMaxTiffSamples = 16;
constexpr uint64_t kMaxTileBytes = 64ull << 20;
constexpr uint64_t kMaxTileRowBytes = 256ull << 20;

struct TiffReading {
  FILE* file = nullptr;
  char message[200] = {};
};

TiffReading& ReadingOf(thandle_t handle) {
  return *static_cast<TiffReading*>(handle);
}

tmsize_t TiffRead(thandle_t handle, void* buffer, tmsize_t size) {
  return static_cast<tmsize_t>(std::fread(buffer, 1, size, ReadingOf(handle).file));
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
  FILE* file = ReadingOf(handle).file;
  if (offset > static_cast<toff_t>(INT64_MAX)) return static_cast<toff_t>(-1);
  if (::fseeko(file, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(::ftello(file));
}

int TiffClose(thandle_t) {
  return 0;
}

toff_t TiffSize(thandle_t handle) {
  struct stat st;
  if (::fstat(::fileno(ReadingOf(handle).file), &st) != 0) return 0;
  return static_cast<toff_t>(st.st_size);
}

int TiffMap(thandle_t, void**, toff_t*) {
  return 0;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffError(TIFF*, void* user, const char*, const char* format, va_list arguments) {
  auto* r = static_cast<TiffReading*>(user);
  if (r->message[0] == '\0') std::vsnprintf(r->message, sizeof r->message, format, arguments);
  return 1;
}

int TiffWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenTiff(TiffReading& r) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffError, &r);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarning, &r);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
  // "m": the file is read, never mapped.
  TIFF* tiff = TIFFClientOpenExt("", "rm", &r, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                 TiffMap, TiffUnmap, options);
  TIFFOpenOptionsFree(options);
  return TiffHandle(tiff);
}

// How the samples of a row are laid out and what they mean.
struct TiffLayout {
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  bool colour = false, inverted = false;
  size_t pixelBytes = 0;
  double white = 255.0;
};

std::string TiffProblem(const TiffReading& r) {
  if (std::ferror(r.file)) return std::string("cannot read the file: ") + std::strerror(errno);
  // The data a header or a strip points to lies past the end of the file.
  if (std::feof(r.file)) return "the TIFF data is truncated";
  if (r.message[0] == '\0') return "bad TIFF data";
  return std::string("bad TIFF data (") + r.message + ")";
}

// Reads the tags of the first image; refuses what this reader does not take.
TiffLayout TiffLayoutOf(const std::string& path, TIFF* tiff, const TiffReading& r,
                        uint64_t maxPixels) {
  TiffLayout l;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height)) {
    Refuse(path, "bad TIFF data (no image size)");
  }
  CheckSize(path, l.width, l.height, maxPixels);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &l.format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric)) {
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  const bool integer = l.format == SAMPLEFORMAT_UINT && (l.bits == 8 || l.bits == 16);
  const bool real = l.format == SAMPLEFORMAT_IEEEFP && l.bits == 32;
  if (!integer && !real) {
    Refuse(path, "TIFF samples of " + std::to_string(l.bits) + " bits in format " +
                     std::to_string(l.format) +
                     " are not read (8- and 16-bit integers and 32-bit floating point are)");
  }
  l.white = real ? 1.0 : l.bits == 16 ? 65535.0 : 255.0;
  l.colour = l.photometric == PHOTOMETRIC_RGB;
  l.inverted = l.photometric == PHOTOMETRIC_MINISWHITE;
  if (!l.colour && !l.inverted && l.photometric != PHOTOMETRIC_MINISBLACK) {
    Refuse(path, "TIFF colour model " + std::to_string(l.photometric) +
                     " is not read (grey and RGB are)");
  }
  if (l.samples < (l.colour ? 3 : 1) || l.samples > kMaxTiffSamples) {
    Refuse(path, "bad TIFF data (" + std::to_string(l.samples) + " samples a pixel)");
  }
  if (l.samples > 1 && l.planar != PLANARCONFIG_CONTIG) {
    Refuse(path, "TIFF images with a plane for each sample are not read");
  }
  l.pixelBytes = size_t{l.samples} * (l.bits / 8);
  if (TIFFScanlineSize64(tiff) < uint64_t{l.width} * l.pixelBytes) {
    Refuse(path, TiffProblem(r));
  }
  return l;
}

double TiffSample(const TiffLayout& l, const uint8_t* row, size_t index) {
  if (l.bits == 8) return row[index];
  if (l.bits == 16) {
    uint16_t value;
    std::memcpy(&value, row + index * 2, 2);
    return value;
  }
  float value;
  std::memcpy(&value, row + index * 4, 4);
  // Floating-point grey is meant to lie in 0..1; what lies outside is taken as the nearest end,
  // and a value that is not a number as black.
  return std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
}

void GreyOfTiffRow(const TiffLayout& l, const uint8_t* row, double* grey) {
  for (uint32_t x = 0; x < l.width; ++x) {
    const size_t first = size_t{x} * l.samples;
    if (l.colour) {
      grey[x] = Luminance(TiffSample(l, row, first), TiffSample(l, row, first + 1),
                          TiffSample(l, row, first + 2));
    } else {
      const double value = TiffSample(l, row, first);
      grey[x] = l.inverted ? l.white - value : value;
    }
  }
}

// A tiled image: each row of tiles is put together into the rows it holds.
void ReadTiles(const std::string& path, TIFF* tiff, const TiffReading& r, const TiffLayout& l,
               GreyImageSink& sink) {
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
  const uint64_t tileBytes = uint64_t{tileWidth} * tileHeight * l.pixelBytes;
  const uint64_t rowBytes = uint64_t{l.width} * l.pixelBytes;
  if (tileBytes == 0 || static_cast<uint64_t>(TIFFTileSize64(tiff)) < tileBytes) {
    Refuse(path, "bad TIFF data (tiles of " + std::to_string(tileWidth) + " x " +
                     std::to_string(tileHeight) + " pixels)");
  }
  if (tileBytes > kMaxTileBytes || rowBytes * tileHeight > kMaxTileRowBytes) {
    Refuse(path, "the TIFF image's tiles are too large (" + std::to_string(tileWidth) + " x " +
                     std::to_string(tileHeight) + " pixels)");
  }
  std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize64(tiff)));
  std::vector<uint8_t> band(rowBytes * tileHeight);
  std::vector<double> grey(l.width);
  for (uint32_t top = 0; top < l.height; top += tileHeight) {
    const uint32_t rows = std::min(tileHeight, l.height - top);
    for (uint32_t left = 0; left < l.width; left += tileWidth) {
      if (TIFFReadTile(tiff, tile.data(), left, top, 0, 0) < 0) Refuse(path, TiffProblem(r));
      const size_t bytes = std::min(tileWidth, l.width - left) * l.pixelBytes;
      for (uint32_t y = 0; y < rows; ++y) {
        std::memcpy(&band[y * rowBytes + left * l.pixelBytes],
                    &tile[size_t{y} * tileWidth * l.pixelBytes], bytes);
      }
    }
    for (uint32_t y = 0; y < rows; ++y) {
      GreyOfTiffRow(l, &band[y * rowBytes], grey.data());
      sink.Row(grey.data());
    }
  }
}

}  // namespace

void ReadTiff(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels) {
  TiffReading r;
  r.file = file;
  TiffHandle tiff = OpenTiff(r);
  if (!tiff) Refuse(path, TiffProblem(r));
  const TiffLayout l = TiffLayoutOf(path, tiff.get(), r, maxPixels);
  sink.Begin(l.width, l.height, l.white);
  if (TIFFIsTiled(tiff.get())) {
    ReadTiles(path, tiff.get(), r, l, sink);
    return;
  }
  std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(tiff.get())));
  std::vector<double> grey(l.width);
  for (uint32_t y = 0; y < l.height; ++y) {
    if (TIFFReadScanline(tiff.get(), row.data(), y, 0) < 0) Refuse(path, TiffProblem(r));
    GreyOfTiffRow(l, row.data(), grey.data());
    sink.Row(grey.data());
  }
}

}  // namespace dw
