// The drive prompt (A to G) and the choice of the picture file through the directory browser.
#pragma once

#include "app/app_state.h"
#include "platform/machine.h"

namespace dw {

// Asks for a drive letter and makes that drive's current directory the current one; sets
// DriveReady, and on failure shows why for a moment.
void SelectDrive(Machine& machine, AppState& app);
// Lets the user pick a "*.RLE" file in CurrentDir; sets PictureFile and FileSelected.
void SelectPictureFile(Machine& machine, AppState& app);

}  // namespace dw
