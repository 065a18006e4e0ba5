// Grey depth maps for the encoder: a PNG or PGM image (told apart by its first bytes) read row
// by row and averaged over exact box areas onto the picture's grid of source samples, white
// (the largest grey) becoming level 63, the nearest, and black level 0.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// Area averaging from a source grid onto a target grid, fed one source row at a time. Each
// target sample is the mean of the source over its rectangle, partly covered source samples
// counting by the fraction covered.
struct BoxResampler {
  uint32_t sourceWidth = 0, sourceHeight = 0;
  uint32_t targetWidth = 0, targetHeight = 0;
  double whiteValue = 1;  // the grey that maps to level 63
  uint32_t rowsAdded = 0;
  // Rows are summed at the narrower of the two widths: a wider source row is narrowed to the
  // target width as it comes, a narrower one is widened only once the target rows are done.
  bool narrowFirst = false;
  std::vector<double> narrowed;
  std::vector<double> sums;  // targetHeight rows of the working width
};

void StartResample(BoxResampler& resampler, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint32_t targetWidth, uint32_t targetHeight, double whiteValue);
// One source row of sourceWidth grey values, top row first.
void AddSourceRow(BoxResampler& resampler, const double* row);
// The target rows as depth levels 0..63, rounded to nearest; needs every source row.
std::vector<std::vector<uint8_t>> FinishResample(BoxResampler& resampler);

// Receives a grey image as it is read: its size and the grey of white first, then every row of
// width values, top row first.
struct GreyImageSink {
  virtual ~GreyImageSink() = default;
  virtual void Begin(uint32_t width, uint32_t height, double white) = 0;
  virtual void Row(const double* grey) = 0;
};

// Reads the PNG or PGM image at path into the sink: grey images as they are, colour images as
// their luminance, alpha ignored. Only one row is held (an interlaced PNG is held whole, up to
// 256 MiB). Throws DepthMapError as ReadDepthMap does; errors the sink throws pass through.
void ReadGreyImage(const std::string& path, GreyImageSink& sink,
                   uint64_t maxPixels = kMaxDepthMapPixels);

// Reads the PNG or PGM image at path and resamples it to width x height depth levels.
// Throws DepthMapError naming the file for a missing, unreadable, malformed, truncated, empty
// or oversized image (more than maxPixels, or a side above kMaxDepthMapSide), or for a name
// that is not a regular file (refused before it is opened: a FIFO would wait).
std::vector<std::vector<uint8_t>> ReadDepthMap(const std::string& path, uint32_t width,
                                               uint32_t height,
                                               uint64_t maxPixels = kMaxDepthMapPixels);

}  // namespace dw
