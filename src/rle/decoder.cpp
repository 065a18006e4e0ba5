// Decoding of the code stream into depth rows, and the hand-over of every finished row to the
// builder of the view being made.
#include "rle/decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/dos/runtime_error.h"
#include "platform/host/same_file.h"
#include "textui/input.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

// Kept out of line: it runs once a row, and inlined it would weigh on every run.
[[gnu::noinline]] void EmitRow(Machine& machine, PictureWork& work, const PictureRequest& request,
                               uint8_t lastKey) {
  ++work.decoder.rowsDecoded;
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

// Runs are mostly short: eight samples a store rather than a library call each.
inline void FillSamples(uint8_t* out, uint8_t sample, size_t count) {
  const uint64_t pattern = sample * 0x0101010101010101ull;
  for (; count >= 8; count -= 8, out += 8) std::memcpy(out, &pattern, 8);
  for (; count > 0; --count) *out++ = sample;
}

size_t BytesLeft(const DecoderState& decoder, const InputFile& file) {
  return (decoder.buffer.count - decoder.buffer.position) + BytesUnread(file);
}

}  // namespace

bool RefillFileBuffer(FileBuffer& buffer, InputFile& file) {
  if (AtEndOfFile(file)) return false;
  buffer.count = ReadBlock(file, buffer.bytes.data(), buffer.bytes.size());
  buffer.position = 0;
  return buffer.count > 0;
}

void ExpandRun(Machine& machine, PictureWork& work, const PictureRequest& request,
               const PictureHeader& header, uint8_t lastKey, uint8_t depth, uint8_t count) {
  if (request.mode == kViewPostScript && machine.video.generation != work.decoder.noticeShown) {
    // The notice is written before every run; rewriting it while nothing else has touched the
    // screen since would change nothing, so it is skipped then.
    WriteCentred(machine.video, 12, 2, 0, "  Creating PostScript File please wait ... ");
    work.decoder.noticeShown = machine.video.generation;
  }
  const uint8_t sample = request.settings.InvertDepth ? static_cast<uint8_t>(63 - depth) : depth;
  DecoderState& decoder = work.decoder;
  DepthRow& row = work.stereo.rows.depth;
  // The run covers (count + 1) x factor samples. The factor divides 512, so filling up to each
  // row end in one go puts every sample where sample-by-sample filling would.
  size_t left = static_cast<size_t>(count + 1) * header.HorizontalFactor;
  while (left > 0) {
    size_t take = std::min<size_t>(left, kRowSamples - decoder.RowFill);
    FillSamples(row.data() + decoder.RowFill, sample, take);
    decoder.RowFill = static_cast<uint16_t>(decoder.RowFill + take);
    left -= take;
    if (decoder.RowFill == kRowSamples) {
      for (int i = 0; i < header.VerticalFactor; ++i) EmitRow(machine, work, request, lastKey);
      decoder.RowFill = 0;
      // Lets a window show the rows drawn so far and hear a quit request.
      YieldToHost(machine);
    }
  }
}

DecodeResult DecodePicture(Machine& machine, PictureWork& work, const PictureRequest& request,
                           InputState& input, uint8_t& lastKey) {
  DecodeResult result;
  RowState& rows = work.stereo.rows;
  DecoderState& decoder = work.decoder;
  const GraphicsState& graphics = work.stereo.graphics;
  rows.ScreenRowY = 14;
  work.print.PrintRowsWritten = 0;
  rows.RowsDone = 0;
  decoder.RowFill = 0;
  decoder.rowsDecoded = 0;
  decoder.noticeShown = ~uint64_t{0};
  rows.StereoPeriod = 128;

  InputFile file = OpenInputFile(machine.dos, request.path);
  PictureHeader& header = result.header;
  ReadPictureTitle(file, header);
  const bool exporting = request.mode == kViewPostScript;
  if (exporting) {
    rows.StereoPeriod = 256;
    PostScriptTarget target = request.postScript;
    if (target.path.empty() && !target.memory) {
      target.path = PostScriptName(request.directory, BaseName(request.pictureName));
    }
    if (!target.memory &&
        SameHostFile(HostPath(machine.dos, request.path), HostPath(machine.dos, target.path))) {
      throw RuntimeError(kErrorAccessDenied, target.path + ": output would replace the input");
    }
    BeginPostScript(machine, work.print, target, header.PictureTitle);
  }
  // An export cut short by anything passing through here (a quit from the host, a failed read)
  // leaves no document behind; the normal ends below finish or abandon it themselves.
  struct AbandonOnUnwind {
    PostScriptState* print;
    ~AbandonOnUnwind() {
      if (print) AbandonPostScript(*print);
    }
  } abandonOnUnwind{exporting ? &work.print : nullptr};
  if (!header.PictureTitle.empty()) ReadPictureFactors(file, header);
  if (!header.complete || !FactorsUsable(header)) {
    // Validation refuses such files; a file changed since then is not decoded either.
    result.outcome = DecodeOutcome::BadData;
  } else {
    decoder.buffer.count = 0;
    decoder.buffer.position = 0;
    decoder.ring.index = 0;
    decoder.pairsInPicture = 0;
    if (graphics.GraphicsShown) {
      DrawStatusBar(machine, graphics, "Processing RLE - Escape to skip ");
    }
    const bool readsKeys = request.mode != kViewPostScript && request.mode != kViewCountRows;
    HistoryRing& ring = decoder.ring;
    for (;;) {
      uint8_t d, n;
      if (!NextCode(decoder, file, d)) break;
      if (d < 64) {
        // A file that ends inside a pair drops the pair.
        if (!NextCode(decoder, file, n)) break;
        ring.bytes[ring.index] = d;
        ring.bytes[ring.index + 1] = n;
      } else {
        unsigned distance = d - 63u;
        // Only pairs of this picture, and at most the 128 the ring holds, can be repeated.
        if (distance > decoder.pairsInPicture) {
          result.outcome = DecodeOutcome::BadData;
          break;
        }
        unsigned source = (ring.index + 256u - 2u * distance) % 256u;
        d = ring.bytes[source];
        n = ring.bytes[source + 1];
        ring.bytes[ring.index] = d;
        ring.bytes[ring.index + 1] = n;
      }
      ring.index = static_cast<uint16_t>((ring.index + 2) % 256);
      if (decoder.pairsInPicture < 128) ++decoder.pairsInPicture;
      ExpandRun(machine, work, request, header, lastKey, d, n);
      if (readsKeys && KeyWaiting(machine)) {
        lastKey = 0;
        do {
          lastKey = NextInputKey(machine, input);
        } while (lastKey == 0);
        if (lastKey == KeyEscape) {
          result.outcome = DecodeOutcome::Escaped;
          break;
        }
      }
      // The last byte is the checksum character, never a code.
      if (BytesLeft(decoder, file) <= 1) break;
    }
  }
  CloseInputFile(file);
  result.rowsDecoded = decoder.rowsDecoded;
  if (request.mode == kViewTwoColour || request.mode == kViewWhiteBlack) {
    DrawViewingMarks(machine, graphics);
  }
  if (exporting) {
    abandonOnUnwind.print = nullptr;
    if (result.outcome == DecodeOutcome::Complete) {
      EndPostScript(work.print);
    } else {
      AbandonPostScript(work.print);
    }
  }
  return result;
}

std::vector<DepthRow> DecodeDepthRows(const std::string& hostPath, bool invert) {
  // A private machine and picture state: rows are collected by the count-only view.
  Machine machine;
  machine.dos = HostFileAccess();
  auto work = std::make_unique<PictureWork>();
  PictureRequest request;
  request.mode = kViewCountRows;
  request.path = hostPath;
  request.settings.InvertDepth = invert;
  std::vector<DepthRow> rows;
  request.collect = &rows;
  InputState input;
  uint8_t lastKey = 0;
  DecodePicture(machine, *work, request, input, lastKey);
  return rows;
}

}  // namespace dw
