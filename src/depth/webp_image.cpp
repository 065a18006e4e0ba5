// WebP images, lossless or lossy, as the luminance of their colour (alpha ignored). libwebp
// decodes a still image whole, so the file and its pixels are held, each within a limit, and
// the rows are handed on from there.
#include <sys/stat.h>
#include <webp/decode.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "depth/image_reading.h"

namespace dw {
namespace {

// The whole file is held in memory before decoding, so its size is checked against this before
// reading; 256 << 20 bytes is the 256 MiB the refusal names.
constexpr uint64_t kMaxWebpFileBytes = 256ull << 20;
// Bounds the decoded RGB buffer at three bytes a pixel: a 10000 x 10000 image needs 300,000,000
// bytes, more than 268,435,456, and is refused even where maxPixels would allow it.
constexpr uint64_t kMaxWebpPixelBytes = 256ull << 20;

// Statuses without a case of their own all become the plain "bad WebP data".
std::string WebpProblem(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the WebP data is truncated";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "bad WebP data (a feature this reader lacks)";
    case VP8_STATUS_OUT_OF_MEMORY:
      return "not enough memory for the WebP image";
    default:
      return "bad WebP data";
  }
}

// fstat gives the size up front, so a vector of exactly that many bytes is made and filled by one
// fread.
std::vector<uint8_t> ReadWholeFile(const std::string& path, FILE* file) {
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0) Refuse(path, std::strerror(errno));
  if (static_cast<uint64_t>(st.st_size) > kMaxWebpFileBytes) {
    Refuse(path, "the WebP file is too large (at most 256 MiB are read)");
  }
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  // A short read with no stream error means fewer bytes came than fstat reported.
  if (std::fread(data.data(), 1, data.size(), file) != data.size()) {
    if (std::ferror(file))
      Refuse(path, std::string("cannot read the file: ") + std::strerror(errno));
    Refuse(path, "the file changed while it was read");
  }
  return data;
}

}  // namespace

void ReadWebp(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels) {
  const std::vector<uint8_t> data = ReadWholeFile(path, file);
  WebPBitstreamFeatures features;
  // Only the header is parsed here, so the size and the animation flag are checked before any
  // pixel memory is taken.
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  if (status != VP8_STATUS_OK) Refuse(path, WebpProblem(status));
  CheckSize(path, features.width, features.height, maxPixels);
  if (features.has_animation) Refuse(path, "animated WebP images are not read");
  const uint32_t width = features.width, height = features.height;
  // uint64_t keeps width * 3 * height from overflowing before it is compared with the limit.
  const uint64_t rowBytes = uint64_t{width} * 3;
  if (rowBytes * height > kMaxWebpPixelBytes) {
    Refuse(path, "the WebP image is too large (at most 256 MiB of pixels are held)");
  }

  std::vector<uint8_t> pixels(rowBytes * height);
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) Refuse(path, "cannot start the WebP reader");
  config.output.colorspace = MODE_RGB;
  // The decoder writes straight into pixels with a stride of rowBytes, so the rows lie packed one
  // after another.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.data();
  config.output.u.RGBA.stride = static_cast<int>(rowBytes);
  config.output.u.RGBA.size = pixels.size();
  const VP8StatusCode decoded = WebPDecode(data.data(), data.size(), &config);
  // Called before the status is checked, so the decoder's buffer is released whether or not
  // decoding succeeded.
  WebPFreeDecBuffer(&config.output);
  if (decoded != VP8_STATUS_OK) Refuse(path, WebpProblem(decoded));

  // White is 255 because MODE_RGB gives 8-bit samples.
  sink.Begin(width, height, 255.0);
  // A sink that wants colour gets each row's raw R, G and B values, three doubles a pixel; any
  // other sink gets one luminance a pixel, which is how grey is sized.
  const bool colour = sink.WantsColour();
  std::vector<double> grey(colour ? size_t{width} * 3 : width);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels.data() + y * rowBytes;
    if (colour) {
      for (size_t i = 0; i < grey.size(); ++i) grey[i] = row[i];
      sink.ColourRow(grey.data());
      continue;
    }
    for (uint32_t x = 0; x < width; ++x) {
      grey[x] = Luminance(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    sink.Row(grey.data());
  }
}

}  // namespace dw
