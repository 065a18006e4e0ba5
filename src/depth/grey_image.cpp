// Opening a grey image safely, telling its format (PNG, PGM, JPEG, TIFF, WebP) by its first
// bytes, and the depth map it gives when averaged onto a grid.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  } else {
    Refuse(path, "not a PNG, PGM (P2, P5), JPEG, TIFF or WebP image");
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
