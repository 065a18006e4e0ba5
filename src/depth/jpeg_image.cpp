// JPEG images, grey or colour (colour as its luminance), read row by row through libjpeg.
// libjpeg reports a fatal error through error_exit, which here jumps back with longjmp: the
// functions that set the jump target hold no objects with destructors, and the state they share
// lives in the caller's frame.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "depth/image_reading.h"

namespace dw {
namespace {

// A progressive image is held whole as coefficients before its first row comes out; past this
// libjpeg refuses it instead of taking more memory.
constexpr long kMaxJpegMemory = 512l << 20;
// Each scan of a progressive image is decoded over the whole image: a small file of many
// scans could otherwise keep the reader busy for a long time.
constexpr int kMaxJpegScans = 256;

struct JpegReading {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  bool created = false;
  bool truncated = false;
};

struct JpegReleaser {
  JpegReading& r;
  ~JpegReleaser() {
    if (r.created) jpeg_destroy_decompress(&r.info);
  }
};

JpegReading& ReadingOf(j_common_ptr common) {
  return *static_cast<JpegReading*>(common->client_data);
}

[[noreturn]] void JpegFail(j_common_ptr common) {
  JpegReading& r = ReadingOf(common);
  (*common->err->format_message)(common, r.message);
  std::longjmp(r.jump, 1);
}

// Warnings are not printed. The end of the data before the end of the image is one: libjpeg
// would fill the rest with grey, but a cut-off map is refused like a broken one.
void JpegMessage(j_common_ptr common, int level) {
  if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF) {
    JpegReading& r = ReadingOf(common);
    r.truncated = true;
    std::longjmp(r.jump, 1);
  }
}

void JpegProgress(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxJpegScans) {
    JpegReading& r = ReadingOf(common);
    std::snprintf(r.message, sizeof r.message, "more than %d scans", kMaxJpegScans);
    std::longjmp(r.jump, 1);
  }
}

bool JpegReadHeader(JpegReading& r, FILE* file) {
  if (setjmp(r.jump)) return false;
  r.info.err = jpeg_std_error(&r.error);
  r.error.error_exit = JpegFail;
  r.error.emit_message = JpegMessage;
  r.info.client_data = &r;
  jpeg_create_decompress(&r.info);
  r.created = true;
  r.info.mem->max_memory_to_use = kMaxJpegMemory;
  r.progress.progress_monitor = JpegProgress;
  r.info.progress = &r.progress;
  jpeg_stdio_src(&r.info, file);
  jpeg_read_header(&r.info, TRUE);
  return true;
}

// Asks for grey rows from a grey image and red, green and blue from any other.
bool JpegStart(JpegReading& r) {
  if (setjmp(r.jump)) return false;
  r.info.out_color_space = r.info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&r.info);
  return true;
}

bool JpegReadRow(JpegReading& r, JSAMPROW row) {
  if (setjmp(r.jump)) return false;
  // Reading from a file never suspends, so a row is always there.
  return jpeg_read_scanlines(&r.info, &row, 1) == 1;
}

std::string JpegProblem(const JpegReading& r, FILE* file) {
  if (std::ferror(file)) return std::string("cannot read the file: ") + std::strerror(errno);
  if (r.truncated) return "the JPEG data is truncated";
  if (r.error.msg_code == JERR_NO_BACKING_STORE) {
    return "the progressive JPEG image is too large (at most 512 MiB are held while it is read)";
  }
  if (r.message[0] == '\0') return "bad JPEG data";
  return std::string("bad JPEG data (") + r.message + ")";
}

}  // namespace

void ReadJpeg(const std::string& path, FILE* file, GreyImageSink& sink, uint64_t maxPixels) {
  JpegReading r;
  JpegReleaser releaser{r};
  if (!JpegReadHeader(r, file)) Refuse(path, JpegProblem(r, file));
  CheckSize(path, r.info.image_width, r.info.image_height, maxPixels);
  if (r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK) {
    Refuse(path, "CMYK JPEG images are not read (grey and colour ones are)");
  }
  if (!JpegStart(r)) Refuse(path, JpegProblem(r, file));

  const uint32_t width = r.info.output_width;
  const int channels = r.info.output_components;
  sink.Begin(width, r.info.output_height, 255.0);
  std::vector<JSAMPLE> row(size_t{width} * channels);
  const bool colour = channels >= 3 && sink.WantsColour();
  std::vector<double> grey(colour ? size_t{width} * 3 : width);
  for (uint32_t y = 0; y < r.info.output_height; ++y) {
    if (!JpegReadRow(r, row.data())) Refuse(path, JpegProblem(r, file));
    if (colour) {
      for (size_t i = 0; i < grey.size(); ++i) grey[i] = row[i / 3 * channels + i % 3];
      sink.ColourRow(grey.data());
      continue;
    }
    for (uint32_t x = 0; x < width; ++x) {
      const JSAMPLE* p = row.data() + size_t{x} * channels;
      grey[x] = channels == 1 ? p[0] : Luminance(p[0], p[1], p[2]);
    }
    sink.Row(grey.data());
  }
}

}  // namespace dw
