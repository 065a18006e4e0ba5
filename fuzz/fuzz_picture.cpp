// Fuzzing the depth-picture reader: any bytes as a picture file, checked and, when it passes,
// decoded row by row (header, codes, back-references, row filling), as every view decodes it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos/runtime_error.h"
#include "rle/picture_reader.h"

namespace {

std::string PicturePath() {
  static const std::string path = "/tmp/fuzz_picture." + std::to_string(getpid()) + ".rle";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = PicturePath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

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
