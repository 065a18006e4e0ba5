// Fuzzing the PGM depth-map reader: the input is the PGM (binary "P5" is put in front when it
// does not begin with P2 or P5, so that every input reaches the PGM reader).
#include "fuzz_depth_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool pgm = size >= 2 && data[0] == 'P' && (data[1] == '2' || data[1] == '5');
  dw::fuzz::ReadAsDepthMap(pgm ? "" : "P5", data, size);
  return 0;
}
