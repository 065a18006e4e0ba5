// Writing the screen as text, attribute and PNG snapshots.
#include "platform/headless/snapshots.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/files.h"
#include "platform/video/code_page.h"
#include "platform/video/png_write.h"

namespace dw {
namespace {

void WriteWholeFile(const std::string& path, const std::string& text) {
  const DosState host = HostFileAccess();  // snapshot paths are host paths
  TextFileWriter writer;
  CreateTextFile(writer, host, path);
  WriteText(writer, text);
  CloseTextFile(writer);
}

// The first snapshot and any mode switch always count as a change. For pixels the sizes are
// compared first, so std::equal never reads past the end of lastPixels. Each mode compares only
// its own remembered copy.
bool Changed(const SnapshotWriter& writer, const VideoMemory& video) {
  if (!writer.any || writer.lastMode != video.mode) return true;
  if (video.mode == VideoMode::Graphics) {
    return writer.lastPixels.size() != video.pixels.size() ||
           !std::equal(video.pixels.begin(), video.pixels.end(), writer.lastPixels.begin());
  }
  return writer.lastCells != video.cells;
}

}  // namespace

// Each cell is two bytes, the character and then its attribute at +1, addressed by 1-based column
// and row. Each character byte maps through the code page 437 table to UTF-8, so a line may take
// more than 80 bytes.
std::string TextSnapshot(const VideoMemory& video) {
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int col = 1; col <= kTextColumns; ++col) {
      AppendUtf8(out, kCodePage437[video.cells[CellOffset(col, row)]]);
    }
    out.push_back('\n');
  }
  return out;
}

std::string AttributeSnapshot(const VideoMemory& video) {
  std::string out;
  char hex[3];
  for (int row = 1; row <= kTextRows; ++row) {
    for (int col = 1; col <= kTextColumns; ++col) {
      // An attribute byte of 0 to 255 always gives exactly two digits, which fits the three-byte
      // buffer with its terminator.
      std::snprintf(hex, sizeof hex, "%02X", video.cells[CellOffset(col, row) + 1]);
      out += hex;
    }
    out.push_back('\n');
  }
  return out;
}

void TakeSnapshot(SnapshotWriter& writer, const VideoMemory& video) {
  if (!Changed(writer, video)) return;
  char number[16];
  // The number is count + 1, so the first snapshot is 0001. From 10000 it takes five digits, which
  // the buffer still holds.
  std::snprintf(number, sizeof number, "%04d", writer.count + 1);
  const std::string stem = writer.folder + "/" + number;
  if (video.mode == VideoMode::Graphics) {
    WriteScreenPng(stem + ".png", video);
    writer.lastPixels.assign(video.pixels.begin(), video.pixels.end());
  } else {
    WriteWholeFile(stem + ".txt", TextSnapshot(video));
    WriteWholeFile(stem + ".attr", AttributeSnapshot(video));
    if (writer.textPng) WriteShownScreenPng(stem + ".png", video);
    writer.lastCells = video.cells;
  }
  // The screen, mode and count are recorded only after every file is written. If a write throws,
  // the same screen is tried again at the next block under the same number.
  writer.lastMode = video.mode;
  writer.any = true;
  ++writer.count;
}

}  // namespace dw
