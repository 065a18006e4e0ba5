// Gathering the print's rows into one image.
#include "cli/print_dots.h"

#include "app/picture_actions.h"

namespace dw {

void PrintDots::PrintRow(PrintRowKind, const uint8_t* row) {
  // Each row adds kPrintWidth bytes, one per dot; the kind is ignored, so every row lands in the
  // image.
  dots.insert(dots.end(), row, row + kPrintWidth);
}

bool PrintDotsOfPicture(Batch& batch, std::vector<uint8_t>& dots, std::string& title) {
  AppState& app = batch.app;
  PrintDots print;
  // Reserving the whole print means the appends never reallocate.
  print.dots.reserve(static_cast<size_t>(kPrintWidth) * kPrintHeight);
  PictureRequest request = CurrentPictureRequest(app);
  request.printSink = &print;
  const DecodeResult result =
      DecodePicture(batch.machine, *app.picture, request, app.input, app.LastKey);
  // Only BadData refuses; any other outcome returns the dots gathered.
  if (result.outcome == DecodeOutcome::BadData) return false;
  dots = std::move(print.dots);
  title = result.header.PictureTitle;
  return true;
}

}  // namespace dw
