// Depth-map reading and area averaging. Images are streamed row by row into the resampler, so
// memory stays bounded by one image row and the target grid (interlaced PNGs, which arrive in
// passes over the whole image, are the exception and have a limit of their own).
#include "cli/depth_map.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace dw {
namespace {

constexpr int kTopLevel = 63;
constexpr uint64_t kMaxInterlacedBytes = 256ull << 20;

// Calls visit(target, weight) for every target cell that source cell `source` overlaps, weight
// being the covered fraction of the target cell. In units where a source cell is `targets`
// wide and a target cell `sources` wide, all the edges fall on whole numbers.
template <typename Visit>
void ForEachShare(uint32_t sources, uint32_t targets, uint32_t source, Visit visit) {
  const uint64_t start = uint64_t{source} * targets;
  const uint64_t end = start + targets;
  for (uint64_t target = start / sources; target < targets && target * sources < end; ++target) {
    const uint64_t low = std::max(start, target * sources);
    const uint64_t high = std::min(end, (target + 1) * sources);
    visit(static_cast<uint32_t>(target), static_cast<double>(high - low) / sources);
  }
}

// Resamples one row across: `in` holds `sources` values, `out` receives `targets` means.
void ResampleAcross(const double* in, uint32_t sources, double* out, uint32_t targets) {
  std::fill(out, out + targets, 0.0);
  for (uint32_t s = 0; s < sources; ++s) {
    ForEachShare(sources, targets, s, [&](uint32_t t, double w) { out[t] += w * in[s]; });
  }
}

uint8_t LevelOf(double grey, double white) {
  const double level = std::floor(grey / white * kTopLevel + 0.5);
  return static_cast<uint8_t>(std::clamp(level, 0.0, double{kTopLevel}));
}

[[noreturn]] void Refuse(const std::string& path, const std::string& problem) {
  throw DepthMapError(path + ": " + problem);
}

void CheckSize(const std::string& path, uint64_t width, uint64_t height, uint64_t maxPixels) {
  if (width == 0 || height == 0) Refuse(path, "the image has no pixels");
  if (width > kMaxDepthMapSide || height > kMaxDepthMapSide || width * height > maxPixels) {
    Refuse(path, "the image is too large (" + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels; the limits are " +
                     std::to_string(maxPixels) + " pixels and 1000000 on a side)");
  }
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// ---- PNG ------------------------------------------------------------------------------------
// libpng reports errors by longjmp. The functions that call it with a jump target hold no
// objects with destructors, and the state they share lives in the caller's frame.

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

// Reads the header and asks for 8- or 16-bit grey, grey-alpha, RGB or RGBA rows.
bool PngStart(PngReading& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, r.file);
  png_set_sig_bytes(r.png, 8);
  png_read_info(r.png, r.info);
  const int colourType = png_get_color_type(r.png, r.info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(r.png, r.info) < 8) {
    png_set_expand_gray_1_2_4_to_8(r.png);
  }
  r.passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  r.width = png_get_image_width(r.png, r.info);
  r.height = png_get_image_height(r.png, r.info);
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
    grey[x] = r.channels >= 3
                  ? 0.2126 * sample(first) + 0.7152 * sample(first + 1) + 0.0722 * sample(first + 2)
                  : sample(first);
  }
}

std::string PngProblem(const PngReading& r) {
  if (std::feof(r.file)) return "the PNG data is truncated";
  if (std::ferror(r.file)) return std::string("cannot read the file: ") + std::strerror(errno);
  return std::string("bad PNG data (") + r.message + ")";
}

void ReadPng(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels) {
  PngReading r;
  r.file = file;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngFail, PngIgnoreWarning);
  if (r.png == nullptr) Refuse(path, "cannot start the PNG reader");
  PngReleaser releaser{r};
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) Refuse(path, "cannot start the PNG reader");
  if (!PngStart(r)) Refuse(path, PngProblem(r));
  CheckSize(path, r.width, r.height, maxPixels);

  const double white = r.bitDepth == 16 ? 65535.0 : 255.0;
  sink.Begin(r.width, r.height, white);
  std::vector<double> grey(r.width);
  if (r.passes == 1) {
    std::vector<uint8_t> row(r.rowBytes);
    for (png_uint_32 y = 0; y < r.height; ++y) {
      if (!PngReadRow(r, row.data())) Refuse(path, PngProblem(r));
      GreyOfPngRow(r, row.data(), grey.data());
      sink.Row(grey.data());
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
    GreyOfPngRow(r, rows[y], grey.data());
    sink.Row(grey.data());
  }
}

// ---- PGM ------------------------------------------------------------------------------------

struct PgmReader {
  const std::string& path;
  FILE* file;
};

[[noreturn]] void PgmEnded(const PgmReader& p) {
  if (std::ferror(p.file)) {
    Refuse(p.path, std::string("cannot read the file: ") + std::strerror(errno));
  }
  Refuse(p.path, "the PGM data is truncated");
}

bool IsPgmSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next header byte. A comment, from "#" through the carriage return or line feed that ends
// it, is read as that one line end: it may stand wherever white space may, including as the
// single white-space byte that ends the maximum grey value before the raster, as the netpbm
// library reads it. The end of the file only where endAllowed says so.
int HeaderByte(PgmReader& p, bool endAllowed = false) {
  int c = std::getc(p.file);
  if (c == '#') {
    do {
      c = std::getc(p.file);
    } while (c != '\n' && c != '\r' && c != EOF);
  }
  if (c == EOF && (!endAllowed || std::ferror(p.file))) PgmEnded(p);
  return c;
}

// A decimal number of at most `limit`, with the one white-space byte (or comment) after it
// consumed; the file may end right after the last grey value of a plain PGM.
uint64_t ReadPgmNumber(PgmReader& p, uint64_t limit, const char* what, bool endAllowed = false) {
  int c = HeaderByte(p);
  while (IsPgmSpace(c)) c = HeaderByte(p);
  if (c < '0' || c > '9') Refuse(p.path, std::string("bad PGM data: the ") + what + " is missing");
  uint64_t value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > limit) {
      Refuse(p.path, std::string("the ") + what + " is above " + std::to_string(limit));
    }
    c = HeaderByte(p, endAllowed);
  }
  if (c != EOF && !IsPgmSpace(c)) {
    Refuse(p.path, std::string("bad PGM data: the ") + what + " is not a number");
  }
  return value;
}

void ReadPgm(const std::string& path, FILE* file, bool binary, GreyImageSink& sink,
             uint64_t maxPixels) {
  PgmReader p{path, file};
  const uint64_t columns = ReadPgmNumber(p, kMaxDepthMapSide, "width");
  const uint64_t rows = ReadPgmNumber(p, kMaxDepthMapSide, "height");
  CheckSize(path, columns, rows, maxPixels);
  const uint64_t maxValue = ReadPgmNumber(p, 65535, "maximum grey value");
  if (maxValue == 0) Refuse(path, "bad PGM data: the maximum grey value is 0");

  sink.Begin(static_cast<uint32_t>(columns), static_cast<uint32_t>(rows),
             static_cast<double>(maxValue));
  std::vector<double> grey(columns);
  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  std::vector<uint8_t> raw(binary ? columns * sampleBytes : 0);
  for (uint64_t y = 0; y < rows; ++y) {
    if (binary) {
      if (std::fread(raw.data(), 1, raw.size(), file) != raw.size()) PgmEnded(p);
    }
    for (uint64_t x = 0; x < columns; ++x) {
      uint64_t value;
      if (!binary) {
        value = ReadPgmNumber(p, 65535, "grey value", true);
      } else if (sampleBytes == 2) {
        value = (uint64_t{raw[2 * x]} << 8) | raw[2 * x + 1];
      } else {
        value = raw[x];
      }
      if (value > maxValue) {
        Refuse(path, "bad PGM data: a grey value is above the maximum " + std::to_string(maxValue));
      }
      grey[x] = static_cast<double>(value);
    }
    sink.Row(grey.data());
  }
}

}  // namespace

void StartResample(BoxResampler& resampler, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint32_t targetWidth, uint32_t targetHeight, double whiteValue) {
  BoxResampler& r = resampler;
  r.sourceWidth = sourceWidth;
  r.sourceHeight = sourceHeight;
  r.targetWidth = targetWidth;
  r.targetHeight = targetHeight;
  r.whiteValue = whiteValue > 0 ? whiteValue : 1;
  r.rowsAdded = 0;
  r.narrowFirst = sourceWidth >= targetWidth;
  const uint32_t working = r.narrowFirst ? targetWidth : sourceWidth;
  r.narrowed.assign(r.narrowFirst ? targetWidth : 0, 0.0);
  r.sums.assign(size_t{working} * targetHeight, 0.0);
}

void AddSourceRow(BoxResampler& resampler, const double* row) {
  BoxResampler& r = resampler;
  if (r.rowsAdded >= r.sourceHeight) return;
  const double* values = row;
  uint32_t working = r.sourceWidth;
  if (r.narrowFirst) {
    ResampleAcross(row, r.sourceWidth, r.narrowed.data(), r.targetWidth);
    values = r.narrowed.data();
    working = r.targetWidth;
  }
  ForEachShare(r.sourceHeight, r.targetHeight, r.rowsAdded, [&](uint32_t t, double w) {
    double* sum = r.sums.data() + size_t{t} * working;
    for (uint32_t x = 0; x < working; ++x) sum[x] += w * values[x];
  });
  ++r.rowsAdded;
}

std::vector<std::vector<uint8_t>> FinishResample(BoxResampler& resampler) {
  const BoxResampler& r = resampler;
  std::vector<std::vector<uint8_t>> levels(r.targetHeight, std::vector<uint8_t>(r.targetWidth));
  std::vector<double> wide(r.targetWidth);
  for (uint32_t y = 0; y < r.targetHeight; ++y) {
    const double* values;
    if (r.narrowFirst) {
      values = r.sums.data() + size_t{y} * r.targetWidth;
    } else {
      ResampleAcross(r.sums.data() + size_t{y} * r.sourceWidth, r.sourceWidth, wide.data(),
                     r.targetWidth);
      values = wide.data();
    }
    for (uint32_t x = 0; x < r.targetWidth; ++x) levels[y][x] = LevelOf(values[x], r.whiteValue);
  }
  return levels;
}

void ReadGreyImage(const std::string& path, GreyImageSink& sink, uint64_t maxPixels) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) Refuse(path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) Refuse(path, "is a folder, not an image");
  // A pipe or a device could block or never end: only plain files are read, and the open does
  // not wait in case the name changed meanwhile.
  if (!S_ISREG(st.st_mode)) Refuse(path, "is not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) Refuse(path, std::strerror(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Refuse(path, "is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FileHandle file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    Refuse(path, std::strerror(errno));
  }

  uint8_t magic[8] = {};
  const size_t got = std::fread(magic, 1, sizeof magic, file.get());
  if (got == 0) {
    if (std::ferror(file.get())) Refuse(path, std::string("cannot read: ") + std::strerror(errno));
    Refuse(path, "the file is empty");
  }
  if (got < 8 && magic[0] == 0x89 && png_sig_cmp(magic, 0, got) == 0) {
    Refuse(path, "the PNG data is truncated");
  }
  if (got == 8 && png_sig_cmp(magic, 0, 8) == 0) {
    ReadPng(path, file.get(), sink, maxPixels);
  } else if (got >= 2 && magic[0] == 'P' && (magic[1] == '2' || magic[1] == '5')) {
    // The header is read again from just after the two magic bytes.
    if (std::fseek(file.get(), 2, SEEK_SET) != 0) Refuse(path, std::strerror(errno));
    ReadPgm(path, file.get(), magic[1] == '5', sink, maxPixels);
  } else {
    Refuse(path, "not a PNG or PGM (P2, P5) image");
  }
}

std::vector<std::vector<uint8_t>> ReadDepthMap(const std::string& path, uint32_t width,
                                               uint32_t height, uint64_t maxPixels) {
  struct ResamplingSink : GreyImageSink {
    BoxResampler resampler;
    uint32_t width = 0, height = 0;
    void Begin(uint32_t sourceWidth, uint32_t sourceHeight, double white) override {
      StartResample(resampler, sourceWidth, sourceHeight, width, height, white);
    }
    void Row(const double* grey) override { AddSourceRow(resampler, grey); }
  } sink;
  sink.width = width;
  sink.height = height;
  ReadGreyImage(path, sink, maxPixels);
  return FinishResample(sink.resampler);
}

}  // namespace dw
