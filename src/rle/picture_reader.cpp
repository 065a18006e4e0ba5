// The machine-free side of reading a picture: refilling the read buffer, and decoding a whole
// file into rows for whoever wants the depth itself.
#include "rle/picture_reader.h"

#include <memory>

namespace dw {

// False both at end of file and when a read brings no bytes. Position goes back to 0 so that
// NextCode takes the new block from its start.
bool RefillFileBuffer(FileBuffer& buffer, InputFile& file) {
  if (AtEndOfFile(file)) return false;
  buffer.count = ReadBlock(file, buffer.bytes.data(), buffer.bytes.size());
  buffer.position = 0;
  return buffer.count > 0;
}

namespace {

// Hooks for ReadPictureCodes. Nothing happens before a run, decoding never stops early, and each
// full row goes to onRow. It holds references, so onRow and row must outlive it.
struct RowHandOver {
  const std::function<void(const DepthRow&)>& onRow;
  const DepthRow& row;
  int repeat;
  void BeforeRun() {}
  // With VerticalFactor 3, each full 512-sample row reaches onRow three times, which matches
  // rowsDecoded growing by 3.
  void RowFull() {
    for (int i = 0; i < repeat; ++i) onRow(row);
  }
  bool KeepGoing() { return true; }
};

}  // namespace

DecodeResult DecodePictureRows(const DosState& dos, const std::string& path, bool invert,
                               const std::function<void(const DepthRow&)>& onRow,
                               DecoderState& decoder, DepthRow& row) {
  DecodeResult result;
  InputFile file = OpenInputFile(dos, path);
  result.header = ReadPictureHeader(file);
  if (!result.header.complete || !FactorsUsable(result.header)) {
    result.outcome = DecodeOutcome::BadData;
    return result;
  }
  RowHandOver hooks{onRow, row, result.header.VerticalFactor};
  result.outcome = ReadPictureCodes(decoder, file, result.header, invert, row, hooks);
  result.rowsDecoded = decoder.rowsDecoded;
  return result;
}

DecodeResult DecodePictureRows(const DosState& dos, const std::string& path, bool invert,
                               const std::function<void(const DepthRow&)>& onRow) {
  // The decoder state carries a 16,384-byte read block, so it is put on the heap.
  auto decoder = std::make_unique<DecoderState>();
  DepthRow row{};
  return DecodePictureRows(dos, path, invert, onRow, *decoder, row);
}

std::vector<DepthRow> DecodeDepthRows(const std::string& hostPath, bool invert) {
  std::vector<DepthRow> rows;
  // The outcome is dropped. A BadData file gives the rows finished before the bad back-reference,
  // or no rows when its header is refused.
  DecodePictureRows(HostFileAccess(), hostPath, invert,
                    [&rows](const DepthRow& row) { rows.push_back(row); });
  return rows;
}

}  // namespace dw
