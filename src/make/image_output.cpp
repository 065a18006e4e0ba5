// PNG through libpng and PDF through our PDF writer, both fed one row at a time and written
// through a replacement file.
#include "make/image_output.h"

#include <png.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pdf/pdf_writer.h"
#include "platform/host/host_output_error.h"
#include "platform/host/png_sink.h"
#include "platform/host/replacement.h"
#include "platform/host/standard_output.h"

namespace dw {

namespace {

constexpr size_t kWriteBuffer = 1 << 16;  // PDF bytes gathered before they go on

// Each call that may reach libpng's error handler holds its own jump target and nothing that
// needs destroying.
bool PngBegin(png_structp png, png_infop info, FileSink& sink, const ImageFormat& f) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &sink, PngSinkWrite, PngSinkFlush);
  const int depth = f.layout == PixelLayout::Bits ? 1 : f.layout == PixelLayout::Grey16 ? 16 : 8;
  const int colour = f.layout == PixelLayout::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(png, info, f.width, f.height, depth, colour, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Random dots do not compress: the quickest settings make the same size of file. Grey and
  // colour dots repeat byte for byte one separation apart, which the quickest level finds; one-
  // bit dots only where a separation is a whole number of bytes (a fifth smaller where the far
  // plane is large, at about a fifth of the whole run's time), so they are stored as they are.
  if (f.layout == PixelLayout::Grey16) {
    // Depth maps are smooth: each row against the one above compresses well, quickly.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
  } else if (f.compressHard) {
    png_set_compression_level(png, 6);
  } else {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, f.layout == PixelLayout::Bits ? 0 : 1);
  }
  const png_uint_32 pixelsPerMetre = static_cast<png_uint_32>(f.dpi / 0.0254 + 0.5);
  png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  return true;
}

bool PngRow(png_structp png, const uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_row(png, row);
  return true;
}

bool PngEnd(png_structp png) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

struct ImageWriter {
  ImageFormat format;
  std::string path;
  Replacement file;
  bool open = false;
  FileSink sink;
  png_structp png = nullptr;
  png_infop info = nullptr;
  PdfWriter pdf;

  ~ImageWriter() {
    if (png != nullptr) png_destroy_write_struct(&png, &info);
    if (open) AbandonReplacement(file);
  }
};

ImageOutput::ImageOutput() = default;
ImageOutput::~ImageOutput() = default;

bool ImageFileKindOf(const std::string& path, ImageFileKind& kind) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const std::string extension = path.substr(dot + 1);
  if (strcasecmp(extension.c_str(), "png") == 0) {
    kind = ImageFileKind::Png;
    return true;
  }
  if (strcasecmp(extension.c_str(), "pdf") == 0) {
    kind = ImageFileKind::Pdf;
    return true;
  }
  return false;
}

size_t RowBytes(const ImageFormat& format) {
  switch (format.layout) {
    case PixelLayout::Bits:
      return (size_t{format.width} + 7) / 8;
    case PixelLayout::Grey:
      return format.width;
    case PixelLayout::Rgb:
      return size_t{format.width} * 3;
    case PixelLayout::Grey16:
      return size_t{format.width} * 2;
  }
  return 0;
}

namespace {

[[noreturn]] void Failed(ImageWriter& w) {
  const int err = w.sink.writeErrno;
  if (err != 0) {
    throw HostOutputError(HostOutputFault::Failed, err, WriteProblem(w.file, err, w.path));
  }
  throw HostOutputError(HostOutputFault::Unfinished, 0,
                        ShownOutputName(w.path) + ": " + w.sink.message);
}

void PassPdfBytes(ImageWriter& w) {
  std::string& bytes = w.pdf.out;
  PutInSink(w.sink, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  TakenPdfBytes(w.pdf);
  if (w.sink.writeErrno != 0) Failed(w);
}

}  // namespace

void BeginImage(ImageOutput& output, const std::string& path, const ImageFormat& format) {
  output.writer = std::make_unique<ImageWriter>();
  ImageWriter& w = *output.writer;
  w.format = format;
  w.path = path;
  if (format.kind == ImageFileKind::Png) {
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.sink, PngSinkError, PngSinkWarning);
    if (w.png != nullptr) w.info = png_create_info_struct(w.png);
    if (w.info == nullptr) throw ImageMemoryError(path + ": out of memory");
  }
  w.file = BeginReplacement(path, path);
  w.open = true;
  w.sink.fd = w.file.fd;
  if (format.kind == ImageFileKind::Png) {
    if (!PngBegin(w.png, w.info, w.sink, format)) Failed(w);
    return;
  }
  PdfImage image;
  image.width = format.width;
  image.height = format.height;
  image.components = format.layout == PixelLayout::Rgb ? 3 : 1;
  image.bitsPerComponent = format.layout == PixelLayout::Bits     ? 1
                           : format.layout == PixelLayout::Grey16 ? 16
                                                                  : 8;
  image.pageWidth = format.width / format.dpi * 72.0;
  image.pageHeight = format.height / format.dpi * 72.0;
  image.compressionLevel = format.compressHard ? 6 : 1;
  if (!format.pdfContent.empty()) {
    image.pageWidth = format.pageWidth;
    image.pageHeight = format.pageHeight;
    image.content = format.pdfContent;
    image.captionFont = format.captionFont;
  }
  BeginPdf(w.pdf, image);
  PassPdfBytes(w);
}

void WriteImageRow(ImageOutput& output, const uint8_t* row) {
  ImageWriter& w = *output.writer;
  if (w.format.kind == ImageFileKind::Png) {
    if (!PngRow(w.png, row)) Failed(w);
    return;
  }
  AddPdfImageRow(w.pdf, row, RowBytes(w.format));
  if (w.pdf.out.size() >= kWriteBuffer) PassPdfBytes(w);
}

void FinishImage(ImageOutput& output) {
  ImageWriter& w = *output.writer;
  if (w.format.kind == ImageFileKind::Png) {
    if (!PngEnd(w.png)) Failed(w);
  } else {
    FinishPdf(w.pdf);
    PassPdfBytes(w);
  }
  FlushSink(w.sink);
  w.open = false;
  CommitReplacement(w.file, w.sink.writeErrno, w.path);
}

}  // namespace dw
