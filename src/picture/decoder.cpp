// Decoding a picture on the machine: the hand-over of every finished row to the builder of the
// view being made, and the export's document around it.
#include "picture/decoder.h"

#include "platform/dos/runtime_error.h"
#include "platform/host/same_file.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

// Kept out of line: it runs once a row, and inlined it would weigh on every run.
[[gnu::noinline]] void EmitRow(Machine& machine, PictureWork& work, const PictureRequest& request,
                               uint8_t lastKey) {
  StereoState& stereo = work.stereo;
  switch (request.mode) {
    case kViewTwoColour:
      DrawTwoColourRow(stereo, request.settings, lastKey, machine.video);
      break;
    case kViewWhiteBlack:
      DrawRandomDotRow(stereo, request.settings, lastKey, machine.video);
      break;
    case kViewPostScript:
      WritePrintRow(machine, work.print, stereo, request.settings, lastKey);
      WritePrintRow(machine, work.print, stereo, request.settings, lastKey);
      break;
    case kViewShape:
      DrawShapeRow(stereo, machine.video);
      break;
    default:
      if (request.collect) request.collect->push_back(stereo.rows.depth);
      break;
  }
  ++stereo.rows.RowsDone;
}

// What the program does at each step of the code stream.
struct DrawingHooks {
  Machine& machine;
  PictureWork& work;
  const PictureRequest& request;
  const PictureHeader& header;
  InputState& input;
  uint8_t& lastKey;

  void BeforeRun() {
    // The notice is written before every run; rewriting it while nothing else has touched the
    // screen since would change nothing, so it is skipped then.
    if (request.mode != kViewPostScript || machine.video.generation == work.noticeShown) return;
    WriteCentred(machine.video, 12, 2, 0, "  Creating PostScript File please wait ... ");
    work.noticeShown = machine.video.generation;
  }
  void RowFull() {
    for (int i = 0; i < header.VerticalFactor; ++i) EmitRow(machine, work, request, lastKey);
    // Lets a window show the rows drawn so far and hear a quit request.
    YieldToHost(machine);
  }
  bool KeepGoing() {
    if (request.mode == kViewPostScript || request.mode == kViewCountRows) return true;
    if (!KeyWaiting(machine)) return true;
    lastKey = 0;
    do {
      lastKey = NextInputKey(machine, input);
    } while (lastKey == 0);
    return lastKey != KeyEscape;
  }
};

// Opens the print: into the request's sink, or into the PostScript document, beside the picture
// unless the request names it, and never over the picture itself.
void BeginExport(Machine& machine, PictureWork& work, const PictureRequest& request,
                 const std::string& title) {
  work.stereo.rows.StereoPeriod = 256;
  if (request.printSink) {
    BeginPrint(work.print, *request.printSink);
    return;
  }
  std::string path = request.postScript.path;
  if (path.empty()) path = PostScriptName(request.directory, BaseName(request.pictureName));
  if (SameHostFile(HostPath(machine.dos, request.path), HostPath(machine.dos, path))) {
    throw RuntimeError(kErrorAccessDenied, path + ": output would replace the input");
  }
  BeginPostScript(machine.dos, work.document, path, title);
  BeginPrint(work.print, work.document);
}

void EndExport(PictureWork& work, const PictureRequest& request, DecodeOutcome outcome) {
  if (outcome == DecodeOutcome::Complete) {
    EndPrint(work.print);
    if (!request.printSink) EndPostScript(work.document);
  } else if (!request.printSink) {
    AbandonPostScript(work.document);
  }
}

// An export cut short by anything passing through DecodePicture (a quit from the host, a failed
// read) leaves no document behind; its normal ends finish or abandon the document themselves.
struct AbandonOnUnwind {
  PostScriptDocument* document;
  ~AbandonOnUnwind() {
    if (document) AbandonPostScript(*document);
  }
};

}  // namespace

DecodeResult DecodePicture(Machine& machine, PictureWork& work, const PictureRequest& request,
                           InputState& input, uint8_t& lastKey) {
  DecodeResult result;
  RowState& rows = work.stereo.rows;
  rows.ScreenRowY = 14;
  rows.RowsDone = 0;
  rows.StereoPeriod = 128;
  work.print.PrintRowsWritten = 0;
  work.noticeShown = ~uint64_t{0};

  InputFile file = OpenInputFile(machine.dos, request.path);
  PictureHeader& header = result.header;
  ReadPictureTitle(file, header);
  const bool exporting = request.mode == kViewPostScript;
  if (exporting) BeginExport(machine, work, request, header.PictureTitle);
  AbandonOnUnwind abandonOnUnwind{exporting && !request.printSink ? &work.document : nullptr};
  if (!header.PictureTitle.empty()) ReadPictureFactors(file, header);
  if (!header.complete || !FactorsUsable(header)) {
    // Validation refuses such files; a file changed since then is not decoded either.
    result.outcome = DecodeOutcome::BadData;
  } else {
    if (work.stereo.graphics.GraphicsShown) {
      DrawStatusBar(machine, work.stereo.graphics, "Processing RLE - Escape to skip ");
    }
    DrawingHooks hooks{machine, work, request, header, input, lastKey};
    result.outcome = ReadPictureCodes(work.decoder, file, header, request.settings.InvertDepth,
                                      rows.depth, hooks);
    result.rowsDecoded = work.decoder.rowsDecoded;
  }
  CloseInputFile(file);
  if (request.mode == kViewTwoColour || request.mode == kViewWhiteBlack) {
    DrawViewingMarks(machine, work.stereo.graphics);
  }
  if (exporting) {
    abandonOnUnwind.document = nullptr;
    EndExport(work, request, result.outcome);
  }
  return result;
}

}  // namespace dw
