// Fuzzing the pattern reader of `make --pattern`: the input is the PNG (its signature is added
// when missing, so that every input reaches libpng), read as grey or colour onto white.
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
  const bool signed_ = size >= 8 && std::memcmp(data, kSignature, 8) == 0;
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
