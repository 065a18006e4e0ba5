// Shared by the depth-map fuzzers: the input written as an image file and read by the encoder's
// reader onto a small grid, with a small pixel limit: the reader's parsing is what is fuzzed,
// and a large image would only spend the time on averaging.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "depth/depth_map.h"

namespace dw::fuzz {

inline void ReadAsDepthMap(const std::string& prefix, const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_depth_map." + std::to_string(getpid());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(prefix.data(), 1, prefix.size(), f);
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    ReadDepthMap(path, 64, 32, 1u << 16);
  } catch (const DepthMapError&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace dw::fuzz
