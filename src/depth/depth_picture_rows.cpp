// A picture is read twice: once for its check, once for its rows. Rows beyond maxRows are
// counted but not kept, so that a small file that expands into an enormous picture is refused
// without memory being taken for it.
#include "depth/depth_picture_rows.h"

#include <strings.h>

#include <memory>

#include "rle/picture_file.h"
#include "rle/picture_reader.h"

namespace dw {

bool IsDepthPictureName(const std::string& path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".rle") == 0;
}

std::vector<DepthRow> ReadDepthPictureRows(const std::string& path, uint64_t maxRows) {
  const DosState host = HostFileAccess();
  auto buffer = std::make_unique<FileBuffer>();
  const PictureVerdict verdict = CheckPicture(host, path, *buffer);
  if (verdict != PictureVerdict::Valid) throw DepthMapError(path + ": " + VerdictProblem(verdict));
  std::vector<DepthRow> rows;
  const DecodeResult decoded = DecodePictureRows(host, path, false, [&](const DepthRow& row) {
    if (rows.size() < maxRows) rows.push_back(row);
  });
  if (decoded.outcome == DecodeOutcome::BadData) {
    throw DepthMapError(path + ": damaged picture data (a back-reference to no earlier pair)");
  }
  if (decoded.rowsDecoded == 0) throw DepthMapError(path + ": the picture has no rows");
  if (decoded.rowsDecoded > maxRows) {
    throw DepthMapError(path + ": the picture has " + std::to_string(decoded.rowsDecoded) +
                        " rows; at most " + std::to_string(maxRows) + " are taken");
  }
  return rows;
}

void ReadDepthPicture(const std::string& path, GreyImageSink& sink, uint64_t maxRows) {
  const std::vector<DepthRow> rows = ReadDepthPictureRows(path, maxRows);
  sink.Begin(kRowSamples, static_cast<uint32_t>(rows.size()), 63);
  std::vector<double> grey(kRowSamples);
  for (const DepthRow& row : rows) {
    std::copy(row.begin(), row.end(), grey.begin());
    sink.Row(grey.data());
  }
}

}  // namespace dw
