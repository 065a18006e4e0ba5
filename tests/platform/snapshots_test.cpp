// Snapshots: text as UTF-8 of code page 437, attributes in hexadecimal, one file set per change.
#include "platform/headless/snapshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/test_files.h"

namespace dw {
namespace {

TEST(Snapshots, TextAndAttributesOfTheScreen) {
  VideoMemory video;
  SetVideoMode(video, VideoMode::Text);
  // Each screen cell takes two bytes, the character and then its attribute, so byte i of the line
  // goes to cells[2i] and its attribute 0x1F goes to cells[2i+1].
  const std::string line = "\xC9\xCD\xBB A\x10\x1F\xDB\xB0";
  for (size_t i = 0; i < line.size(); ++i) {
    video.cells[i * 2] = static_cast<uint8_t>(line[i]);
    video.cells[i * 2 + 1] = 0x1F;
  }
  const std::string text = TextSnapshot(video);
  // The first row holds the nine written cells as UTF-8, padded with 71 spaces to the full 80
  // columns, since 9 + 71 = 80.
  EXPECT_EQ(text.substr(0, text.find('\n')), "╔═╗ A►▼█░" + std::string(71, ' '));
  // A newline ends each of the 25 rows.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  const std::string attr = AttributeSnapshot(video);
  std::string expected;
  // Each column becomes two hex digits: 1F for the nine written cells and 07 for the untouched
  // rest.
  for (int i = 0; i < 80; ++i) expected += i < 9 ? "1F" : "07";
  EXPECT_EQ(attr.substr(0, attr.find('\n')), expected);
}

TEST(Snapshots, OneSetOfFilesPerChangedScreen) {
  test::TempDir dir;
  SnapshotWriter writer;
  writer.folder = dir.path().string();
  VideoMemory video;
  SetVideoMode(video, VideoMode::Text);
  TakeSnapshot(writer, video);
  TakeSnapshot(writer, video);  // unchanged: nothing new
  video.cells[0] = 'X';
  TakeSnapshot(writer, video);
  SetVideoMode(video, VideoMode::Graphics);
  TakeSnapshot(writer, video);
  // The repeated unchanged screen writes nothing, so three calls produce sets: the two text
  // screens each give .txt and .attr files, and the graphics screen gives only a .png.
  EXPECT_EQ(writer.count, 3);
  for (const char* name : {"0001.txt", "0001.attr", "0002.txt", "0002.attr", "0003.png"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  }
  EXPECT_EQ(test::ReadFile(dir / "0002.txt")[0], 'X');
}

}  // namespace
}  // namespace dw
