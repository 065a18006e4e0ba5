// Reading PNG images back in tests, in the pixel format a test wants to compare.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dw::test {

struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // in the format asked for; empty when the file is no image
};

// format: PNG_FORMAT_RGB, PNG_FORMAT_GRAY, ...
inline Image ReadImage(const std::string& path, uint32_t format) {
  Image result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  image.format = format;
  result.width = image.width;
  result.height = image.height;
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) return {};
  return result;
}

}  // namespace dw::test
