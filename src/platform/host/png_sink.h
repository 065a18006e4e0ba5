// Bytes on their way to an open file, gathered into large writes, and the libpng callbacks
// that write through them, shared by every PNG the program writes. Plain data: libpng leaves
// its errors by longjmp.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dw {

struct FileSink {
  int fd = -1;
  int writeErrno = 0;  // errno of the write that failed, 0 when none did
  std::vector<uint8_t> buffer;
  char message[160] = {};  // what libpng complained of, when it did
};

// Adds bytes, writing them out once enough have gathered; after a failed write nothing more is
// written (writeErrno says why).
void PutInSink(FileSink& sink, const uint8_t* data, size_t length);
// Writes out what has gathered.
void FlushSink(FileSink& sink);

// For png_set_write_fn and png_create_write_struct, with the sink as both pointers.
void PngSinkWrite(png_structp png, png_bytep data, size_t length);
void PngSinkFlush(png_structp png);
void PngSinkError(png_structp png, png_const_charp message);
void PngSinkWarning(png_structp png, png_const_charp message);

}  // namespace dw
