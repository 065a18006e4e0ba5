// A picture's journey on the machine: the code stream is decoded row by row (see
// rle/picture_reader.h) and every finished row is handed to the row builder of the view being
// made, drawn on the graphics screen or made into the print, with the program's notices,
// progress and Escape check along the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/print_export.h"
#include "platform/machine.h"
#include "postscript/postscript_writer.h"
#include "rle/picture_reader.h"
#include "stereo/picture_types.h"
#include "stereo/row_builders.h"
#include "textui/input.h"

namespace dw {

// Everything a picture's journey keeps, program-wide, for the whole run.
struct PictureWork {
  StereoState stereo;
  DecoderState decoder;
  PrintState print;
  PostScriptDocument document;
  uint64_t noticeShown = 0;  // video generation right after the export notice was last written
};

struct PictureRequest {
  ViewMode mode = kViewWhiteBlack;  // 1, 2, 3, 8, or kViewCountRows
  std::string path;                 // the picture file, as the program names it
  std::string pictureName;          // its name without folder, for the document's name
  std::string directory;            // the folder, ending in its separator
  AppSettings settings;
  PostScriptTarget postScript;               // empty path: beside the picture
  PrintSink* printSink = nullptr;            // the print's rows go here rather than to a document
  std::vector<DepthRow>* collect = nullptr;  // count-only view: keeps every output row here
};

// Decodes the (validated) picture and makes its view. During a screen view each waiting key is
// taken into lastKey; Escape ends the picture after the current pair. Input/output errors throw
// RuntimeError; an export that does not complete leaves no document behind.
DecodeResult DecodePicture(Machine& machine, PictureWork& work, const PictureRequest& request,
                           InputState& input, uint8_t& lastKey);

}  // namespace dw
