// Menu item 3: the PostScript document of the chosen picture, written beside it.
#include "app/picture_actions.h"
#include "app/prompts.h"
#include "platform/dos/dos.h"
#include "platform/video/screen_kit.h"

namespace dw {

void RunPostScriptExport(Machine& machine, AppState& app) {
  // A drive that cannot tell its free space counts as having none; a folder removed since it
  // was chosen is named as missing, not as full.
  if (FreeSpace(machine.dos) < kExportSpaceNeeded) {
    ShowTextPrompt(machine, app,
                   CurrentFolderMissing(machine.dos) ? " Destination folder not found "
                                                     : " Not enough space on destination drive ");
    return;
  }
  PictureRequest request = CurrentPictureRequest(app);
  app.ChecksumOk =
      ValidatePictureFile(machine, request.path, app.picture->stereo.graphics, app.MessageText,
                          app.picture->decoder.buffer) == PictureVerdict::Valid;
  if (!app.ChecksumOk) {
    ShowTextPrompt(machine, app, app.MessageText);
    return;
  }
  RestoreScreen(machine.screenKit, machine.video, 1);
  PaintRectangle(machine.video, 9, 9, 70, 15, 219, 0, 1);
  DecodeResult result = DecodePicture(machine, *app.picture, request, app.input, app.LastKey);
  app.LastOutcome = result.outcome;
  if (result.outcome == DecodeOutcome::BadData) {
    ShowTextPrompt(machine, app, " Damaged picture data - nothing written ");
  } else {
    ShowTextPrompt(machine, app, " PostScipt Done ");
  }
}

}  // namespace dw
