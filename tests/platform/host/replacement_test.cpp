// Host output's safe replacement: each refusal is told apart by its fault and names the output,
// and a file that cannot be finished leaves nothing but the earlier file.
#include "platform/host/replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host_output_error.h"
#include "platform/host/write_all.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::EntryNames;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A descriptor open for reading only, closed at the end of the test.
struct ReadOnlyDescriptor {
  int fd;
  explicit ReadOnlyDescriptor(const std::string& path) : fd(::open(path.c_str(), O_RDONLY)) {}
  ~ReadOnlyDescriptor() { ::close(fd); }
};

// A listening socket's name in the folder, closed at the end of the test.
struct SocketFile {
  int fd;
  explicit SocketFile(const std::string& path) : fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::close(fd);
  }
  ~SocketFile() { ::close(fd); }
};

TEST(Replacement, RefusalsNameTheOutputAndLeaveNothingBehind) {
  TempDir dir;
  WriteFile(dir / "plain", "plain\n");
  ::mkdir((dir / "folder").c_str(), 0755);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ReadOnlyDescriptor readOnly(dir / "plain");
  ASSERT_GE(readOnly.fd, 0);
  SocketFile socket(dir / "socket");
  std::filesystem::create_symlink("loop", dir / "loop");
  std::filesystem::create_symlink("round", dir / "and");
  std::filesystem::create_symlink("and", dir / "round");
  const std::string ownDescriptor = "/dev/fd/" + std::to_string(readOnly.fd);
  struct Case {
    std::string name;
    HostOutputFault fault;
    int hostErrno;
    std::string problem;
  };
  std::vector<Case> cases = {
      {dir / "folder", HostOutputFault::NotWritable, EISDIR, "is a folder"},
      {dir / "nothing/", HostOutputFault::FolderMissing, ENOENT, "names a folder, not a file"},
      {dir / "plain/", HostOutputFault::Failed, ENOTDIR, std::strerror(ENOTDIR)},
      {dir / "plain/inside", HostOutputFault::Failed, ENOTDIR, std::strerror(ENOTDIR)},
      {dir / "absent/inside", HostOutputFault::Failed, ENOENT, std::strerror(ENOENT)},
      {dir / "fifo", HostOutputFault::NoReader, ENXIO, "no program is reading the FIFO"},
      {dir / "socket", HostOutputFault::NotWritable, ENXIO, "is a socket, not a file"},
      {dir / "loop", HostOutputFault::Failed, ELOOP, "too many levels of symbolic links"},
      {dir / "round", HostOutputFault::Failed, ELOOP, "too many levels of symbolic links"},
      {ownDescriptor, HostOutputFault::NotWritable, EBADF,
       "descriptor " + std::to_string(readOnly.fd) + " is not open for writing"},
  };
  if (::geteuid() != 0) {  // permissions do not stop the superuser
    WriteFile(dir / "locked", "locked\n");
    ::chmod((dir / "locked").c_str(), 0444);
    cases.push_back({dir / "locked", HostOutputFault::Failed, EACCES, std::strerror(EACCES)});
  }
  const std::vector<std::string> before = EntryNames(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BeginReplacement(c.name, c.name);
      ADD_FAILURE() << "not refused";
    } catch (const HostOutputError& e) {
      EXPECT_EQ(e.fault(), c.fault);
      EXPECT_EQ(e.hostErrno(), c.hostErrno);
      EXPECT_EQ(std::string(e.what()), c.name + ": " + c.problem);
    }
    EXPECT_EQ(EntryNames(dir.path()), before);
  }
  EXPECT_EQ(ReadFile(dir / "plain"), "plain\n");
}

// An earlier write's failure, given at commit, keeps the earlier file whatever the errno.
TEST(Replacement, AFailedWriteKeepsTheEarlierFile) {
  TempDir dir;
  const std::string target = dir / "doc.ps";
  for (const int pending : {ENOSPC, EACCES}) {
    SCOPED_TRACE(pending);
    WriteFile(target, "earlier\n");
    Replacement file = BeginReplacement(target, "DOC.PS");
    ASSERT_EQ(file.way, OutputWay::Replace);
    ASSERT_EQ(WriteAll(file.fd, "new\n", 4), 0);
    try {
      CommitReplacement(file, pending, "DOC.PS");
      ADD_FAILURE() << "committed";
    } catch (const HostOutputError& e) {
      EXPECT_EQ(e.fault(), HostOutputFault::Unfinished);
      EXPECT_EQ(e.hostErrno(), pending);
      EXPECT_EQ(std::string(e.what()), std::string("DOC.PS: ") + std::strerror(pending));
    }
    EXPECT_EQ(ReadFile(target), "earlier\n");
    EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"doc.ps"});
  }
  Replacement never;
  try {
    CommitReplacement(never, 0, "DOC.PS");
    ADD_FAILURE() << "committed a file never begun";
  } catch (const HostOutputError& e) {
    EXPECT_EQ(e.fault(), HostOutputFault::NotOpen);
    EXPECT_EQ(std::string(e.what()), "DOC.PS: file not open");
  }
}

TEST(Replacement, ACompleteFileTakesTheTargetsPlace) {
  TempDir dir;
  const std::string target = dir / "doc.ps";
  WriteFile(target, "earlier\n");
  Replacement file = BeginReplacement(target, target);
  ASSERT_EQ(WriteAll(file.fd, "new\n", 4), 0);
  EXPECT_EQ(ReadFile(target), "earlier\n");
  CommitReplacement(file, 0, target);
  EXPECT_EQ(ReadFile(target), "new\n");
  EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"doc.ps"});
}

// A link to a file not there yet is written as a shell's ">" writes it: the file it names is
// made, through a chain of links relative to their own folders, and every link stays a link.
TEST(Replacement, ADanglingLinkMakesTheFileItNames) {
  TempDir dir;
  ::mkdir((dir / "sub").c_str(), 0755);
  std::filesystem::create_symlink("sub/next", dir / "first");
  std::filesystem::create_symlink("made.ps", dir / "sub/next");
  Replacement file = BeginReplacement(dir / "first", "first");
  ASSERT_EQ(WriteAll(file.fd, "new\n", 4), 0);
  CommitReplacement(file, 0, "first");
  EXPECT_EQ(ReadFile(dir / "sub/made.ps"), "new\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "first"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "sub/next"));
  EXPECT_EQ(EntryNames(dir / "sub"), (std::vector<std::string>{"made.ps", "next"}));
}

}  // namespace
}  // namespace dw
