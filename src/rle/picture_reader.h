// Reading a depth picture's code stream: pairs of depth and count (or one-code back-references
// to the last 128 pairs) are expanded into rows of 512 depth levels, each handed on the moment
// it is full. Only one row, the pair history and one read block are ever held. The caller's
// hooks decide what a full row becomes and whether to go on after each pair.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "rle/picture_file.h"
#include "rle/picture_rows.h"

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
  uint64_t rowsDecoded = 0;     // output rows, vertical factor included
};

enum class DecodeOutcome : uint8_t {
  Complete,  // the code stream was read to its end
  Escaped,   // the hooks ended the picture (the user pressed Escape during a screen view)
  BadData,   // a back-reference outside the history: the rest is not decodable
};

struct DecodeResult {
  DecodeOutcome outcome = DecodeOutcome::Complete;
  PictureHeader header;
  uint64_t rowsDecoded = 0;  // output rows, counted without the 16-bit limit of RowsDone
};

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

// Runs are mostly short: eight samples a store rather than a library call each.
inline void FillSamples(uint8_t* out, uint8_t sample, size_t count) {
  const uint64_t pattern = sample * 0x0101010101010101ull;
  for (; count >= 8; count -= 8, out += 8) std::memcpy(out, &pattern, 8);
  for (; count > 0; --count) *out++ = sample;
}

// The next pair: a literal pair, or the pair a back-reference repeats, which is stored in the
// history either way. False at the end of the stream, and with badData set when a
// back-reference reaches before this picture's first pair or beyond the 128 the ring holds.
inline bool NextPair(DecoderState& decoder, InputFile& file, uint8_t& depth, uint8_t& count,
                     bool& badData) {
  HistoryRing& ring = decoder.ring;
  if (!NextCode(decoder, file, depth)) return false;
  if (depth < 64) {
    // A file that ends inside a pair drops the pair.
    if (!NextCode(decoder, file, count)) return false;
  } else {
    const unsigned distance = depth - 63u;
    if (distance > decoder.pairsInPicture) {
      badData = true;
      return false;
    }
    const unsigned source = (ring.index + 256u - 2u * distance) % 256u;
    depth = ring.bytes[source];
    count = ring.bytes[source + 1];
  }
  ring.bytes[ring.index] = depth;
  ring.bytes[ring.index + 1] = count;
  ring.index = static_cast<uint16_t>((ring.index + 2) % 256);
  if (decoder.pairsInPicture < 128) ++decoder.pairsInPicture;
  return true;
}

// Puts a run of (count + 1) x the horizontal factor samples into the row, calling
// hooks.RowFull() whenever the row becomes full. The factor divides 512, so filling up to each
// row end in one go puts every sample where sample-by-sample filling would.
template <typename Hooks>
void ExpandRun(DecoderState& decoder, const PictureHeader& header, uint8_t sample, uint8_t count,
               DepthRow& row, Hooks& hooks) {
  size_t left = static_cast<size_t>(count + 1) * header.HorizontalFactor;
  while (left > 0) {
    const size_t take = std::min<size_t>(left, kRowSamples - decoder.RowFill);
    FillSamples(row.data() + decoder.RowFill, sample, take);
    decoder.RowFill = static_cast<uint16_t>(decoder.RowFill + take);
    left -= take;
    if (decoder.RowFill == kRowSamples) {
      decoder.rowsDecoded += header.VerticalFactor;
      hooks.RowFull();
      decoder.RowFill = 0;
    }
  }
}

inline size_t BytesLeft(const DecoderState& decoder, const InputFile& file) {
  return (decoder.buffer.count - decoder.buffer.position) + BytesUnread(file);
}

// Decodes the code stream of a picture whose header, complete and with usable factors, has just
// been read from file. Before each run hooks.BeforeRun() is called, for every full row
// hooks.RowFull() (which stands for VerticalFactor output rows), and after each run
// hooks.KeepGoing(), whose false ends the picture as Escaped.
template <typename Hooks>
DecodeOutcome ReadPictureCodes(DecoderState& decoder, InputFile& file, const PictureHeader& header,
                               bool invert, DepthRow& row, Hooks& hooks) {
  decoder.buffer.count = 0;
  decoder.buffer.position = 0;
  decoder.ring.index = 0;
  decoder.pairsInPicture = 0;
  decoder.RowFill = 0;
  decoder.rowsDecoded = 0;
  uint8_t depth = 0, count = 0;
  bool badData = false;
  while (NextPair(decoder, file, depth, count, badData)) {
    hooks.BeforeRun();
    const uint8_t sample = invert ? static_cast<uint8_t>(63 - depth) : depth;
    ExpandRun(decoder, header, sample, count, row, hooks);
    if (!hooks.KeepGoing()) return DecodeOutcome::Escaped;
    // The last byte is the checksum character, never a code.
    if (BytesLeft(decoder, file) <= 1) break;
  }
  return badData ? DecodeOutcome::BadData : DecodeOutcome::Complete;
}

// Decodes a picture file (checked first by CheckPicture) without any machine: every output row,
// both factors applied, goes to onRow in order. A file whose header is incomplete or whose
// factors are unusable gives BadData and no row. Input/output errors throw RuntimeError.
DecodeResult DecodePictureRows(const DosState& dos, const std::string& path, bool invert,
                               const std::function<void(const DepthRow&)>& onRow);
// The same with the decoder's state and row the caller's, which keep where decoding ended.
DecodeResult DecodePictureRows(const DosState& dos, const std::string& path, bool invert,
                               const std::function<void(const DepthRow&)>& onRow,
                               DecoderState& decoder, DepthRow& row);

// All output rows of a picture at a host path, for tests and tools.
std::vector<DepthRow> DecodeDepthRows(const std::string& hostPath, bool invert = false);

}  // namespace dw
