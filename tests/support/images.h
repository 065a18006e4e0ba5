// Reading PNG images back in tests, in the pixel format a test wants to compare.
#pragma once

#include <png.h>

#include <cstdint>
#include <functional>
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

// An 8-bit binary PGM of grey(x, y).
inline std::string PgmBytes(int width, int height, const std::function<int(int, int)>& grey) {
  std::string text = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) text += static_cast<char>(grey(x, y));
  }
  return text;
}

// Writes pixels (in format, row by row) as a PNG; false when libpng could not.
inline bool WritePng(const std::string& path, uint32_t width, uint32_t height, uint32_t format,
                     const std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace dw::test
