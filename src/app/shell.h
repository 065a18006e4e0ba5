// The program itself: start-up, the title screen, the first drive choice, the main menu loop
// and the shutdown; and the menu's own steps (labels, one pass, exit question, drive change).
#pragma once

#include "app/app_state.h"
#include "platform/machine.h"

namespace dw {

// Runs the whole program on the machine; returns the exit code (0 after "Exit to Dos").
int RunProgram(Machine& machine, AppState& app);

void ShowTitleScreen(Machine& machine, AppState& app);
void BuildMenuLabels(AppState& app);
void DoMenu(Machine& machine, AppState& app);
void ConfirmExit(Machine& machine, AppState& app);
void ChangeDrive(Machine& machine, AppState& app);

}  // namespace dw
