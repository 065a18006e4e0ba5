// What an output's name stands for: standard output, another of the process's descriptors,
// something written straight through, or the same file as an input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/same_file.h"
#include "platform/host/standard_output.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::TempDir;
using test::WriteFile;

// The table gives, for each name, the descriptor DescriptorNamedBy should report (-1 for none),
// whether NamesStandardOutput holds, and whether WrittenThrough holds. "-" counts as standard
// output yet reports no descriptor number.
TEST(OutputNames, DescriptorsAreKnownByEveryNameAndThroughLinks) {
  TempDir dir;
  WriteFile(dir / "plain", "x");
  ::mkdir((dir / "folder").c_str(), 0755);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/stdout", dir / "to-stdout");
  // to-link points at to-stdout, which points at /dev/stdout, so the answers must hold through a
  // chain of two links.
  std::filesystem::create_symlink("to-stdout", dir / "to-link");
  std::filesystem::create_symlink("/dev/fd/2", dir / "to-stderr");
  // This path is built from this process's own id, so it must name descriptor 1 just as
  // /proc/self/fd/1 does.
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/1";
  struct Case {
    std::string name;
    int descriptor;
    bool standardOutput;
    bool through;
  };
  const Case cases[] = {
      {"-", -1, true, true},
      {"/dev/stdout", 1, true, true},
      {"/dev/fd/1", 1, true, true},
      {"/dev/./fd//1", 1, true, true},
      {"/proc/self/fd/1", 1, true, true},
      {own, 1, true, true},
      {dir / "to-stdout", 1, true, true},
      {dir / "to-link", 1, true, true},
      {"/dev/stderr", 2, false, true},
      {dir / "to-stderr", 2, false, true},
      {"/dev/fd/1x", -1, false, false},
      {"/dev/fd/1234567", -1, false, false},
      {"/dev/null", -1, false, true},
      {dir / "fifo", -1, false, true},
      {dir / "plain", -1, false, false},
      {dir / "folder", -1, false, false},
      {dir / "absent", -1, false, false},
  };
  // Names with trailing text, or with a descriptor number far past any open one, name nothing.
  // /dev/null and the FIFO are written through without naming a descriptor. A plain file, a folder
  // and a missing name are neither.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DescriptorNamedBy(c.name), c.descriptor);
    EXPECT_EQ(NamesStandardOutput(c.name), c.standardOutput);
    EXPECT_EQ(WrittenThrough(c.name), c.through);
  }
  // "-" is shown as a phrase, but a path that names standard output is shown exactly as written.
  EXPECT_EQ(ShownOutputName("-"), "standard output");
  EXPECT_EQ(ShownOutputName("/dev/stdout"), "/dev/stdout");
}

TEST(OutputNames, SameFileSeesThroughLinksButNotCopies) {
  TempDir dir;
  WriteFile(dir / "a", "same");
  WriteFile(dir / "copy", "same");
  std::filesystem::create_symlink(dir / "a", dir / "soft");
  std::filesystem::create_hard_link(dir / "a", dir / "hard");
  EXPECT_TRUE(SameHostFile(dir / "a", dir / "a"));
  EXPECT_TRUE(SameHostFile(dir / "a", dir / "soft"));
  EXPECT_TRUE(SameHostFile(dir / "hard", dir / "soft"));
  // Two files with equal contents are still different files.
  EXPECT_FALSE(SameHostFile(dir / "a", dir / "copy"));
  // A missing path is not the same file even as itself.
  EXPECT_FALSE(SameHostFile(dir / "absent", dir / "absent"));
  EXPECT_FALSE(SameHostFile(dir / "a", kStandardOutputName));
}

}  // namespace
}  // namespace dw
