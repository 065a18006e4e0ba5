// Byte files read in blocks or byte by byte, and the buffered text file writer that replaces
// its target only once it is complete.
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

[[noreturn]] void Fail(int err, bool writing, const std::string& name) {
  throw RuntimeError(DosErrorFromErrno(err, writing), name + ": " + std::strerror(err));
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
  file.fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) Fail(errno, false, path);
  struct stat st;
  if (::fstat(file.fd, &st) != 0) Fail(errno, false, path);
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, false, path);
  if (!S_ISREG(st.st_mode)) {
    throw RuntimeError(kErrorAccessDenied, path + ": not a regular file");
  }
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

Replacement BeginReplacement(const std::string& hostTarget, const std::string& name) {
  Replacement file;
  file.target = hostTarget;
  struct stat st;
  if (::stat(hostTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    file.fd = ::open(hostTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (file.fd < 0) Fail(errno, true, name);
    return file;
  }
  struct stat link;
  if (::lstat(hostTarget.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* resolved = ::realpath(hostTarget.c_str(), nullptr)) {
      file.target = resolved;
      std::free(resolved);
    }
  }
  file.temporary = FolderOf(file.target) + "/." + LeafOf(file.target) + ".XXXXXX";
  file.fd = ::mkstemp(file.temporary.data());
  if (file.fd < 0) {
    int err = errno;
    file.temporary.clear();
    Fail(err, true, name);
  }
  // mkstemp makes the file private; a document should have the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file.fd, 0666 & ~mask);
  return file;
}

void CommitReplacement(Replacement& file, int pendingError, const std::string& name) {
  if (file.fd < 0) throw RuntimeError(kErrorFileNotOpen, name + ": file not open");
  int err = pendingError;
  if (::close(file.fd) != 0 && err == 0) err = errno;
  file.fd = -1;
  if (!file.temporary.empty()) {
    if (err == 0 && ::rename(file.temporary.c_str(), file.target.c_str()) != 0) err = errno;
    if (err != 0) ::unlink(file.temporary.c_str());
    file.temporary.clear();
  }
  if (err != 0) throw RuntimeError(kErrorDiskWrite, name + ": " + std::strerror(err));
}

void AbandonReplacement(Replacement& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
  file.temporary.clear();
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
    size_t done = 0;
    while (done < writer.used) {
      ssize_t n = ::write(writer.file.fd, writer.buffer.data() + done, writer.used - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writer.error = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<size_t>(n);
    }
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
