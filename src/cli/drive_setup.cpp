// Default drive folders from the process's surroundings.
#include "cli/drive_setup.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace dw {
namespace {

// The installed samples lie in share/depthweave/samples beside the program's bin folder.
std::string SamplesFolder() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    const std::filesystem::path installed =
        std::filesystem::path(self).parent_path().parent_path() / "share/depthweave/samples";
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
  return DEPTHWEAVE_SOURCE_SAMPLES;
}

}  // namespace

DriveDefaults DefaultDrives() {
  DriveDefaults defaults;
  std::error_code ec;
  defaults.startFolder = std::filesystem::current_path(ec).string();
  defaults.samplesFolder = SamplesFolder();
  const char* home = std::getenv("HOME");
  defaults.homeFolder = home && *home ? home : defaults.startFolder;
  return defaults;
}

}  // namespace dw
