// Output files made safely: the temporary file and its permissions, the fallbacks for folders
// that take no new entry and for names that are not regular files, and the final rename.
#include "platform/host/replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/host_output_error.h"
#include "platform/host/in_place.h"
#include "platform/host/standard_output.h"
#include "platform/host_quit.h"
#include "platform/host_signals.h"

namespace dw {
namespace {

[[noreturn]] void Fail(int err, const std::string& name) {
  throw HostOutputError(HostOutputFault::Failed, err,
                        ShownOutputName(name) + ": " + std::strerror(err));
}

[[noreturn]] void Refuse(HostOutputFault fault, int err, const std::string& name,
                         const std::string& problem) {
  throw HostOutputError(fault, err, ShownOutputName(name) + ": " + problem);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A copy of an open descriptor to write through; refused when it is closed or read-only.
int WritableCopyOf(int descriptor, const std::string& name) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    Refuse(HostOutputFault::NotWritable, EBADF, name,
           "descriptor " + std::to_string(descriptor) + " is not open for writing");
  }
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) Fail(errno, name);
  return copy;
}

// A temporary name beside the target that always fits in a folder entry, whatever the
// target's length: a hidden name holding the start of the target's.
std::string TemporaryNameFor(const std::string& target) {
  std::string leaf = LeafOf(target).substr(0, 32);
  return FolderOf(target) + "/." + leaf + ".XXXXXX";
}

void MakeTemporary(Replacement& file) {
  file.temporary = TemporaryNameFor(file.target);
  file.fd = ::mkostemp(file.temporary.data(), O_CLOEXEC);
  if (file.fd < 0) {
    file.temporary.clear();
    return;
  }
  NoteUnfinishedFile(file.temporary.c_str());
}

Replacement WriteThrough(const std::string& target, int fd) {
  Replacement file;
  file.target = target;
  file.way = OutputWay::Through;
  file.fd = fd;
  return file;
}

// Something that is not a regular file: a FIFO is opened only when a reader is there, and no
// device makes the open wait; the writes then wait as usual.
Replacement OpenSpecialFile(const std::string& hostTarget, const std::string& name, bool fifo) {
  const int fd = ::open(hostTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (fifo && errno == ENXIO) {
      Refuse(HostOutputFault::NoReader, ENXIO, name, "no program is reading the FIFO");
    }
    Fail(errno, name);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return WriteThrough(hostTarget, fd);
}

// Where a chain of links ends when its last name does not exist: the file to make, as a shell's
// ">" makes it, so that the link stays a link.
std::string DanglingLinkEnd(const std::string& hostTarget, const std::string& name) {
  std::string path = hostTarget;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      Fail(errno, name);
    }
    if (!S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
    if (length <= 0) Fail(length < 0 ? errno : ENOENT, name);
    const std::string next(link, static_cast<size_t>(length));
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  Refuse(HostOutputFault::Failed, ELOOP, name, "too many levels of symbolic links");
}

// Where the output goes: a link is followed, so that it stays a link.
std::string FollowedTarget(const std::string& hostTarget, bool exists, const std::string& name) {
  struct stat link;
  if (::lstat(hostTarget.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return hostTarget;
  if (!exists) return DanglingLinkEnd(hostTarget, name);
  std::string target = hostTarget;
  if (char* resolved = ::realpath(hostTarget.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  return target;
}

// In a sticky folder (such as /tmp) only the file's owner, the folder's owner or the superuser
// may rename over a file; anyone else would find out only once the file was complete.
bool StickyFolderForbids(const std::string& target, const struct stat& file) {
  struct stat folder;
  if (::stat(FolderOf(target).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) {
    return false;
  }
  const uid_t me = ::geteuid();
  return me != 0 && me != file.st_uid && me != folder.st_uid;
}

// An existing file, open for writing (and reading, where the user may), whatever the folder
// allows; refused when the user may not write it.
int OpenExisting(const std::string& target, const std::string& name) {
  const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::open(target.c_str(), O_RDWR | flags);
  if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_WRONLY | flags);
  if (fd < 0) Fail(errno, name);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A new file: the temporary file beside it, with the usual permissions (mkstemp makes it
// private).
Replacement BeginNewFile(const std::string& target, const std::string& name) {
  Replacement file;
  file.target = target;
  MakeTemporary(file);
  if (file.fd < 0) Fail(errno, name);
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file.fd, 0666 & ~mask);
  return file;
}

// The folder takes no new entry but the file may be written: the content goes to a scratch file
// first, and over the file only once complete.
Replacement BeginInPlace(const std::string& target, int existing, const std::string& name) {
  Replacement file;
  file.target = target;
  file.way = OutputWay::InPlace;
  file.targetFd = existing;
  file.scratchFolder = ScratchFolder();
  file.fd = OpenScratchFile(file.scratchFolder);
  if (file.fd < 0) {
    const int err = errno;
    ::close(existing);
    Refuse(HostOutputFault::Failed, err, name,
           std::string(std::strerror(err)) + " making a scratch file in the temporary folder " +
               file.scratchFolder +
               " (the file is written there first, as its folder is "
               "read-only); the file is left as it was");
  }
  return file;
}

// An existing regular file: replaced by a temporary file that takes its owner, group and mode,
// or written in place.
Replacement BeginExisting(const std::string& target, const struct stat& st,
                          const std::string& name) {
  const int existing = OpenExisting(target, name);
  if (StickyFolderForbids(target, st)) {
    ::close(existing);
    Refuse(HostOutputFault::NotWritable, EPERM, name,
           "may not replace another user's file in a sticky folder");
  }
  Replacement file;
  file.target = target;
  MakeTemporary(file);
  if (file.fd < 0) {
    const int err = errno;
    if (err != EACCES && err != EPERM) {
      ::close(existing);
      Fail(err, name);
    }
    return BeginInPlace(target, existing, name);
  }
  ::close(existing);
  if (::fchown(file.fd, st.st_uid, st.st_gid) != 0) {
    if (::fchown(file.fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Neither can be set: the user's own, as for a new file.
    }
  }
  ::fchmod(file.fd, st.st_mode & 0777);
  return file;
}

}  // namespace

Replacement BeginReplacement(const std::string& hostTarget, const std::string& name) {
  if (hostTarget == kStandardOutputName) return WriteThrough(hostTarget, WritableCopyOf(1, name));
  if (const int descriptor = DescriptorNamedBy(hostTarget); descriptor >= 0) {
    return WriteThrough(hostTarget, WritableCopyOf(descriptor, name));
  }
  struct stat st;
  const bool exists = ::stat(hostTarget.c_str(), &st) == 0;
  const int lookError = exists ? 0 : errno;
  if (exists && S_ISDIR(st.st_mode)) {
    Refuse(HostOutputFault::NotWritable, EISDIR, name, "is a folder");
  }
  if (!hostTarget.empty() && hostTarget.back() == '/') {
    if (exists || lookError == ENOTDIR) Fail(ENOTDIR, name);
    Refuse(HostOutputFault::FolderMissing, ENOENT, name, "names a folder, not a file");
  }
  if (lookError == ELOOP) {
    Refuse(HostOutputFault::Failed, ELOOP, name, "too many levels of symbolic links");
  }
  if (exists && S_ISSOCK(st.st_mode)) {
    Refuse(HostOutputFault::NotWritable, ENXIO, name, "is a socket, not a file");
  }
  // The file standard output writes to, by another name: opened anew it would be started
  // afresh or replaced, losing what the descriptor wrote and where it appends.
  if (exists && IsStandardOutputFile(hostTarget)) {
    return WriteThrough(hostTarget, WritableCopyOf(1, name));
  }
  if (exists && !S_ISREG(st.st_mode)) {
    return OpenSpecialFile(hostTarget, name, S_ISFIFO(st.st_mode));
  }
  const std::string target = FollowedTarget(hostTarget, exists, name);
  return exists ? BeginExisting(target, st, name) : BeginNewFile(target, name);
}

std::string WriteProblem(const Replacement& file, int err, const std::string& name) {
  std::string problem = ShownOutputName(name) + ": " + std::strerror(err);
  if (file.way == OutputWay::InPlace) {
    problem += " in the temporary folder " + file.scratchFolder +
               " (the file is written there first, as its folder is read-only); the file is "
               "left as it was";
  }
  return problem;
}

namespace {

// The content is complete in the scratch file: copied over the target unless something failed
// or a quit signal came first, when the target is left as it was.
void CommitInPlace(Replacement& file, int err, const std::string& name) {
  InPlaceResult result;
  if (err == 0 && CaughtQuitSignal() == 0) {
    result = PutInPlace(file.targetFd, file.fd, file.scratchFolder);
  }
  ::close(file.fd);
  ::close(file.targetFd);
  file.fd = file.targetFd = -1;
  if (const int signal = CaughtQuitSignal(); signal != 0) {
    throw HostQuit{kExitCodeForSignalBase + signal};
  }
  if (err != 0) {
    throw HostOutputError(HostOutputFault::Unfinished, err, WriteProblem(file, err, name));
  }
  const std::string problem = ShownOutputName(name) + ": " + std::strerror(result.hostErrno);
  switch (result.outcome) {
    case InPlaceOutcome::Done:
      return;
    case InPlaceOutcome::NotKept:
      throw HostOutputError(HostOutputFault::Unfinished, result.hostErrno,
                            problem +
                                " keeping a copy of the earlier file in the temporary "
                                "folder " +
                                file.scratchFolder + "; the file is left as it was");
    case InPlaceOutcome::PutBack:
      throw HostOutputError(HostOutputFault::Unfinished, result.hostErrno,
                            problem +
                                " writing over the file in place; its earlier content "
                                "is put back");
    case InPlaceOutcome::LeftIncomplete:
      throw HostOutputError(HostOutputFault::Unfinished, result.hostErrno,
                            problem +
                                " writing over the file in place, and its earlier "
                                "content could not be put back: the file is now "
                                "incomplete");
  }
}

}  // namespace

void CommitReplacement(Replacement& file, int pendingError, const std::string& name) {
  if (file.fd < 0) {
    throw HostOutputError(HostOutputFault::NotOpen, EBADF, name + ": file not open");
  }
  if (file.way == OutputWay::InPlace) {
    CommitInPlace(file, pendingError, name);
    return;
  }
  int err = pendingError;
  if (file.way == OutputWay::Replace && err == 0 && ::fdatasync(file.fd) != 0 && errno != EINVAL) {
    err = errno;
  }
  if (::close(file.fd) != 0 && err == 0 && errno != EINTR) err = errno;
  file.fd = -1;
  // Interrupted by a quit signal (which also cuts short a write that waits): the earlier file
  // stays, and the program ends as the signal ends it.
  const int signal = CaughtQuitSignal();
  if (file.way == OutputWay::Replace) {
    if (err == 0 && signal == 0 && ::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
      err = errno;
    }
    if (err != 0 || signal != 0) ::unlink(file.temporary.c_str());
    file.temporary.clear();
    ForgetUnfinishedFile();
  }
  if (signal != 0) throw HostQuit{kExitCodeForSignalBase + signal};
  if (err != 0) {
    throw HostOutputError(HostOutputFault::Unfinished, err,
                          ShownOutputName(name) + ": " + std::strerror(err));
  }
}

void AbandonReplacement(Replacement& file) {
  if (file.fd >= 0) ::close(file.fd);
  if (file.targetFd >= 0) ::close(file.targetFd);
  file.fd = file.targetFd = -1;
  if (!file.temporary.empty()) {
    ::unlink(file.temporary.c_str());
    ForgetUnfinishedFile();
  }
  file.temporary.clear();
}

}  // namespace dw
