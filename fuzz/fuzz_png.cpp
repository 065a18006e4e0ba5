// Fuzzing the PNG depth-map reader: the input is the PNG (its signature is added when missing,
// so that every input reaches the PNG reader).
#include <cstring>

#include "fuzz_depth_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool signed_ = size >= 8 && std::memcmp(data, kSignature, 8) == 0;
  dw::fuzz::ReadAsDepthMap(
      signed_ ? std::string() : std::string(reinterpret_cast<const char*>(kSignature), 8), data,
      size);
  return 0;
}
