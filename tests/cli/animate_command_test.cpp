// depthweave animate, as a whole command: it names what it wrote, a model spins as a turntable,
// and bad options and missing tools are refused in one line with nothing written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/command_line.h"
#include "support/models.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::RunCli;
using test::TempDir;
using test::WriteFile;

// A binary greyscale PGM, 64 by 32, whose rows are all alike: the pixel at column x holds (x +
// shift) * 3, so shift 0 runs 0 to 189 and shift 2 runs 6 to 195, within a byte, and two shifts
// make frames that differ.
std::string Ramp(int shift) {
  std::string pgm = "P5\n64 32\n255\n";
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) pgm += static_cast<char>((x + shift) * 3);
  }
  return pgm;
}

TEST(AnimateCommand, WritesTheFramesAndSaysWhere) {
  TempDir dir;
  WriteFile(dir / "a.pgm", Ramp(0));
  WriteFile(dir / "b.pgm", Ramp(2));
  const test::Outcome done =
      RunCli({"animate", dir / "a.pgm", dir / "b.pgm", "-o", dir / "out.gif", "--fps", "10"});
  EXPECT_EQ(done.code, 0) << done.err;
  // Standard output is just the written path and a newline, while the file itself must begin with
  // the GIF89a signature.
  EXPECT_EQ(done.out, dir / "out.gif" + "\n");
  EXPECT_EQ(test::ReadFile(dir / "out.gif").substr(0, 6), "GIF89a");
}

TEST(AnimateCommand, SpinsAModel) {
  TempDir dir;
  WriteFile(dir / "ring.obj", test::AsObj(test::Torus(1, 0.3f)));
  const test::Outcome done =
      RunCli({"animate", dir / "ring.obj", "--pitch", "60", "--turn", "90", "--frames", "3",
              "--width", "320", "--height", "120", "-o", dir / "spin/"});
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(test::EntryNames(dir / "spin").size(), 3u);
  // The frames differ: the model turned.
  EXPECT_NE(test::ReadFile(dir / "spin/frame0001.png"), test::ReadFile(dir / "spin/frame0002.png"));
}

TEST(AnimateCommand, RefusesBadRequestsInOneLine) {
  TempDir dir;
  WriteFile(dir / "a.pgm", Ramp(0));
  const std::string a = dir / "a.pgm";
  struct Case {
    Arguments args;
    const char* says;
  };
  // Each case is one flaw in an otherwise plain request, paired with a phrase its error message
  // must contain.
  const Case cases[] = {
      {{"animate", "-o", dir / "x.png"}, "no depth sources"},
      {{"animate", a}, "no output"},
      {{"animate", a, "-o", dir / "x.bmp"}, "must end in"},
      {{"animate", a, "-o", dir / "x.png", "--fps", "0"}, "--fps"},
      {{"animate", a, "-o", dir / "x.png", "--turn", "90"}, "go together"},
      {{"animate", a, a, "-o", dir / "x.png", "--turn", "90", "--frames", "4"}, "one model"},
      {{"animate", a, "-o", dir / "x.png", "--frames", "0", "--turn", "9"}, "--frames"},
      {{"animate", a, "-o", dir / "x.png", "--oversample", "99"}, "--oversample"},
      {{"animate", a, "-o", dir / "x.png", "--pattern", dir / "none.png"}, "none.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const test::Outcome refused = RunCli(c.args);
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
  }
  // After every refusal the folder still holds only a.pgm, so no refused case left a file behind.
  EXPECT_EQ(test::EntryNames(dir.path()).size(), 1u);
}

// Runs the command with PATH naming only `folder`.
test::Outcome RunWithPath(const std::string& folder, const Arguments& args) {
  // The old PATH is kept and put back after the run, so that later tests find their programs
  // again.
  const char* path = getenv("PATH");
  const std::string saved = path != nullptr ? path : "";
  setenv("PATH", folder.c_str(), 1);
  const test::Outcome outcome = RunCli(args);
  setenv("PATH", saved.c_str(), 1);
  return outcome;
}

// A stand-in for ffmpeg: the raw frames it is piped go to the file its last argument names,
// or it fails.
void FakeFfmpeg(const TempDir& dir, bool works) {
  std::filesystem::create_directories(dir / "bin");
  // The working script takes its last argument, the output name, and copies standard input there;
  // the failing one reads all its input and exits 1.
  WriteFile(dir / "bin/ffmpeg", works ? "#!/bin/sh\nfor a; do out=$a; done\n/bin/cat > \"$out\"\n"
                                      : "#!/bin/sh\n/bin/cat > /dev/null\nexit 1\n");
  // Owner read, write and execute, so the PATH lookup can run the script.
  std::filesystem::permissions(dir / "bin/ffmpeg", std::filesystem::perms::owner_all);
}

TEST(AnimateCommand, PipesTheFramesToFfmpeg) {
  TempDir dir;
  WriteFile(dir / "a.pgm", Ramp(0));
  WriteFile(dir / "b.pgm", Ramp(2));
  FakeFfmpeg(dir, true);
  const test::Outcome done = RunWithPath(dir / "bin", {"animate", dir / "a.pgm", dir / "b.pgm",
                                                       "-o", dir / "a.webm", "--dots", "grey"});
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(test::ReadFile(dir / "a.webm").size(), 2u * 64 * 32);  // two grey frames
  FakeFfmpeg(dir, false);
  const test::Outcome failed =
      RunWithPath(dir / "bin", {"animate", dir / "a.pgm", "-o", dir / "b.mp4"});
  // A failed ffmpeg is exit code 1, and the listing below shows that b.mp4 was not left behind.
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("ffmpeg could not make the video"), std::string::npos) << failed.err;
  // Nothing but the inputs, the stand-in and the first video.
  EXPECT_EQ(test::EntryNames(dir.path()),
            (std::vector<std::string>{"a.pgm", "a.webm", "b.pgm", "bin"}));
}

TEST(AnimateCommand, SaysWhenFfmpegIsMissing) {
  TempDir dir;
  WriteFile(dir / "a.pgm", Ramp(0));
  // PATH names the temporary folder itself, which holds no ffmpeg, so the lookup finds nothing.
  const test::Outcome refused =
      RunWithPath(dir.path(), {"animate", dir / "a.pgm", "-o", dir / "a.webm"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("ffmpeg, which is not installed"), std::string::npos) << refused.err;
  // The refusal must be exactly one line, and the video must not be created.
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.webm"));
}

}  // namespace
}  // namespace dw
