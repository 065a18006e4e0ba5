// The two key prompts: a message with " Press any key to continue " on the text screen, and a
// message with " Press any key ... " in the status bar of the graphics screen.
#pragma once

#include <string>

#include "app/app_state.h"
#include "platform/machine.h"

namespace dw {

void ShowTextPrompt(Machine& machine, AppState& app, const std::string& message);
void ShowGraphicsPrompt(Machine& machine, AppState& app, const std::string& message);
// The graphics prompt's line in the status bar, without the beep and the wait.
void ShowGraphicsPromptLine(Machine& machine, AppState& app, const std::string& message);

}  // namespace dw
