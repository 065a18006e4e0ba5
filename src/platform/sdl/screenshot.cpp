// Naming and writing screenshots.
#include "platform/sdl/screenshot.h"

#include <filesystem>
#include <system_error>

#include "platform/dos/runtime_error.h"
#include "platform/video/png_write.h"

namespace dw {

std::string ScreenshotName(const std::tm& when,
                           const std::function<bool(const std::string&)>& taken) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  const std::string stem = std::string("depthweave-") + stamp;
  std::string name = stem + ".png";
  for (int n = 2; taken(name); ++n) name = stem + "-" + std::to_string(n) + ".png";
  return name;
}

std::string SaveScreenshot(const std::string& folder, const VideoMemory& video,
                           std::string& problem) {
  namespace fs = std::filesystem;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = ScreenshotName(local, [&](const std::string& candidate) {
    std::error_code ec;
    // A dangling link counts as taken too: its name is not free. A folder that cannot be
    // looked into is left to the write, which then fails and says why.
    const fs::file_type type = fs::symlink_status(fs::path(folder) / candidate, ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
  });
  try {
    WriteShownScreenPng((fs::path(folder) / name).string(), video);
  } catch (const RuntimeError& e) {
    problem = e.what();
    return "";
  }
  return name;
}

}  // namespace dw
