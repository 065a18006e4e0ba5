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

std::unique_ptr<Batch> StartBatch();
// Makes the host file the chosen picture, as the file choice would.
void ChoosePicture(AppState& app, const std::string& hostPath);

}  // namespace dw
