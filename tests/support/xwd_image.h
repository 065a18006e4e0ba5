// Reading the window dumps that xwd writes (X Window Dump, version 7, true-colour ZPixmap), so
// that a test can look at what a real X server shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw::test {

struct XwdImage {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row; empty when the dump could not be read
};

inline uint32_t XwdField(const std::string& bytes, size_t index) {
  const size_t at = index * 4;
  return (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) |
         (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) | static_cast<uint8_t>(bytes[at + 3]);
}

// The colour of a pixel value under a channel mask, scaled to 8 bits.
inline uint32_t XwdChannel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const uint32_t value = (pixel & mask) >> shift;
  const uint32_t top = mask >> shift;
  return top == 255 ? value : value * 255 / top;
}

inline XwdImage ReadXwd(const std::string& bytes) {
  XwdImage image;
  if (bytes.size() < 100) return image;
  const uint32_t headerSize = XwdField(bytes, 0);
  const uint32_t version = XwdField(bytes, 1), format = XwdField(bytes, 2);
  const uint32_t width = XwdField(bytes, 4), height = XwdField(bytes, 5);
  const uint32_t byteOrder = XwdField(bytes, 7), bitsPerPixel = XwdField(bytes, 11);
  const uint32_t bytesPerLine = XwdField(bytes, 12);
  const uint32_t red = XwdField(bytes, 14), green = XwdField(bytes, 15), blue = XwdField(bytes, 16);
  const uint32_t colours = XwdField(bytes, 19);
  if (version != 7 || format != 2 || bitsPerPixel != 32 || width > 8192 || height > 8192) {
    return image;
  }
  const size_t start = size_t{headerSize} + size_t{colours} * 12;
  if (start + size_t{bytesPerLine} * height > bytes.size() || bytesPerLine < width * 4) {
    return image;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgb.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p =
          reinterpret_cast<const uint8_t*>(bytes.data() + start + y * bytesPerLine + x * 4);
      const uint32_t pixel = byteOrder == 0
                                 ? (p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24)
                                 : (uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]);
      image.rgb[size_t{y} * width + x] =
          XwdChannel(pixel, red) << 16 | XwdChannel(pixel, green) << 8 | XwdChannel(pixel, blue);
    }
  }
  return image;
}

}  // namespace dw::test
