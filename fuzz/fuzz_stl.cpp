// Fuzzing the STL reader, and drawing what it reads.
#include "fuzz_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::fuzz::ReadAndDrawModel(dw::ParseStl, data, size);
  return 0;
}
