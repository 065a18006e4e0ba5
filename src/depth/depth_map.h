// Grey depth maps: a PNG, PGM, JPEG, TIFF or WebP image (told apart by its first bytes) read row by
// row, for the encoder averaged over exact box areas onto the picture's grid of source samples,
// white (the largest grey) becoming level 63, the nearest, and black level 0.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "depth/box_resampler.h"

namespace dw {

// Images with more pixels, or a longer side, are refused, so that a file cannot make the reader
// hold or scan an unbounded amount of data.
inline constexpr uint64_t kMaxDepthMapPixels = 100'000'000;
inline constexpr uint32_t kMaxDepthMapSide = 1'000'000;

// A depth map that cannot be read; what() is "<file>: <problem>".
class DepthMapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Receives a grey image as it is read: its size and the grey of white first, then every row of
// width values, top row first.
struct GreyImageSink {
  virtual ~GreyImageSink() = default;
  virtual void Begin(uint32_t width, uint32_t height, double white) = 0;
  virtual void Row(const double* grey) = 0;
  // A sink that wants colour gets each row of a colour image through ColourRow instead of Row:
  // red, green and blue of each pixel in turn, on the scale of grey. Grey images still come
  // through Row, and every other sink gets a colour image's luminance.
  virtual bool WantsColour() const { return false; }
  virtual void ColourRow(const double* rgb) { (void)rgb; }
};

// Reads the PNG, PGM, JPEG, TIFF or WebP image at path into the sink: grey images as they are,
// colour images as their luminance (or in colour, for a sink that wants it; TIFF gives grey
// always), alpha ignored. Only one row is held (an interlaced PNG and a
// WebP image are held whole, up to 256 MiB). Throws DepthMapError as ReadDepthMap does; errors the
// sink throws pass through.
void ReadGreyImage(const std::string& path, GreyImageSink& sink,
                   uint64_t maxPixels = kMaxDepthMapPixels);

// ReadGreyImage, and colour netpbm images (PPM, P3 and P6) as well, in colour for a sink that
// wants it: for reading pictures rather than depth maps.
void ReadColourImage(const std::string& path, GreyImageSink& sink,
                     uint64_t maxPixels = kMaxDepthMapPixels);

// How a map fills the grid: stretched to all of it, or as large as fits keeping its aspect
// ratio, centred, the rest far (level 0); each sample stands for sampleWidth x sampleHeight
// pixels of the picture.
struct DepthMapFit {
  bool keepAspect = false;
  double sampleWidth = 1, sampleHeight = 1;
};

// Reads the grey image at path and resamples it to width x height depth levels.
// Throws DepthMapError naming the file for a missing, unreadable, malformed, truncated, empty
// or oversized image (more than maxPixels, or a side above kMaxDepthMapSide), or for a name
// that is not a regular file (refused before it is opened: a FIFO would wait).
std::vector<std::vector<uint8_t>> ReadDepthMap(const std::string& path, uint32_t width,
                                               uint32_t height,
                                               uint64_t maxPixels = kMaxDepthMapPixels,
                                               const DepthMapFit& fit = {});

}  // namespace dw
