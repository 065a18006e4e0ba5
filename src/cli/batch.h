// The machine a batch command runs the program's code on: headless, with no keys to read, host
// paths for files, and the application state as it is at start-up.
#pragma once

#include <memory>
#include <string>

#include "app/app_state.h"
#include "platform/headless/headless_front_end.h"
#include "platform/machine.h"

namespace dw {

struct Batch {
  HeadlessFrontEnd frontEnd;
  Machine machine;
  AppState app;
};

// A batch whose application state has the host file as its chosen picture, as the file choice
// would leave it, with the given menu choice and settings.
std::unique_ptr<Batch> StartPictureBatch(const std::string& hostPath, ViewMode choice,
                                         const AppSettings& settings);

}  // namespace dw
