// Writing over a file in place: the earlier bytes stay until the new ones are wholly copied, and
// come back when the copy fails part way; scratch files have no name to leave behind; a quit
// signal waits for the copy.
#include "platform/host/in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/host/write_all.h"
#include "platform/host_signals.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::EntryNames;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Descriptor {
  int fd;
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Bytes(size_t count, char first) {
  std::string bytes(count, ' ');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(first + i % 23);
  return bytes;
}

// A file size limit stands for a full disk: it stops the copy over the target part way, or the
// copy of the earlier bytes into the scratch folder.
TEST(InPlaceCopy, TheEarlierBytesStayUnlessTheNewOnesAreWhollyCopied) {
  struct Case {
    const char* name;
    size_t earlier, fresh;
    rlim_t limit;  // 0: none
    InPlaceOutcome outcome;
  };
  const Case cases[] = {
      {"longer", 5000, 9000, 0, InPlaceOutcome::Done},
      {"shorter, cut to its length", 9000, 5000, 0, InPlaceOutcome::Done},
      {"empty", 5000, 0, 0, InPlaceOutcome::Done},
      {"the copy over fails part way", 5000, 9000, 8192, InPlaceOutcome::PutBack},
      {"no room to keep the earlier bytes", 9000, 5000, 8192, InPlaceOutcome::NotKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, scratch;
    const std::string target = dir / "doc.ps";
    const std::string earlier = Bytes(c.earlier, 'a'), fresh = Bytes(c.fresh, 'A');
    WriteFile(target, earlier);
    Descriptor targetFd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    Descriptor content(OpenScratchFile(scratch.path()));
    ASSERT_GE(content.fd, 0);
    ASSERT_EQ(WriteAll(content.fd, fresh.data(), fresh.size()), 0);
    InPlaceResult result;
    {
      test::FileSizeLimit limit(c.limit == 0 ? RLIM_INFINITY : c.limit);
      result = PutInPlace(targetFd.fd, content.fd, scratch.path());
    }
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.hostErrno, c.outcome == InPlaceOutcome::Done ? 0 : EFBIG);
    EXPECT_TRUE(ReadFile(target) == (c.outcome == InPlaceOutcome::Done ? fresh : earlier));
    EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"doc.ps"});
    EXPECT_TRUE(EntryNames(scratch.path()).empty());
  }
}

TEST(InPlaceCopy, ScratchFilesArePrivateAndHaveNoName) {
  TempDir scratch;
  Descriptor fd(OpenScratchFile(scratch.path()));
  ASSERT_GE(fd.fd, 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd.fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(EntryNames(scratch.path()).empty());
  EXPECT_EQ(OpenScratchFile(scratch / "absent"), -1);
}

// Runs body in a child process and returns its wait status.
int InChild(void (*body)(int), int pipeEnd) {
  const pid_t child = ::fork();
  if (child == 0) {
    body(pipeEnd);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// While quit signals are held a signal is only noted; releasing them ends the process as the
// signal would have, unless a machine watches and unwinds instead.
TEST(InPlaceCopy, AQuitSignalWaitsUntilTheCopyIsDone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int status = InChild(
      [](int out) {
        CatchQuitSignals();
        HoldQuitSignals();
        ::raise(SIGINT);
        ::raise(SIGTERM);  // a second signal is held as well
        if (::write(out, "held", 4) != 4) ::_exit(97);
        ReleaseQuitSignals();
        ::_exit(99);  // not reached
      },
      ends[1]);
  ::close(ends[1]);
  char said[8] = {};
  EXPECT_EQ(::read(ends[0], said, sizeof said), 4);
  ::close(ends[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;

  const int watched = InChild(
      [](int) {
        CatchQuitSignals();
        QuitSignalWatch watch;
        HoldQuitSignals();
        ::raise(SIGINT);
        ReleaseQuitSignals();
        ::_exit(CaughtQuitSignal() == SIGINT ? 42 : 98);
      },
      -1);
  EXPECT_TRUE(WIFEXITED(watched) && WEXITSTATUS(watched) == 42) << watched;
}

}  // namespace
}  // namespace dw
