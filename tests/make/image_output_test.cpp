// make's image files fail as host output: a refused name, a write that fails part way (by its
// errno) and an image libpng will not write (no errno) each name the file and leave nothing.
#include "make/image_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/host_output_error.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::EntryNames;
using test::TempDir;

// Writes a grey image of the given size whose rows do not compress.
void WriteNoise(const std::string& path, uint32_t width, uint32_t height) {
  ImageFormat format;
  format.layout = PixelLayout::Grey;
  format.width = width;
  format.height = height;
  ImageOutput output;
  BeginImage(output, path, format);
  std::vector<uint8_t> row(width);
  uint32_t state = 1;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint8_t& value : row) {
      state = state * 1103515245u + 12345u;
      value = static_cast<uint8_t>(state >> 24);
    }
    WriteImageRow(output, row.data());
  }
  FinishImage(output);
}

TEST(ImageOutput, FailuresAreHostOutputErrorsThatNameTheFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string path;
    std::function<void(const std::string&)> write;
    HostOutputFault fault;
    int hostErrno;
    std::string problem;  // empty: libpng's own words
  };
  const Case cases[] = {
      {dir / "folder", [](const std::string& p) { WriteNoise(p, 16, 16); },
       HostOutputFault::NotWritable, EISDIR, "is a folder"},
      {dir / "full.png",
       [](const std::string& p) {
         test::FileSizeLimit limit(4096);
         WriteNoise(p, 512, 512);
       },
       HostOutputFault::Failed, EFBIG, std::strerror(EFBIG)},
      {dir / "wide.png", [](const std::string& p) { WriteNoise(p, 1000001, 1); },
       HostOutputFault::Unfinished, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      c.write(c.path);
      ADD_FAILURE() << "written";
    } catch (const HostOutputError& e) {
      EXPECT_EQ(e.fault(), c.fault);
      EXPECT_EQ(e.hostErrno(), c.hostErrno);
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(c.path + ": ", 0), 0u) << message;
      EXPECT_GT(message.size(), c.path.size() + 2) << "names the problem";
      if (!c.problem.empty()) {
        EXPECT_EQ(message, c.path + ": " + c.problem);
      }
    }
    EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"folder"});
  }
}

}  // namespace
}  // namespace dw
