// Menu item 3: the PostScript document of the chosen picture, written beside it.
#include "app/picture_actions.h"
#include "app/prompts.h"
#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/video/screen_kit.h"
#include "postscript/postscript_writer.h"

namespace dw {
namespace {

// The document's name on drive C: in its current folder, when C: is another drive that would
// take it; empty otherwise.
std::string PlaceOnDriveC(const DosState& dos, const std::string& beside) {
  std::string folder;
  if (beside.rfind("C:", 0) == 0 || !CurrentDirectory(dos, 3, folder)) return {};
  if (folder.back() != '\\') folder += '\\';
  const std::string path = folder + beside.substr(beside.rfind('\\') + 1);
  return TextFileRefusal(dos, path).empty() ? path : std::string();
}

// Where the document goes: beside the picture when that folder takes it; otherwise, after the
// reason is shown, on drive C: when the user agrees to it. False when nothing is to be written.
bool ChooseDocumentPlace(Machine& machine, AppState& app, PictureRequest& request) {
  const std::string beside = PostScriptName(request.directory, BaseName(request.pictureName));
  const std::string refusal = TextFileRefusal(machine.dos, beside);
  if (refusal.empty()) return true;
  const std::string name = beside.substr(beside.rfind('\\') + 1);
  std::string problem = " " + name + " cannot be written here: " + refusal + " ";
  if (problem.size() > 78)
    problem = " The PostScript file cannot be written here: " + refusal + " ";
  const std::string elsewhere = PlaceOnDriveC(machine.dos, beside);
  if (elsewhere.empty()) {
    ShowTextPrompt(machine, app, problem);
    return false;
  }
  std::string question = " Write " + elsewhere + " instead? Y/N ";
  if (question.size() > 78) question = " Write it on drive C: instead? Y/N ";
  if (!AskYesNo(machine, app, problem, question)) return false;
  if (FreeSpace(machine.dos, elsewhere) < kExportSpaceNeeded) {
    ShowTextPrompt(machine, app, " Not enough space on destination drive ");
    return false;
  }
  request.postScript.path = elsewhere;
  return true;
}

}  // namespace

void RunPostScriptExport(Machine& machine, AppState& app) {
  // A drive that cannot tell its free space counts as having none; a folder removed since it
  // was chosen is named as missing, not as full. A folder that takes no document says why
  // first, so that a read-only drive reporting no free space is not called full.
  if (CurrentFolderMissing(machine.dos)) {
    ShowTextPrompt(machine, app, " Destination folder not found ");
    return;
  }
  PictureRequest request = CurrentPictureRequest(app);
  if (!ChooseDocumentPlace(machine, app, request)) return;
  if (request.postScript.path.empty() && FreeSpace(machine.dos) < kExportSpaceNeeded) {
    ShowTextPrompt(machine, app, " Not enough space on destination drive ");
    return;
  }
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
