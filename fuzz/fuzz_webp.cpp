// Fuzzing the WebP depth-map reader: the input is the WebP file (a RIFF header of the right
// size is put in front when it does not begin with one, so that every input reaches the WebP
// reader).
#include <cstring>

#include "fuzz_depth_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool headed =
      size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
  std::string header;
  if (!headed) {
    const size_t riffSize = size + 4;
    header = "RIFF";
    for (int i = 0; i < 4; ++i) header += static_cast<char>((riffSize >> (8 * i)) & 0xFF);
    header += "WEBP";
  }
  dw::fuzz::ReadAsDepthMap(header, data, size);
  return 0;
}
