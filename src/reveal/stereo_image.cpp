// Reading a stereogram through the depth readers' colour path, scaled to eight bits a sample.
#include "reveal/stereo_image.h"

#include <algorithm>
#include <cmath>

#include "depth/depth_map.h"

namespace dw {
namespace {

// Receives the reader's rows in order: grey rows fill the single plane, while the first colour row
// switches the image to three planes, zeroed, for every row from then on; rows counts what was
// stored, so ReadStereoImage can tell a short file.
struct StereoImageSink : GreyImageSink {
  StereoImage& image;
  double scale = 1;
  uint32_t rows = 0;

  explicit StereoImageSink(StereoImage& i) : image(i) {}
  bool WantsColour() const override { return true; }
  void Begin(uint32_t width, uint32_t height, double white) override {
    image.width = width, image.height = height;
    image.planes.assign(size_t{width} * height, 0);
    // Maps the file's white to 255, so a 16-bit picture with white 65535 keeps its full range; a
    // white of zero or less leaves samples unscaled.
    scale = white > 0 ? 255.0 / white : 1;
  }
  uint8_t Sample(double v) const {
    return static_cast<uint8_t>(std::clamp(std::lround(v * scale), 0L, 255L));
  }
  void Row(const double* grey) override {
    // Rows past the announced height are dropped.
    if (rows >= image.height) return;
    uint8_t* out = image.planes.data() + size_t{rows} * image.width;
    for (uint32_t x = 0; x < image.width; ++x) out[x] = Sample(grey[x]);
    ++rows;
  }
  void ColourRow(const double* rgb) override {
    if (rows >= image.height) return;
    if (image.channels == 1) {  // the first colour row: a plane for each channel from now on
      image.channels = 3;
      image.planes.assign(size_t{image.width} * image.height * 3, 0);
    }
    for (int c = 0; c < 3; ++c) {
      uint8_t* out =
          image.planes.data() + (static_cast<size_t>(c) * image.height + rows) * image.width;
      for (uint32_t x = 0; x < image.width; ++x) out[x] = Sample(rgb[size_t{x} * 3 + c]);
    }
    ++rows;
  }
};

}  // namespace

StereoImage ReadStereoImage(const std::string& path, uint64_t maxPixels) {
  StereoImage image;
  StereoImageSink sink(image);
  ReadColourImage(path, sink, maxPixels);
  // Fewer rows than the header promised means the file ended early.
  if (sink.rows != image.height) throw DepthMapError(path + ": the image ended early");
  return image;
}

}  // namespace dw
