// The finished picture, written row by row as a PNG or a one-page PDF: one-bit black and white,
// 8-bit grey or 8-bit colour. The file takes its name only once it is complete; a failure or an
// abandoned picture leaves any earlier file of that name as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace dw {

enum class ImageFileKind : uint8_t { Png, Pdf };
// Bits: 8 pixels a byte, 1 white; Grey16: two bytes a pixel, the high byte first (PNG only).
enum class PixelLayout : uint8_t { Bits, Grey, Rgb, Grey16 };

struct ImageFormat {
  ImageFileKind kind = ImageFileKind::Png;
  PixelLayout layout = PixelLayout::Bits;
  uint32_t width = 0, height = 0;
  double dpi = 100;           // the PDF page is width / dpi by height / dpi inches
  bool compressHard = false;  // pictures that compress (patterns): take the time to do it well
  // A PDF page of its own size (points) on which pdfContent places the image (/Im0) and may
  // write captions in /F0 (captionFont); without it the page is the image's printed size and holds
  // only it.
  double pageWidth = 0, pageHeight = 0;
  std::string pdfContent;
  bool captionFont = false;  // pdfContent writes in /F0
};

// The file kind named by a path's extension (.png or .pdf, any case), or false.
bool ImageFileKindOf(const std::string& path, ImageFileKind& kind);

struct ImageWriter;  // the open file and its encoder's state
struct ImageOutput {
  std::unique_ptr<ImageWriter> writer;
  ImageOutput();
  ~ImageOutput();  // abandons an unfinished file
};

size_t RowBytes(const ImageFormat& format);

// libpng found no memory for its encoder, before anything was written; what() names the file.
class ImageMemoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throw HostOutputError naming the path when the file cannot be made or written, and
// ImageMemoryError as above.
void BeginImage(ImageOutput& output, const std::string& path, const ImageFormat& format);
void WriteImageRow(ImageOutput& output, const uint8_t* row);
void FinishImage(ImageOutput& output);

}  // namespace dw
