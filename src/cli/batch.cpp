// Setting up the headless machine for a batch command.
#include "cli/batch.h"

#include "cli/arguments.h"

namespace dw {

std::unique_ptr<Batch> StartBatch() {
  auto batch = std::make_unique<Batch>();
  batch->machine.dos.hostPaths = true;
  AttachFrontEnd(batch->machine, batch->frontEnd);
  InitInput(batch->machine, batch->app.input);
  return batch;
}

void ChoosePicture(AppState& app, const std::string& hostPath) {
  app.CurrentDir = FolderPart(hostPath);
  app.PictureFile = NamePart(hostPath);
  app.FileSelected = true;
}

}  // namespace dw
