// The gathered writes and libpng's way into them.
#include "platform/host/png_sink.h"

#include <cstdio>

#include "platform/host/write_all.h"

namespace dw {
namespace {

// A single large put can pass this size, and the whole buffer is then written at once.
constexpr size_t kWriteBuffer = 1 << 16;

}  // namespace

// The first failed write's errno sticks, and later bytes are dropped. The buffer is still cleared,
// so it never grows after a failure.
void FlushSink(FileSink& sink) {
  if (sink.writeErrno == 0 && !sink.buffer.empty()) {
    sink.writeErrno = WriteAll(sink.fd, sink.buffer.data(), sink.buffer.size());
  }
  sink.buffer.clear();
}

void PutInSink(FileSink& sink, const uint8_t* data, size_t length) {
  sink.buffer.insert(sink.buffer.end(), data, data + length);
  if (sink.buffer.size() >= kWriteBuffer) FlushSink(sink);
}

// png_error goes on to PngSinkError, which longjmps, so this never returns after a failure.
void PngSinkWrite(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<FileSink*>(png_get_io_ptr(png));
  PutInSink(*sink, data, length);
  if (sink->writeErrno != 0) png_error(png, "write failed");
}

// Nothing is written here; gathered bytes wait for FlushSink.
void PngSinkFlush(png_structp) {}

// The message is cut to fit 160 bytes. It must not return to libpng, so it jumps back to the
// writer's setjmp point.
void PngSinkError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<FileSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void PngSinkWarning(png_structp, png_const_charp) {}

}  // namespace dw
