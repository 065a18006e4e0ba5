// Drive prompt and file choice.
#include "app/drive_and_file.h"

#include "app/prompts.h"
#include "platform/dos/dos.h"
#include "platform/video/screen_kit.h"
#include "textui/browser.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

bool EndsInRle(const std::string& name) {
  return name.size() >= 3 && name.compare(name.size() - 3, 3, "RLE") == 0;
}

}  // namespace

// Waits for a key from A to G and ignores all others. It then makes that drive's current directory
// the current one, or the drive's root (for example "C:\") when that directory can't be read. On
// failure it beeps, says so, changes back to the directory given for drive number 0, clears
// DriveReady and pauses.
void SelectDrive(Machine& machine, AppState& app) {
  app.FileMask = "*.RLE";
  app.browser.Columns = 4;
  app.browser.Rows = 10;
  app.browser.EscapeAllowed = true;
  RestoreScreen(machine.screenKit, machine.video, 1);
  WriteCentred(machine.video, 5, 15, 1, " Select drive A - G ");
  WriteCentred(machine.video, 6, 15, 1, "     for .RLE files      ");
  do {
    app.LastKey = UpperCaseKey(NextInputKey(machine, app.input));
  } while (app.LastKey < 'A' || app.LastKey > 'G');
  const char letter = static_cast<char>(app.LastKey);
  app.MessageText = std::string(" ") + letter + " :  selected ";
  RestoreScreen(machine.screenKit, machine.video, 1);
  WriteCentred(machine.video, 7, 15, 1, app.MessageText);
  // Drive numbers count from 1, so 'A' is 1 and 'G' is 7.
  if (!CurrentDirectory(machine.dos, letter - 'A' + 1, app.CurrentDir)) {
    app.CurrentDir = std::string(1, letter) + ":\\";
  }
  if (ChangeDirectory(machine.dos, app.CurrentDir) == kDosOk) {
    app.DriveReady = true;
    return;
  }
  RestoreScreen(machine.screenKit, machine.video, 1);
  AlertBeep(machine);
  WriteCentred(machine.video, 7, 15, 1, std::string(" No response from Drive ") + letter + " ");
  WriteCentred(machine.video, 8, 15, 1, " Please Redo ");
  std::string current;
  if (CurrentDirectory(machine.dos, 0, current)) ChangeDirectory(machine.dos, current);
  app.DriveReady = false;
  Delay(machine, 1500);
}

// The trailing backslash matters because CurrentPictureRequest forms the path as CurrentDir +
// PictureFile.
void SelectPictureFile(Machine& machine, AppState& app) {
  if (app.CurrentDir.empty() || app.CurrentDir.back() != '\\') app.CurrentDir += '\\';
  app.PictureFile.clear();
  DirectorySearch search;
  // The browser opens only when at least one "*.RLE" file exists; otherwise PictureFile stays
  // empty.
  if (FindFirst(machine.dos, "*.RLE", kAttrArchive, search) == kDosOk) {
    app.PictureFile = PickFile(machine, app.input, app.browser, app.CurrentDir, app.FileMask);
  }
  // A lone Escape character or an empty name counts as no choice. The "RLE" test is
  // case-sensitive, so "pic.rle" is also refused.
  if (app.PictureFile == "\x1B" || !EndsInRle(app.PictureFile)) {
    app.FileSelected = false;
    ShowTextPrompt(machine, app, " No files available OR selected ");
  } else {
    app.FileSelected = true;
  }
}

}  // namespace dw
