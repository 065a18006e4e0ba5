// Fuzzing the TIFF depth-map reader: the input is the TIFF (a little-endian header is put in
// front when it begins with neither byte order's, so that every input reaches the TIFF reader).
#include <cstring>

#include "fuzz_depth_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool headed =
      size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0);
  dw::fuzz::ReadAsDepthMap(headed ? "" : std::string("II*\0", 4), data, size);
  return 0;
}
