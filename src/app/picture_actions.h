// The picture actions of the menu: a picture shown on the graphics screen (the two stereogram
// views and the shape view) from entering graphics to the closing prompt, and the PostScript
// export beside the picture.
#pragma once

#include <string>

#include "app/app_state.h"
#include "picture/validation.h"
#include "platform/machine.h"

namespace dw {

// Runs the view of app.CurrentChoice for the chosen app.PictureFile in app.CurrentDir, from
// entering graphics to the closing prompt and back to text mode.
void RunScreenView(Machine& machine, AppState& app);
// The view up to its closing prompt: graphics entered, the file validated and decoded, the
// closing prompt's message in closingMessage. False when there is no graphics screen to draw on.
bool DrawScreenView(Machine& machine, AppState& app, std::string& closingMessage);

// The free space an export asks for before it writes anything.
inline constexpr int32_t kExportSpaceNeeded = 334000;

// Writes the PostScript document of app.PictureFile beside it, with its progress on the text
// screen and " PostScipt Done " at the end.
void RunPostScriptExport(Machine& machine, AppState& app);

// The request that makes the current choice's picture from the chosen file.
PictureRequest CurrentPictureRequest(const AppState& app);

}  // namespace dw
