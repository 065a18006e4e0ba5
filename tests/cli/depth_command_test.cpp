// depthweave depth, and make given a model or words: the 16-bit map a source gives at the size
// asked for, the options refused with a usage line, and hostile models refused in one line
// while the program holds less than 256 MB.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/commands.h"
#include "support/command_line.h"
#include "support/images.h"
#include "support/models.h"
#include "support/ordinary_user.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using Ran = test::Outcome;
using test::RunCli;

TEST(DepthCommand, WritesTheSourcesDepthAsSixteenBitGrey) {
  TempDir dir;
  WriteFile(dir / "ball.glb", test::AsGlb(test::UvSphere(1)));
  const std::string map = dir / "ball.png";
  const Ran ran = RunCli({"depth", dir / "ball.glb", "-o", map, "--width", "320"});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.out, map + "\n");
  const test::Image image = test::ReadImage(map, PNG_FORMAT_LINEAR_Y);  // 16 bits a pixel
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 240u);
  const auto at = [&](uint32_t x, uint32_t y) {
    return image.pixels[(size_t{y} * 320 + x) * 2] | image.pixels[(size_t{y} * 320 + x) * 2 + 1]
                                                         << 8;
  };
  EXPECT_EQ(at(160, 120), 65535) << "the nearest point is white";
  EXPECT_EQ(at(5, 5), 0) << "nothing is black";
  // A grey map goes through resampled to the size asked for.
  const Ran again = RunCli({"depth", map, "-o", dir / "half.png", "--height", "120"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(test::ReadImage(dir / "half.png", PNG_FORMAT_GRAY).width, 160u);
  // Lengths are converted at --dpi: 2 inches at 80 dpi.
  const Ran inches =
      RunCli({"depth", map, "-o", dir / "inches.png", "--width", "2in", "--dpi", "80"});
  ASSERT_EQ(inches.code, 0) << inches.err;
  EXPECT_EQ(test::ReadImage(dir / "inches.png", PNG_FORMAT_GRAY).width, 160u);
}

TEST(DepthCommand, MakeTakesModelsAndWords) {
  TempDir dir;
  WriteFile(dir / "wedge.stl", test::AsAsciiStl(test::Wedge()));
  for (const Arguments& args :
       {Arguments{"make", dir / "wedge.stl", "-o", dir / "wedge.png", "--width", "400"},
        Arguments{"make", "--text", "HELLO", "-o", dir / "hello.png", "--height", "200"},
        Arguments{"make", dir / "wedge.stl", "--text", "A", "--yaw", "-30", "-o",
                  dir / "both.png"}}) {
    SCOPED_TRACE(args[1]);
    const Ran ran = RunCli(args);
    ASSERT_EQ(ran.code, 0) << ran.err;
  }
  EXPECT_EQ(test::ReadImage(dir / "wedge.png", PNG_FORMAT_GRAY).height, 300u);
  EXPECT_EQ(test::ReadImage(dir / "hello.png", PNG_FORMAT_GRAY).width, 267u);
  EXPECT_EQ(test::ReadImage(dir / "both.png", PNG_FORMAT_GRAY).width, 1024u);
}

TEST(DepthCommand, BadOptionsAreUsageErrors) {
  const struct {
    Arguments args;
    const char* problem;
  } cases[] = {
      {{"depth", "-o", "x.png"}, "no source given"},
      {{"depth", "a.stl", "b.stl", "-o", "x.png"}, "give exactly one source"},
      {{"depth", "a.stl"}, "no output file given (-o DEPTH.png)"},
      {{"depth", "a.stl", "-o", "x.pdf"}, "x.pdf: the output's name must end in .png"},
      {{"depth", "a.stl", "-o", "x.png", "--yaw", "400"}, "--yaw takes degrees from -360 to 360"},
      {{"depth", "a.stl", "-o", "x.png", "--fov", "0"}, "--fov takes degrees from 1 to 150"},
      {{"depth", "a.stl", "-o", "x.png", "--zoom", "-1"}, "--zoom takes a number from 0.01 to 100"},
      {{"depth", "a.stl", "-o", "x.png", "--relief", "2"}, "--relief takes a number from 0 to 1"},
      {{"depth", "-o", "x.png", "--text", " "}, "--text needs words"},
      {{"depth", "a.stl", "-o", "x.png", "--width", "3furlongs"},
       "--width takes 1 to 32768 pixels, or a length such as 20cm or 8in"},
      {{"depth", "a.stl", "-o", "x.png", "--dpi", "5"}, "--dpi takes a number from 10 to 4800"},
      {{"make", "-o", "x.png", "--text-depth", "1.5", "--text", "A"},
       "--text-depth takes a number from 0 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    const Ran ran = RunCli(c.args);
    EXPECT_EQ(ran.code, 2);
    EXPECT_EQ(ran.err.substr(0, ran.err.find('\n')), "depthweave " + c.args[0] + ": " + c.problem);
  }
}

// The address space the program is held to. AddressSanitizer reserves terabytes of it for its
// shadow memory, so a build with it is checked without the limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kAddressLimit = "";
#else
constexpr const char* kAddressLimit = "ulimit -v 262144; ";
#endif

// Counts the file declares that it cannot hold are refused before memory is taken for them:
// the program, held to 256 MB of address space, answers each in one line.
TEST(DepthCommand, HostileModelsAreRefusedWithinTwoHundredFiftySixMegabytes) {
  TempDir dir;
  std::string stl(80, ' ');
  test::PutLe32(stl, 4000000000u);
  WriteFile(dir / "huge.stl", stl + std::string(500, '\0'));
  WriteFile(dir / "huge.ply",
            "ply\nformat ascii 1.0\nelement vertex 2000000000\nproperty float x\nproperty float "
            "y\nproperty float z\nend_header\n0 0 0\n");
  WriteFile(dir / "big.gltf", "{\"buffers\":[{\"byteLength\":4000000000,\"uri\":\"data:,\"}]}");
  for (const char* name : {"huge.stl", "huge.ply", "big.gltf"}) {
    SCOPED_TRACE(name);
    const std::string err = dir / (std::string(name) + ".err");
    const std::string command = std::string(kAddressLimit) + DEPTHWEAVE_BINARY + " depth " +
                                std::string(dir / name) + " -o " + std::string(dir / "out.png") +
                                " 2>" + err;
    EXPECT_EQ(WEXITSTATUS(std::system(("sh -c " + test::ShellQuoted(command)).c_str())), 1);
    const std::string said = ReadFile(err);
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(said.rfind("depthweave depth: " + std::string(dir / name) + ": ", 0), 0u) << said;
  }
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

}  // namespace
}  // namespace dw
