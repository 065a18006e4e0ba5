// The screen views: graphics entry, validation and decoding with status-bar messages, the
// closing prompt, and the way back to text mode.
#include "app/picture_actions.h"

#include "app/prompts.h"
#include "platform/program_string.h"
#include "stereo/graphics_screen.h"

namespace dw {

PictureRequest CurrentPictureRequest(const AppState& app) {
  PictureRequest request;
  request.mode = app.CurrentChoice;
  request.directory = app.CurrentDir;
  request.pictureName = app.PictureFile;
  // This path is valid only because SelectPictureFile leaves CurrentDir ending in a backslash.
  request.path = app.CurrentDir + app.PictureFile;
  request.settings = app.settings;
  return request;
}

// Returns false only when no graphics mode could be entered. A file that fails validation still
// returns true, with the validator's message as the closing message. A decode that ends in BadData
// gives the damaged message, and any other outcome gives " ".
bool DrawScreenView(Machine& machine, AppState& app, std::string& closingMessage) {
  GraphicsState& graphics = app.picture->stereo.graphics;
  app.MessageText = "Viewer : " + app.PictureFile;
  CutToStringLength(app.MessageText);
  // The first view opens graphics; later views re-enter the mode already chosen.
  if (graphics.GraphicsPending) {
    OpenGraphics(machine, graphics, app.MessageText);
  } else {
    ReenterGraphics(machine, graphics, app.MessageText);
  }
  if (graphics.GraphicsMode == NoGraphics) return false;
  PictureRequest request = CurrentPictureRequest(app);
  app.ChecksumOk = ValidatePictureFile(machine, request.path, graphics, app.MessageText,
                                       app.picture->decoder.buffer) == PictureVerdict::Valid;
  if (!app.ChecksumOk) {
    closingMessage = app.MessageText;
    return true;
  }
  // The decode reads keys through app.input and leaves the last one in app.LastKey.
  DecodeResult result = DecodePicture(machine, *app.picture, request, app.input, app.LastKey);
  app.LastOutcome = result.outcome;
  if (result.outcome == DecodeOutcome::BadData) {
    app.MessageText = "Picture data damaged - ";
    closingMessage = app.MessageText;
  } else {
    closingMessage = " ";
  }
  return true;
}

void RunScreenView(Machine& machine, AppState& app) {
  std::string closingMessage;
  // Without graphics the prompt is shown on the text screen and LeaveGraphics is skipped.
  // Otherwise the closing prompt is shown on the picture before text mode returns.
  if (!DrawScreenView(machine, app, closingMessage)) {
    ShowTextPrompt(machine, app, "Graphics Hardware not supported");
    return;
  }
  ShowGraphicsPrompt(machine, app, closingMessage);
  LeaveGraphics(machine, app.picture->stereo.graphics);
}

}  // namespace dw
