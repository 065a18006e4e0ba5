// Setting up the headless machine for a batch command.
#include "cli/batch.h"

#include "cli/arguments.h"

namespace dw {

std::unique_ptr<Batch> StartPictureBatch(const std::string& hostPath, ViewMode choice,
                                         const AppSettings& settings) {
  auto batch = std::make_unique<Batch>();
  // Files go through host access. CurrentDir and PictureFile are split from the host path, and
  // FileSelected is set, so the picture actions run without a file choice.
  batch->machine.dos = HostFileAccess();
  AttachFrontEnd(batch->machine, batch->frontEnd);
  AppState& app = batch->app;
  InitInput(batch->machine, app.input);
  app.settings = settings;
  app.CurrentChoice = choice;
  app.CurrentDir = FolderPart(hostPath);
  app.PictureFile = NamePart(hostPath);
  app.FileSelected = true;
  return batch;
}

}  // namespace dw
