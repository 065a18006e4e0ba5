// The scratch files of a file written in place, and the copy over the target that puts back the
// earlier bytes when it fails.
#include "platform/host/in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/host_signals.h"

namespace dw {
namespace {

constexpr size_t kCopyBlock = size_t{1} << 20;

// Copies the first `length` bytes of one file over the start of another; 0 or errno. No quit
// signal stops it: the caller holds them where that matters.
int CopyStart(int from, int to, off_t length) {
  std::vector<char> block(kCopyBlock);
  off_t done = 0;
  while (done < length) {
    const size_t want = static_cast<size_t>(std::min<off_t>(length - done, kCopyBlock));
    const ssize_t got = ::pread(from, block.data(), want, done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // shorter than it was a moment ago
    size_t put = 0;
    while (put < static_cast<size_t>(got)) {
      const ssize_t n = ::pwrite(to, block.data() + put, static_cast<size_t>(got) - put,
                                 done + static_cast<off_t>(put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return ENOSPC;
      put += static_cast<size_t>(n);
    }
    done += got;
  }
  return 0;
}

// The target given the first `length` bytes of `from` and cut to that length, and on the disk.
int Overwrite(int target, int from, off_t length) {
  if (const int err = CopyStart(from, target, length); err != 0) return err;
  if (::ftruncate(target, length) != 0) return errno;
  if (::fdatasync(target) != 0 && errno != EINVAL) return errno;
  return 0;
}

off_t LengthOf(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace

std::string ScratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  if (folder != nullptr && folder[0] == '/') return folder;
  return "/tmp";
}

int OpenScratchFile(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files: a named one, unnamed at once (and by the quit
  // handler, should a signal end the process in between).
  std::string name = folder + "/.depthweave-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named < 0) return -1;
  NoteUnfinishedFile(name.c_str());
  ::unlink(name.c_str());
  ForgetUnfinishedFile();
  return named;
}

InPlaceResult PutInPlace(int target, int content, const std::string& scratchFolder) {
  const off_t earlierLength = LengthOf(target);
  const off_t newLength = LengthOf(content);
  if (earlierLength < 0 || newLength < 0) return {InPlaceOutcome::NotKept, errno};
  // The earlier content, kept until the new content is wholly in place. A file the user may
  // write but not read cannot be kept: it is copied over all the same.
  int kept = -1;
  if ((::fcntl(target, F_GETFL) & O_ACCMODE) == O_RDWR) {
    kept = OpenScratchFile(scratchFolder);
    const int err = kept < 0 ? errno : CopyStart(target, kept, earlierLength);
    if (err != 0) {
      if (kept >= 0) ::close(kept);
      return {InPlaceOutcome::NotKept, err};
    }
  }
  InPlaceResult result;
  HoldQuitSignals();
  result.hostErrno = Overwrite(target, content, newLength);
  if (result.hostErrno != 0) {
    const bool back = kept >= 0 && Overwrite(target, kept, earlierLength) == 0;
    result.outcome = back ? InPlaceOutcome::PutBack : InPlaceOutcome::LeftIncomplete;
  }
  if (kept >= 0) ::close(kept);
  ReleaseQuitSignals();
  return result;
}

}  // namespace dw
