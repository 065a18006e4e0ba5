// Shared by the depth-map fuzzers: the input held as an image file and read by the encoder's
// reader onto a small grid, with a small pixel limit: the reader's parsing is what is fuzzed,
// and a large image would only spend the time on averaging.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "depth/depth_map.h"
#include "fuzz_files.h"

namespace dw::fuzz {

inline void ReadAsDepthMap(const std::string& prefix, const uint8_t* data, size_t size) {
  static MemoryFile file;
  const std::string& path = file.Hold(prefix, data, size);
  try {
    ReadDepthMap(path, 64, 32, 1u << 16);
  } catch (const DepthMapError&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace dw::fuzz
