// The two key prompts: a message with " Press any key to continue " on the text screen, and a
// message with " Press any key ... " in the status bar of the graphics screen.
#pragma once

#include <string>

#include "app/app_state.h"
#include "platform/machine.h"

namespace dw {

void ShowTextPrompt(Machine& machine, AppState& app, const std::string& message);
// A message and a question on the text screen, answered with Y, Enter or the left button (yes)
// or N, Escape or the right button (no).
bool AskYesNo(Machine& machine, AppState& app, const std::string& message,
              const std::string& question);
void ShowGraphicsPrompt(Machine& machine, AppState& app, const std::string& message);
// The graphics prompt's line in the status bar, without the beep and the wait.
void ShowGraphicsPromptLine(Machine& machine, AppState& app, const std::string& message);

}  // namespace dw
