// Opening a grey image safely, telling its format (PNG, PGM, JPEG, TIFF, WebP) by its first
// bytes, and the depth map it gives when averaged onto a grid.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "depth/box_resampler.h"
#include "depth/image_reading.h"

namespace dw {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

using ImageReader = void (*)(const std::string&, FILE*, GreyImageSink&, uint64_t);

// The reader of a JPEG, TIFF (either byte order, classic or big) or WebP image by its first
// bytes, or none.
ImageReader ReaderOf(const uint8_t* magic, size_t got) {
  const auto starts = [&](const char* bytes, size_t size, size_t at = 0) {
    return got >= at + size && std::memcmp(magic + at, bytes, size) == 0;
  };
  if (starts("\xFF\xD8\xFF", 3)) return ReadJpeg;
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) {
    return ReadTiff;
  }
  if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return ReadWebp;
  return nullptr;
}

}  // namespace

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

namespace {

// Opens the image at path and reads it with the reader its first bytes name; PPM (P3, P6) only
// where ppm says so.
void ReadImageFile(const std::string& path, GreyImageSink& sink, uint64_t maxPixels, bool ppm) {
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

  uint8_t magic[12] = {};
  const size_t got = std::fread(magic, 1, sizeof magic, file.get());
  if (got == 0) {
    if (std::ferror(file.get())) Refuse(path, std::string("cannot read: ") + std::strerror(errno));
    Refuse(path, "the file is empty");
  }
  if (got < 8 && magic[0] == 0x89 && png_sig_cmp(magic, 0, got) == 0) {
    Refuse(path, "the PNG data is truncated");
  }
  if (got >= 8 && png_sig_cmp(magic, 0, 8) == 0) {
    if (std::fseek(file.get(), 8, SEEK_SET) != 0) Refuse(path, std::strerror(errno));
    ReadPng(path, file.get(), sink, maxPixels);
  } else if (ReaderOf(magic, got) != nullptr) {
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) Refuse(path, std::strerror(errno));
    ReaderOf(magic, got)(path, file.get(), sink, maxPixels);
  } else if (got >= 2 && magic[0] == 'P' && (magic[1] == '2' || magic[1] == '5')) {
    // The header is read again from just after the two magic bytes.
    if (std::fseek(file.get(), 2, SEEK_SET) != 0) Refuse(path, std::strerror(errno));
    ReadPgm(path, file.get(), magic[1] == '5', sink, maxPixels);
  } else if (ppm && got >= 2 && magic[0] == 'P' && (magic[1] == '3' || magic[1] == '6')) {
    if (std::fseek(file.get(), 2, SEEK_SET) != 0) Refuse(path, std::strerror(errno));
    ReadPgm(path, file.get(), magic[1] == '6', sink, maxPixels, 3);
  } else {
    Refuse(path, ppm ? "not a PNG, PGM, PPM, JPEG, TIFF or WebP image"
                     : "not a PNG, PGM (P2, P5), JPEG, TIFF or WebP image");
  }
}

}  // namespace

void ReadGreyImage(const std::string& path, GreyImageSink& sink, uint64_t maxPixels) {
  ReadImageFile(path, sink, maxPixels, false);
}

void ReadColourImage(const std::string& path, GreyImageSink& sink, uint64_t maxPixels) {
  ReadImageFile(path, sink, maxPixels, true);
}

std::vector<std::vector<uint8_t>> ReadDepthMap(const std::string& path, uint32_t width,
                                               uint32_t height, uint64_t maxPixels,
                                               const DepthMapFit& fit) {
  struct ResamplingSink : GreyImageSink {
    BoxResampler resampler;
    DepthMapFit fit;
    uint32_t width = 0, height = 0;  // the grid
    uint32_t usedWidth = 0, usedHeight = 0;
    void Begin(uint32_t sourceWidth, uint32_t sourceHeight, double white) override {
      usedWidth = width;
      usedHeight = height;
      if (fit.keepAspect) {
        const double scale = std::min(width * fit.sampleWidth / sourceWidth,
                                      height * fit.sampleHeight / sourceHeight);
        const auto samples = [](double pixels, double each, uint32_t most) {
          return static_cast<uint32_t>(
              std::clamp(std::round(pixels / each), 1.0, static_cast<double>(most)));
        };
        usedWidth = samples(sourceWidth * scale, fit.sampleWidth, width);
        usedHeight = samples(sourceHeight * scale, fit.sampleHeight, height);
      }
      StartResample(resampler, sourceWidth, sourceHeight, usedWidth, usedHeight, white);
    }
    void Row(const double* grey) override { AddSourceRow(resampler, grey); }
  } sink;
  sink.fit = fit;
  sink.width = width;
  sink.height = height;
  ReadGreyImage(path, sink, maxPixels);
  std::vector<std::vector<uint8_t>> used = FinishResample(sink.resampler);
  if (sink.usedWidth == width && sink.usedHeight == height) return used;
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width, 0));
  const uint32_t left = (width - sink.usedWidth) / 2, top = (height - sink.usedHeight) / 2;
  for (uint32_t y = 0; y < sink.usedHeight; ++y) {
    std::copy(used[y].begin(), used[y].end(), rows[top + y].begin() + left);
  }
  return rows;
}

}  // namespace dw
