// Fuzzing the pattern reader of `make --pattern`: an input that starts as a JPEG, TIFF, WebP or
// netpbm image does goes through the depth readers' colour path as it is; any other is a PNG
// (its signature added when missing, so that it reaches libpng), read as grey or colour onto
// white.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "make/make_error.h"
#include "make/pattern_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  static dw::fuzz::MemoryFile file;
  const auto starts = [&](const char* magic, size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
  };
  const bool other = starts("\xFF\xD8", 2) || starts("II*", 4) || starts("MM\0*", 4) ||
                     starts("RIFF", 4) || starts("P2", 2) || starts("P3", 2) || starts("P5", 2) ||
                     starts("P6", 2);
  const bool signed_ = other || (size >= 8 && std::memcmp(data, kSignature, 8) == 0);
  const std::string& path = file.Hold(signed_ ? "" : std::string(kSignature, 8), data, size);
  try {
    const dw::PatternImage pattern = dw::ReadPatternImage(path);
    const size_t expected = size_t{pattern.width} * pattern.height * pattern.channels;
    if (pattern.width == 0 || pattern.height == 0 || pattern.pixels.size() != expected) {
      std::abort();
    }
  } catch (const dw::MakeError&) {
  }
  return 0;
}
