// A stereogram held whole for reading its depth back: grey or colour, eight bits a sample, one
// plane per channel so that the matcher's inner loops run over contiguous bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

// Pictures with more pixels are refused: the picture and the maps made from it take about
// eleven bytes a pixel, so this keeps a reveal under half a gigabyte.
inline constexpr uint64_t kMaxRevealPixels = 40'000'000;

struct StereoImage {
  uint32_t width = 0, height = 0;
  int channels = 1;             // 1 grey, 3 red, green and blue
  std::vector<uint8_t> planes;  // channels planes of width x height samples, top row first
  const uint8_t* Row(int channel, uint32_t y) const {
    return planes.data() + (static_cast<size_t>(channel) * height + y) * width;
  }
};

// Reads any image the depth readers read (PNG, PGM, JPEG, TIFF, WebP) and PPM, keeping colour
// where the file has it. Throws DepthMapError naming the file as those readers do.
StereoImage ReadStereoImage(const std::string& path, uint64_t maxPixels = kMaxRevealPixels);

}  // namespace dw
