// Fuzzing `make`'s pipeline: five option bytes choose the output's size, oversampling, dots,
// linking, guides and file kind, and the rest is the depth source (a PGM or PNG map, or a depth
// picture), read, resampled, linked, coloured and written as a PNG or a PDF in the fuzzer's
// private folder, then removed. The output is kept small: the pipeline's cases are what is
// fuzzed, and a large picture would only spend the time on dots.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "depth/depth_map.h"
#include "fuzz_files.h"
#include "make/image_output.h"
#include "make/make_error.h"
#include "make/make_stereogram.h"
#include "platform/host/host_output_error.h"

namespace {

constexpr size_t kOptionBytes = 5;

dw::MakeJob JobFor(const uint8_t* options) {
  dw::MakeJob job;
  dw::MakeSettings& settings = job.settings;
  settings.width = 1u + options[0] % 96;
  settings.height = 1u + options[1] % 64;
  settings.oversample = 1 + options[2] % 4;
  settings.dots = static_cast<dw::DotKind>(options[2] / 4 % 3);
  settings.method = (options[2] & 0x20) ? dw::LinkMethod::LeftToRight : dw::LinkMethod::Symmetric;
  settings.crossEyed = (options[2] & 0x40) != 0;
  settings.guides = (options[3] & 0x01) != 0;
  settings.density = options[3];
  settings.dpi = 10 + options[4] % 8 * 20;
  settings.depthOfField = (options[4] & 0x80) ? 1.0 : 0.1 + (options[4] >> 3 & 7) / 10.0;
  settings.seed = options[0] ^ (options[1] << 8u);
  job.kind = (options[3] & 0x80) ? dw::ImageFileKind::Pdf : dw::ImageFileKind::Png;
  job.threads = 1;
  return job;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return 0;
  static dw::fuzz::MemoryFile depth;
  dw::MakeJob job = JobFor(data);
  job.depthPath = depth.Hold("", data + kOptionBytes, size - kOptionBytes);
  job.outputPath =
      (dw::fuzz::OutputFolder() / (job.kind == dw::ImageFileKind::Pdf ? "out.pdf" : "out.png"))
          .string();
  try {
    dw::MakeStereogram(job);
  } catch (const dw::MakeError&) {
  } catch (const dw::DepthMapError&) {
  } catch (const dw::HostOutputError&) {
  } catch (const dw::ImageMemoryError&) {
  } catch (const std::bad_alloc&) {
  }
  std::error_code ignored;
  std::filesystem::remove(job.outputPath, ignored);
  return 0;
}
