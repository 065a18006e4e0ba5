// Fuzzing the depth-picture reader: any bytes as a picture file, checked and, when it passes,
// decoded row by row (header, codes, back-references, row filling), as every view decodes it.
// The file is a memory file rewritten for each input: no folder is touched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "platform/dos/runtime_error.h"
#include "rle/picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static dw::fuzz::MemoryFile file;
  const std::string& path = file.Hold("", data, size);
  static const dw::DosState host = dw::HostFileAccess();
  static auto buffer = std::make_unique<dw::FileBuffer>();
  try {
    if (dw::CheckPicture(host, path, *buffer) != dw::PictureVerdict::Valid) return 0;
    uint64_t rows = 0;
    dw::DecodePictureRows(host, path, false, [&rows](const dw::DepthRow&) { ++rows; });
  } catch (const dw::RuntimeError&) {
  }
  return 0;
}
