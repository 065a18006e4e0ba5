// depthweave replay as a command: the snapshot folder of an earlier run, scripts that cannot be
// read, and failures during the run, each reported as the command's own one line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/commands.h"
#include "support/ordinary_user.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class ReplayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DEPTHWEAVE_DRIVE_C", drive.path().c_str(), 1);
    WriteFile(work / "keys.txt", "c <F9>\n");
  }
  void TearDown() override { unsetenv("DEPTHWEAVE_DRIVE_C"); }
  int Run(Arguments args) {
    out.str("");
    err.str("");
    return RunCommandLine(args, out, err);
  }
  TempDir drive, work;
  const std::string shots = work / "shots";
  std::ostringstream out, err;
};

// An earlier run's snapshots would pass for part of the new one: refused, unless --overwrite
// removes them (and only them) first.
TEST_F(ReplayCommand, AFolderWithEarlierSnapshotsIsRefusedUnlessOverwritten) {
  ASSERT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots}), 0) << err.str();
  EXPECT_EQ(out.str(), "3 snapshots\n");
  WriteFile(shots + "/0009.png", "from a longer run");
  WriteFile(shots + "/notes.md", "mine");
  EXPECT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots}), 1);
  EXPECT_EQ(err.str(), "depthweave replay: " + shots +
                           ": holds snapshots of an earlier run (0001.attr, ...); --overwrite "
                           "removes them first\n");
  EXPECT_TRUE(fs::exists(shots + "/0009.png"));
  ASSERT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots, "--overwrite"}), 0)
      << err.str();
  EXPECT_FALSE(fs::exists(shots + "/0009.png"));
  EXPECT_EQ(ReadFile(shots + "/notes.md"), "mine");
  EXPECT_TRUE(fs::exists(shots + "/0003.txt"));
  // A folder with other files only is no earlier run.
  fs::remove_all(shots);
  fs::create_directories(shots);
  WriteFile(shots + "/notes.md", "mine");
  EXPECT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots}), 0) << err.str();
}

// Why a script cannot be read is said, not only that it cannot.
TEST_F(ReplayCommand, AnUnreadableScriptSaysWhy) {
  fs::create_directory(work / "folder");
  ASSERT_EQ(::mkfifo((work / "fifo").c_str(), 0666), 0);
  struct Case {
    std::string script;
    std::string problem;
  };
  const Case cases[] = {
      {work / "missing.txt", "No such file or directory"},
      {work / "folder", "Is a directory"},
      {work / "fifo", "not a regular file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({"replay", c.script, "--snapshots", shots}), 1);
    EXPECT_EQ(err.str(),
              "depthweave replay: cannot read the script: " + c.script + ": " + c.problem + "\n");
  }
  EXPECT_EQ(Run({"replay", "", "--snapshots", shots}), 2);
  EXPECT_NE(err.str().find("a file name is an empty argument ('')"), std::string::npos);
  EXPECT_FALSE(fs::exists(shots));
}

// A failure while the program runs, or while the tones are written, is the command's: its
// prefix, the run-time error number, exit 1.
TEST_F(ReplayCommand, FailuresDuringTheRunAreReportedAsTheCommands) {
  ASSERT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots}), 0);
  fs::remove_all(shots);
  fs::create_directory(shots);
  fs::create_directory(shots + "/beeps.txt");  // the tones cannot be written there
  EXPECT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots}), 1);
  EXPECT_EQ(err.str(),
            "depthweave replay: " + shots + "/beeps.txt: is a folder (run-time error 5)\n");
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  fs::remove_all(shots);
  fs::create_directory(shots);
  fs::permissions(shots, fs::perms(0555));  // no snapshot can be written
  EXPECT_EQ(Run({"replay", work / "keys.txt", "--snapshots", shots}), 1);
  EXPECT_EQ(err.str().rfind("depthweave replay: " + shots + "/0001.txt: Permission denied", 0), 0u)
      << err.str();
  fs::permissions(shots, fs::perms(0755));
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// An ordinary user with a folder of pictures it may not write as D: and no C: to offer: F3
// shows why nothing can be written, the menu comes back, the exit question ends the program
// normally, and the folder holds what it held.
TEST(ReadOnlyFolder, ExportShowsWhyAndTheProgramGoesOn) {
  test::TempDir pictures, work;
  fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/pyramid.rle", pictures / "PYRAMID.RLE");
  WriteFile(work / "keys.txt", "d <F3> <Enter> <Space> <F9> y\n");
  test::GiveToOrdinaryUser(pictures.path());
  test::GiveToOrdinaryUser(work.path());
  fs::permissions(pictures.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
  const std::string program = test::ProgramForOrdinaryUser(work.path(), DEPTHWEAVE_BINARY);
  const std::string line =
      "DEPTHWEAVE_DRIVE_C= DEPTHWEAVE_DRIVE_D=" + test::ShellQuoted(pictures.path()) + " " +
      test::ShellQuoted(program) + " replay " + test::ShellQuoted(work / "keys.txt") +
      " --snapshots " + test::ShellQuoted(work / "shots") + " > " +
      test::ShellQuoted(work / "out.txt") + " 2>&1";
  EXPECT_EQ(std::system(test::AsOrdinaryUser(line).c_str()), 0) << ReadFile(work / "out.txt");
  EXPECT_EQ(ReadFile(work / "out.txt"), "6 snapshots\n");
  EXPECT_NE(ReadFile(work / "shots/0004.txt")
                .find(" PYRAMID.ps cannot be written here: the folder is read-only "),
            std::string::npos);
  EXPECT_NE(ReadFile(work / "shots/0005.txt").find("Generate PostScript file"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures.path()), fs::directory_iterator()), 1);
  fs::permissions(pictures.path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace dw
