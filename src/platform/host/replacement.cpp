// Output files made safely: the temporary file and its permissions, the fallbacks for folders
// that take no new entry and for names that are not regular files, and the final rename.
#include "platform/host/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/host_output_error.h"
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
  if (exists && !S_ISREG(st.st_mode))
    return OpenSpecialFile(hostTarget, name, S_ISFIFO(st.st_mode));

  Replacement file;
  file.target = hostTarget;
  struct stat link;
  if (::lstat(hostTarget.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* resolved = ::realpath(hostTarget.c_str(), nullptr)) {
      file.target = resolved;
      std::free(resolved);
    }
  }
  if (!exists) {
    MakeTemporary(file);
    if (file.fd < 0) Fail(errno, name);
    // mkstemp makes the file private; a new document has the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.fd, 0666 & ~mask);
    return file;
  }
  // An existing document: the user must be allowed to write it, whatever the folder allows.
  const int existing = ::open(file.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (existing < 0) Fail(errno, name);
  MakeTemporary(file);
  if (file.fd >= 0) {
    ::close(existing);
    // The new file takes the old one's owner, group and mode, as far as the user may set them.
    if (::fchown(file.fd, st.st_uid, st.st_gid) != 0) {
      if (::fchown(file.fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither can be set: the user's own, as for a new file.
      }
    }
    ::fchmod(file.fd, st.st_mode & 0777);
    return file;
  }
  const int err = errno;
  if (err != EACCES && err != EPERM) {
    ::close(existing);
    Fail(err, name);
  }
  // The folder takes no new entry but the file may be written: it is written in place.
  if (::ftruncate(existing, 0) != 0) {
    const int truncateError = errno;
    ::close(existing);
    Fail(truncateError, name);
  }
  ::fcntl(existing, F_SETFL, ::fcntl(existing, F_GETFL) & ~O_NONBLOCK);
  file.way = OutputWay::InPlace;
  file.fd = existing;
  return file;
}

void CommitReplacement(Replacement& file, int pendingError, const std::string& name) {
  if (file.fd < 0) {
    throw HostOutputError(HostOutputFault::NotOpen, EBADF, name + ": file not open");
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
  if (err != 0 && file.way == OutputWay::InPlace) {
    throw HostOutputError(HostOutputFault::Unfinished, err,
                          ShownOutputName(name) + ": " + std::strerror(err) +
                              " (written in place, as its folder is read-only: the "
                              "file is now incomplete)");
  }
  if (err != 0) {
    throw HostOutputError(HostOutputFault::Unfinished, err,
                          ShownOutputName(name) + ": " + std::strerror(err));
  }
}

void AbandonReplacement(Replacement& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.temporary.empty()) {
    ::unlink(file.temporary.c_str());
    ForgetUnfinishedFile();
  }
  file.temporary.clear();
}

}  // namespace dw
