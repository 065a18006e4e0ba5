// Fuzzing the depth-picture reader: any bytes as a picture file, validated and, when valid,
// decoded row by row (header, codes, back-references, row filling) without drawing a view.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos/runtime_error.h"
#include "platform/headless/headless_front_end.h"
#include "rle/decoder.h"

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

  // The machine and the picture state are large and live for the whole run, as in the
  // program; a count-only decoding reads nothing of them that an earlier input could leave.
  static dw::HeadlessFrontEnd frontEnd;
  static dw::Machine machine;
  static auto work = std::make_unique<dw::PictureWork>();
  static const bool ready = [] {
    machine.dos = dw::HostFileAccess();  // the picture is a host file
    dw::AttachFrontEnd(machine, frontEnd);
    return true;
  }();
  (void)ready;
  dw::InputState input;
  std::string message;
  uint8_t lastKey = 0;
  try {
    if (dw::ValidatePictureFile(machine, path, work->stereo.graphics, message,
                                work->decoder.buffer) != dw::PictureVerdict::Valid) {
      return 0;
    }
    dw::PictureRequest request;
    request.path = path;
    request.mode = dw::kViewCountRows;
    dw::DecodePicture(machine, *work, request, input, lastKey);
  } catch (const dw::RuntimeError&) {
  }
  return 0;
}
