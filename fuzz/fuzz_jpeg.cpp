// Fuzzing the JPEG depth-map reader: the input is the JPEG (its first three bytes are put in
// front when they are missing, so that every input reaches the JPEG reader).
#include <cstring>

#include "fuzz_depth_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kStart[] = "\xFF\xD8\xFF";
  const bool started = size >= 3 && std::memcmp(data, kStart, 3) == 0;
  dw::fuzz::ReadAsDepthMap(started ? "" : std::string(kStart, 3), data, size);
  return 0;
}
