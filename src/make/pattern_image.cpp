// A PNG through libpng's simplified reader, which does every conversion, alpha included; other
// images through the depth readers' colour path. The size is checked from the header before the
// pixels are read.
#include "make/pattern_image.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "depth/depth_map.h"
#include "make/make_error.h"
#include "make/make_settings.h"

namespace dw {
namespace {

// Builds the one message for an oversized pattern, used by both the PNG header check and the
// sink's Begin. The limits in its text are written out by hand and are not read from
// kMaxPatternSide or kMaxPatternPixels.
std::string TooLarge(const std::string& path, uint64_t width, uint64_t height) {
  return path + ": the pattern is too large (" + std::to_string(width) + " x " +
         std::to_string(height) + " pixels; the limits are 4194304 pixels and 16384 on a side)";
}

// Gathers an image's rows as bytes: grey, or red, green and blue.
struct PatternSink : GreyImageSink {
  // These are references, so the path and pattern must outlive the sink; ReadOtherPattern keeps
  // both as locals around the read.
  const std::string& path;
  PatternImage& pattern;
  // The image's full-scale sample value: samples are divided by it and scaled to 0..255.
  double white = 1;
  // The bytes of pixels stored so far, which is also where the next row goes.
  size_t filled = 0;
  PatternSink(const std::string& p, PatternImage& image) : path(p), pattern(image) {}

  bool WantsColour() const override { return true; }
  // Only the sides are checked here; the pixel count limit goes to ReadColourImage as its own
  // argument. A white of zero or less becomes 1 so that Put never divides by zero.
  void Begin(uint32_t width, uint32_t height, double imageWhite) override {
    if (width > kMaxPatternSide || height > kMaxPatternSide) {
      throw MakeError(TooLarge(path, width, height));
    }
    pattern.width = width;
    pattern.height = height;
    white = imageWhite > 0 ? imageWhite : 1;
  }
  // The first row fixes the channel count and sizes the whole buffer; each later row must have the
  // same count. For example, a sample of 0.5 with white 1 gives round(127.5) = 128.
  void Put(const double* samples, int channels) {
    if (pattern.pixels.empty()) {
      pattern.channels = channels;
      pattern.pixels.resize(size_t{pattern.width} * pattern.height * channels);
    }
    const size_t count = size_t{pattern.width} * pattern.channels;
    // Catches a row with a changed channel count, and rows past the height the header gave, before
    // anything is written out of bounds.
    if (channels != pattern.channels || filled + count > pattern.pixels.size()) {
      throw MakeError(path + ": the pattern's rows do not agree with its size");
    }
    for (size_t i = 0; i < count; ++i) {
      const double v = std::round(samples[i] / white * 255);
      pattern.pixels[filled + i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    filled += count;
  }
  void Row(const double* grey) override { Put(grey, 1); }
  void ColourRow(const double* rgb) override { Put(rgb, 3); }
};

// Any other image the depth readers know, in colour where it has colour.
PatternImage ReadOtherPattern(const std::string& path) {
  PatternImage pattern;
  PatternSink sink(path, pattern);
  try {
    ReadColourImage(path, sink, kMaxPatternPixels);
  } catch (const DepthMapError& e) {
    throw MakeError(e.what());
  }
  // The reader may stop with fewer rows than Begin announced, or with none at all; either is
  // refused rather than leaving zero bytes in the pattern.
  if (sink.filled != pattern.pixels.size() || pattern.pixels.empty()) {
    throw MakeError(path + ": the pattern ended early");
  }
  return pattern;
}

// Reads the 8-byte signature only. A file that cannot be opened or is shorter than the signature
// counts as not a PNG, so the other readers report the error.
bool IsPng(const std::string& path) {
  unsigned char signature[8] = {};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const size_t got = std::fread(signature, 1, sizeof signature, file);
  std::fclose(file);
  return got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

}  // namespace

PatternImage ReadPatternImage(const std::string& path) {
  struct stat st;
  // Checked first so that a missing file is reported with the system's reason, and a directory or
  // device is refused before any reader opens it.
  if (::stat(path.c_str(), &st) != 0) throw MakeError(path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw MakeError(path + ": the pattern is not a regular file");
  if (!IsPng(path)) return ReadOtherPattern(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw MakeError(path + ": not a readable PNG pattern (" + image.message + ")");
  }
  // From here on png_image_free runs on every exit, the throws below included.
  struct Release {
    png_image& image;
    ~Release() { png_image_free(&image); }
  } release{image};
  // Checked from the header before any pixel buffer is allocated; the product is taken in 64 bits
  // so two large 32-bit sides cannot wrap.
  if (image.width > kMaxPatternSide || image.height > kMaxPatternSide ||
      uint64_t{image.width} * image.height > kMaxPatternPixels) {
    throw MakeError(TooLarge(path, image.width, image.height));
  }
  PatternImage pattern;
  pattern.width = image.width;
  pattern.height = image.height;
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  pattern.channels = colour ? 3 : 1;
  // Neither format has alpha, so libpng composites any alpha onto the background given to
  // png_image_finish_read.
  image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  // PNG_IMAGE_SIZE reads the format set just above, so the buffer matches one or three bytes a
  // pixel. The row stride of 0 passed below means tightly packed rows.
  pattern.pixels.resize(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, pattern.pixels.data(), 0, nullptr)) {
    throw MakeError(path + ": bad PNG pattern (" + image.message + ")");
  }
  return pattern;
}

}  // namespace dw
