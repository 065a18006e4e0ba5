// A picture shown on the graphics screen (the two stereogram views and the shape view), from
// entering graphics to the closing prompt and the return to text mode.
#pragma once

#include "app/app_state.h"
#include "platform/machine.h"

namespace dw {

// Runs the view of app.CurrentChoice for the chosen app.PictureFile in app.CurrentDir.
void RunScreenView(Machine& machine, AppState& app);

// The request that makes the current choice's picture from the chosen file.
PictureRequest CurrentPictureRequest(const AppState& app);

}  // namespace dw
