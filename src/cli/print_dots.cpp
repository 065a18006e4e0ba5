// Reading the print back out of its PostScript document.
#include "cli/print_dots.h"

#include "app/picture_actions.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> DotsOfDocument(const std::string& document) {
  std::vector<uint8_t> dots;
  dots.reserve(static_cast<size_t>(kPrintWidth) * kPrintHeight);
  size_t start = document.find("1280 1033 2 bitdump\r\n");
  if (start == std::string::npos) return dots;
  start += 21;
  for (int row = 0; row < kPrintHeight; ++row) {
    for (int i = 0; i < kPrintWidth / 4; ++i) {
      int v = start + i < document.size() ? HexValue(document[start + i]) : -1;
      if (v < 0) return {};
      for (int bit = 3; bit >= 0; --bit) dots.push_back(static_cast<uint8_t>((v >> bit) & 1));
    }
    start += kPrintWidth / 4 + 2;
  }
  return dots;
}

bool PrintDotsOfPicture(Batch& batch, std::vector<uint8_t>& dots, std::string& title) {
  AppState& app = batch.app;
  std::string document;
  PictureRequest request = CurrentPictureRequest(app);
  request.postScript.memory = &document;
  const DecodeResult result =
      DecodePicture(batch.machine, *app.picture, request, app.input, app.LastKey);
  if (result.outcome == DecodeOutcome::BadData) return false;
  dots = DotsOfDocument(document);
  if (dots.size() != static_cast<size_t>(kPrintWidth) * kPrintHeight) {
    throw RuntimeError(kErrorDiskWrite, "the print document came out malformed");
  }
  title = result.header.PictureTitle;
  return true;
}

}  // namespace dw
