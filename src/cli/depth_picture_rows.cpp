// The picture is validated and its rows counted before any row is kept, so that a small file
// that expands into an enormous picture is refused before memory is taken for it.
#include "cli/depth_picture_rows.h"

#include <strings.h>

#include <sstream>

#include "cli/batch.h"
#include "cli/depth_map.h"
#include "cli/picture_options.h"
#include "rle/decoder.h"

namespace dw {

bool IsDepthPictureName(const std::string& path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".rle") == 0;
}

std::vector<DepthRow> ReadDepthPictureRows(const std::string& path, uint64_t maxRows) {
  auto batch = StartPictureBatch(path, kViewCountRows, AppSettings{});
  std::ostringstream refusal;
  if (!PictureIsDrawable(*batch, path, refusal, "make")) {
    std::string line = refusal.str();
    const std::string prefix = "depthweave make: ";
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    while (!line.empty() && line.back() == '\n') line.pop_back();
    throw DepthMapError(line);
  }
  PictureRequest request;
  request.mode = kViewCountRows;
  request.path = path;
  uint8_t lastKey = 0;
  const DecodeResult counted =
      DecodePicture(batch->machine, *batch->app.picture, request, batch->app.input, lastKey);
  if (counted.outcome == DecodeOutcome::BadData) {
    throw DepthMapError(path + ": damaged picture data (a back-reference to no earlier pair)");
  }
  if (counted.rowsDecoded == 0) throw DepthMapError(path + ": the picture has no rows");
  if (counted.rowsDecoded > maxRows) {
    throw DepthMapError(path + ": the picture has " + std::to_string(counted.rowsDecoded) +
                        " rows; at most " + std::to_string(maxRows) + " are taken");
  }
  return DecodeDepthRows(path);
}

}  // namespace dw
