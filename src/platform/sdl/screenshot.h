// The screenshot key: the screen as shown (text mode 640 x 400, graphics 640 x 480, as a
// 16-colour palette PNG) saved as depthweave-YYYYMMDD-HHMMSS.png in a folder, with -2, -3 ...
// added when that name is taken, so that no file is ever replaced.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "platform/video/video_memory.h"

namespace dw {

// The first free name for a screenshot taken at the local time `when`; taken(name) tells
// whether a name is in use.
std::string ScreenshotName(const std::tm& when,
                           const std::function<bool(const std::string&)>& taken);

// Saves the screen into folder. Returns the file's name, or an empty string with the reason in
// problem.
std::string SaveScreenshot(const std::string& folder, const VideoMemory& video,
                           std::string& problem);

}  // namespace dw
