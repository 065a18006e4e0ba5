// Decoding a depth picture: pairs of depth and count (or one-code back-references to the last
// 128 pairs) are expanded into rows of 512 depth levels, each handed, the moment it is full,
// to the row builder of the view being made. Only one row, the pair history and one read
// block are ever held.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "postscript/postscript_writer.h"
#include "rle/picture_file.h"
#include "stereo/picture_types.h"
#include "stereo/row_builders.h"
#include "textui/input.h"

namespace dw {

// The last 128 pairs, depth at even and count at odd places; index is the next even slot.
struct HistoryRing {
  std::array<uint8_t, 256> bytes{};
  uint16_t index = 0;
};

struct DecoderState {
  FileBuffer buffer;
  HistoryRing ring;
  uint16_t RowFill = 0;
  uint16_t pairsInPicture = 0;  // pairs stored so far in this picture, up to 128
  uint64_t rowsDecoded = 0;
  uint64_t noticeShown = 0;  // video generation right after the export notice was last written
};

// Everything a picture's journey keeps, program-wide, for the whole run.
struct PictureWork {
  StereoState stereo;
  DecoderState decoder;
  PostScriptState print;
};

struct PictureRequest {
  ViewMode mode = kViewWhiteBlack;  // 1, 2, 3, 8, or kViewCountRows
  std::string path;                 // the picture file, as the program names it
  std::string pictureName;          // its name without folder, for the document's name
  std::string directory;            // the folder, ending in its separator
  AppSettings settings;
  PostScriptTarget postScript;               // empty path: beside the picture
  std::vector<DepthRow>* collect = nullptr;  // count-only view: keeps every output row here
};

enum class DecodeOutcome : uint8_t {
  Complete,  // the code stream was read to its end
  Escaped,   // the user pressed Escape during a screen view
  BadData,   // a back-reference outside the history: the rest is not decodable
};

struct DecodeResult {
  DecodeOutcome outcome = DecodeOutcome::Complete;
  PictureHeader header;
  uint64_t rowsDecoded = 0;  // output rows, counted without the 16-bit limit of RowsDone
};

// Decodes the (validated) picture and makes its view. During a screen view each waiting key is
// taken into lastKey; Escape ends the picture after the current pair. Input/output errors throw
// RuntimeError; an export that does not complete leaves no document behind.
DecodeResult DecodePicture(Machine& machine, PictureWork& work, const PictureRequest& request,
                           InputState& input, uint8_t& lastKey);

// Reads the next block into the buffer; false when the file is used up.
bool RefillFileBuffer(FileBuffer& buffer, InputFile& file);

// The next code value, refilling the buffer from the file; false when the file is used up.
inline bool NextCode(DecoderState& decoder, InputFile& file, uint8_t& code) {
  FileBuffer& buffer = decoder.buffer;
  for (;;) {
    if (buffer.position >= buffer.count && !RefillFileBuffer(buffer, file)) return false;
    const uint8_t b = buffer.bytes[buffer.position++];
    if (b > 32) {
      code = static_cast<uint8_t>(b - 33);
      return true;
    }
  }
}

// Puts a run into the depth row and emits every row that becomes full.
void ExpandRun(Machine& machine, PictureWork& work, const PictureRequest& request,
               const PictureHeader& header, uint8_t lastKey, uint8_t depth, uint8_t count);

// All output rows of a picture file (512 samples each, after both factors), for tests and
// tools; the file must pass validation. Throws RuntimeError on I/O errors.
std::vector<DepthRow> DecodeDepthRows(const std::string& hostPath, bool invert = false);

}  // namespace dw
