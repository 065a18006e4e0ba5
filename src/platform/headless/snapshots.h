// Snapshots of the screen for replays: each time the program blocks and the screen differs
// from the last snapshot, the next one is written, numbered from 0001. Text mode gives NNNN.txt
// (25 lines of 80 characters, code page 437 as UTF-8) and NNNN.attr (25 lines of 80 two-digit
// hexadecimal attributes), and with textPng also NNNN.png of the text as shown (640 x 400);
// graphics mode gives NNNN.png (640 x 480, 16-colour palette).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/video/video_memory.h"

namespace dw {

struct SnapshotWriter {
  std::string folder;
  bool textPng = false;
  int count = 0;
  bool any = false;
  VideoMode lastMode = VideoMode::Text;
  std::array<uint8_t, kTextCellCount * kCellBytes> lastCells{};
  std::vector<uint8_t> lastPixels;
};

// The text screen as 25 lines of 80 characters, each line ended by a line feed.
std::string TextSnapshot(const VideoMemory& video);
// The attributes as 25 lines of 80 two-digit upper-case hexadecimal numbers.
std::string AttributeSnapshot(const VideoMemory& video);
// Writes the next snapshot when the screen changed; throws RuntimeError when it cannot.
void TakeSnapshot(SnapshotWriter& writer, const VideoMemory& video);

}  // namespace dw
