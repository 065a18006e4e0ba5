// Drives and files of the machine. Paths the program uses are resolved here to host paths;
// in batch use (hostPaths) the program is handed host paths directly.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

struct DosState {
  bool hostPaths = true;
};

// The host path for a path the program names.
std::string HostPath(const DosState& dos, const std::string& path);

// Free bytes on the drive holding path, clamped to 0..2^31-1; 0 when it cannot be told.
int32_t FreeSpace(const DosState& dos, const std::string& path);

}  // namespace dw
