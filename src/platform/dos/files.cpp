// Byte files read in blocks or byte by byte, and the buffered text file writer that replaces
// its target only once it is complete.
#include "platform/dos/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/dos/runtime_error.h"
#include "platform/host_quit.h"
#include "platform/host_signals.h"

namespace dw {
namespace {

// The name a message gives a file: standard output is named so, not "-".
std::string Shown(const std::string& name) {
  return name == "-" ? "standard output" : name;
}

[[noreturn]] void Fail(int err, bool writing, const std::string& name) {
  throw RuntimeError(DosErrorFromErrno(err, writing), Shown(name) + ": " + std::strerror(err));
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

}  // namespace

InputFile::InputFile(InputFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      size(other.size),
      position(other.position),
      name(std::move(other.name)),
      ahead(other.ahead),
      aheadPosition(other.aheadPosition),
      aheadCount(other.aheadCount) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    CloseInputFile(*this);
    fd = std::exchange(other.fd, -1);
    size = other.size;
    position = other.position;
    name = std::move(other.name);
    ahead = other.ahead;
    aheadPosition = other.aheadPosition;
    aheadCount = other.aheadCount;
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd >= 0) ::close(fd);
}

InputFile OpenInputFile(const DosState& dos, const std::string& path) {
  InputFile file;
  file.name = path;
  std::string host = HostPath(dos, path);
  if (host.empty()) throw RuntimeError(kErrorPathNotFound, path + ": path not found");
  // A FIFO or a device could block in open or never end: looked at before it is opened, and
  // opened without waiting in case it changed meanwhile.
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) Fail(errno, false, path);
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, false, path);
  if (!S_ISREG(st.st_mode)) {
    throw RuntimeError(kErrorAccessDenied, path + ": not a regular file");
  }
  file.fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file.fd < 0) Fail(errno, false, path);
  if (::fstat(file.fd, &st) != 0) Fail(errno, false, path);
  if (!S_ISREG(st.st_mode)) {
    throw RuntimeError(kErrorAccessDenied, path + ": not a regular file");
  }
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  file.size = static_cast<uint64_t>(st.st_size);
  return file;
}

namespace {

// Reads exactly count bytes from the host file; the caller keeps within the file's size.
void ReadHost(InputFile& file, uint8_t* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(file.fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, false, file.name);
    }
    if (n == 0) {
      // The file shrank under us: what we were promised is not there.
      throw RuntimeError(kErrorDiskRead, file.name + ": file ended early while reading");
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

size_t ReadBlock(InputFile& file, uint8_t* buffer, size_t count) {
  if (file.fd < 0) throw RuntimeError(kErrorFileNotOpen, file.name + ": file not open");
  // Never past the size seen at opening: a file that grows meanwhile is read as it was.
  uint64_t left = BytesUnread(file);
  if (count > left) count = static_cast<size_t>(left);
  size_t fromAhead = std::min(count, file.aheadCount - file.aheadPosition);
  std::memcpy(buffer, file.ahead.data() + file.aheadPosition, fromAhead);
  file.aheadPosition += fromAhead;
  ReadHost(file, buffer + fromAhead, count - fromAhead);
  file.position += count;
  return count;
}

bool ReadByte(InputFile& file, uint8_t& byte) {
  if (file.aheadPosition == file.aheadCount) {
    if (file.fd < 0) throw RuntimeError(kErrorFileNotOpen, file.name + ": file not open");
    uint64_t left = BytesUnread(file);
    if (left == 0) return false;
    size_t take = static_cast<size_t>(std::min<uint64_t>(left, file.ahead.size()));
    ReadHost(file, file.ahead.data(), take);
    file.aheadPosition = 0;
    file.aheadCount = take;
  }
  byte = file.ahead[file.aheadPosition++];
  ++file.position;
  return true;
}

void CloseInputFile(InputFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

namespace {

[[noreturn]] void Refuse(int code, const std::string& name, const std::string& problem) {
  throw RuntimeError(code, Shown(name) + ": " + problem);
}

// The descriptor a path names when it is one of the process's own (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, or a link leading to one of those), or -1. Such a name must not be opened
// anew: that would start at the beginning of what the descriptor writes to, or replace it.
int DescriptorNamedBy(const std::string& hostPath) {
  namespace fs = std::filesystem;
  const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
  fs::path path = fs::path(hostPath).lexically_normal();
  for (int hop = 0; hop < 16; ++hop) {
    const std::string text = path.string();
    if (text == "/dev/stdin") return 0;
    if (text == "/dev/stdout") return 1;
    if (text == "/dev/stderr") return 2;
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), ownProcess}) {
      if (text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0) {
        const std::string number = text.substr(folder.size());
        if (number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) {
          return -1;
        }
        return std::atoi(number.c_str());
      }
    }
    struct stat st;
    if (::lstat(text.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(text.c_str(), link, sizeof link - 1);
    if (length <= 0) return -1;
    fs::path next(std::string(link, static_cast<size_t>(length)));
    if (next.is_relative()) next = path.parent_path() / next;
    path = next.lexically_normal();
  }
  return -1;
}

// A copy of an open descriptor to write through; refused when it is closed or read-only.
int WritableCopyOf(int descriptor, const std::string& name) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    Refuse(kErrorAccessDenied, name,
           "descriptor " + std::to_string(descriptor) + " is not open for writing");
  }
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) Fail(errno, true, name);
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
    if (fifo && errno == ENXIO) Refuse(kErrorDiskWrite, name, "no program is reading the FIFO");
    Fail(errno, true, name);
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
  if (exists && S_ISDIR(st.st_mode)) Refuse(kErrorAccessDenied, name, "is a folder");
  if (!hostTarget.empty() && hostTarget.back() == '/') {
    if (exists || lookError == ENOTDIR) Fail(ENOTDIR, true, name);
    Refuse(kErrorPathNotFound, name, "names a folder, not a file");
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
    if (file.fd < 0) Fail(errno, true, name);
    // mkstemp makes the file private; a new document has the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.fd, 0666 & ~mask);
    return file;
  }
  // An existing document: the user must be allowed to write it, whatever the folder allows.
  const int existing = ::open(file.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (existing < 0) Fail(errno, true, name);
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
    Fail(err, true, name);
  }
  // The folder takes no new entry but the file may be written: it is written in place.
  if (::ftruncate(existing, 0) != 0) {
    const int truncateError = errno;
    ::close(existing);
    Fail(truncateError, true, name);
  }
  ::fcntl(existing, F_SETFL, ::fcntl(existing, F_GETFL) & ~O_NONBLOCK);
  file.way = OutputWay::InPlace;
  file.fd = existing;
  return file;
}

int WriteAll(int fd, const void* data, size_t count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    // A quit signal interrupts a write that waits (a pipe nobody reads): no more is written.
    if (CaughtQuitSignal() != 0) return EINTR;
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

void CommitReplacement(Replacement& file, int pendingError, const std::string& name) {
  if (file.fd < 0) throw RuntimeError(kErrorFileNotOpen, name + ": file not open");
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
    throw RuntimeError(kErrorDiskWrite, Shown(name) + ": " + std::strerror(err) +
                                            " (written in place, as its folder is read-only: the "
                                            "file is now incomplete)");
  }
  if (err != 0) throw RuntimeError(kErrorDiskWrite, Shown(name) + ": " + std::strerror(err));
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

bool NamesStandardOutput(const std::string& hostPath) {
  return hostPath == kStandardOutputName || DescriptorNamedBy(hostPath) == 1;
}

bool WrittenThrough(const std::string& hostPath) {
  struct stat st;
  return hostPath == kStandardOutputName || DescriptorNamedBy(hostPath) >= 0 ||
         (::stat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
}

bool SameHostFile(const std::string& first, const std::string& second) {
  struct stat a, b;
  const auto look = [](const std::string& path, struct stat& st) {
    return path == kStandardOutputName ? ::fstat(1, &st) == 0 : ::stat(path.c_str(), &st) == 0;
  };
  return look(first, a) && look(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

TextFileWriter::~TextFileWriter() {
  DiscardTextFile(*this);
}

void CreateTextFile(TextFileWriter& writer, const DosState& dos, const std::string& path) {
  DiscardTextFile(writer);
  writer.name = path;
  // No host path: the drive does not answer, a folder is missing or the name leads out of the
  // drive. Nothing may be written then, not even a temporary file.
  std::string host = HostPath(dos, path);
  if (host.empty()) throw RuntimeError(kErrorPathNotFound, path + ": path not found");
  writer.file = BeginReplacement(host, path);
  writer.buffer.assign(kTextBufferSize, 0);
  writer.used = 0;
  writer.error = 0;
  writer.memory = nullptr;
}

void CreateMemoryText(TextFileWriter& writer, std::string& memory) {
  DiscardTextFile(writer);
  writer.name = "(memory)";
  writer.memory = &memory;
  writer.buffer.assign(kTextBufferSize, 0);
  writer.used = 0;
  writer.error = 0;
}

void FlushTextBuffer(TextFileWriter& writer) {
  if (writer.memory) {
    writer.memory->append(writer.buffer.data(), writer.used);
  } else if (writer.file.fd >= 0 && writer.error == 0) {
    writer.error = WriteAll(writer.file.fd, writer.buffer.data(), writer.used);
  }
  writer.used = 0;
}

void WriteText(TextFileWriter& writer, std::string_view text) {
  while (!text.empty()) {
    if (writer.used == writer.buffer.size()) FlushTextBuffer(writer);
    size_t take = std::min(text.size(), writer.buffer.size() - writer.used);
    std::memcpy(writer.buffer.data() + writer.used, text.data(), take);
    writer.used += take;
    text.remove_prefix(take);
  }
}

void CloseTextFile(TextFileWriter& writer) {
  FlushTextBuffer(writer);
  if (writer.memory) {
    writer.memory = nullptr;
    return;
  }
  CommitReplacement(writer.file, writer.error, writer.name);
}

void DiscardTextFile(TextFileWriter& writer) {
  AbandonReplacement(writer.file);
  writer.memory = nullptr;
  writer.used = 0;
}

}  // namespace dw
