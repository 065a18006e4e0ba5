// Fuzzing the glTF reader (text and binary), and drawing what it reads.
#include "fuzz_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dw::fuzz::ReadAndDrawModel(dw::ParseGltf, data, size);
  return 0;
}
