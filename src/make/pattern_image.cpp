// libpng's simplified reader does every conversion; the size is checked from the header before
// the pixels are read.
#include "make/pattern_image.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "make/make_error.h"
#include "make/make_settings.h"

namespace dw {

PatternImage ReadPatternImage(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw MakeError(path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw MakeError(path + ": the pattern is not a regular file");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw MakeError(path + ": not a readable PNG pattern (" + image.message + ")");
  }
  struct Release {
    png_image& image;
    ~Release() { png_image_free(&image); }
  } release{image};
  if (image.width > kMaxPatternSide || image.height > kMaxPatternSide ||
      uint64_t{image.width} * image.height > kMaxPatternPixels) {
    throw MakeError(path + ": the pattern is too large (" + std::to_string(image.width) + " x " +
                    std::to_string(image.height) +
                    " pixels; the limits are 4194304 pixels and 16384 on a side)");
  }
  PatternImage pattern;
  pattern.width = image.width;
  pattern.height = image.height;
  const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
  pattern.channels = colour ? 3 : 1;
  image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  pattern.pixels.resize(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, pattern.pixels.data(), 0, nullptr)) {
    throw MakeError(path + ": bad PNG pattern (" + image.message + ")");
  }
  return pattern;
}

}  // namespace dw
