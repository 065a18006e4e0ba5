// Byte files read in blocks or byte by byte, and the buffered text file writer that replaces
// its target only once it is complete.
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  if (file.fd < 0) throw RuntimeError(103, file.name + ": file not open");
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
    if (file.fd < 0) throw RuntimeError(103, file.name + ": file not open");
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

TextFileWriter::~TextFileWriter() {
  DiscardTextFile(*this);
}

void CreateTextFile(TextFileWriter& writer, const DosState& dos, const std::string& path) {
  DiscardTextFile(writer);
  writer.name = path;
  writer.target = HostPath(dos, path);
  writer.temporary = FolderOf(writer.target) + "/." + LeafOf(writer.target) + ".XXXXXX";
  writer.fd = ::mkstemp(writer.temporary.data());
  if (writer.fd < 0) {
    int err = errno;
    writer.temporary.clear();
    Fail(err, true, path);
  }
  // mkstemp makes the file private; a document should have the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(writer.fd, 0666 & ~mask);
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

bool TextFileOpen(const TextFileWriter& writer) {
  return writer.fd >= 0 || writer.memory;
}

void FlushTextBuffer(TextFileWriter& writer) {
  if (writer.memory) {
    writer.memory->append(writer.buffer.data(), writer.used);
  } else if (writer.fd >= 0 && writer.error == 0) {
    size_t done = 0;
    while (done < writer.used) {
      ssize_t n = ::write(writer.fd, writer.buffer.data() + done, writer.used - done);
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
  for (char c : text) WriteChar(writer, c);
}

void CloseTextFile(TextFileWriter& writer) {
  FlushTextBuffer(writer);
  if (writer.memory) {
    writer.memory = nullptr;
    return;
  }
  if (writer.fd < 0) throw RuntimeError(103, writer.name + ": file not open");
  int err = writer.error;
  if (::close(writer.fd) != 0 && err == 0) err = errno;
  writer.fd = -1;
  if (err == 0 && ::rename(writer.temporary.c_str(), writer.target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(writer.temporary.c_str());
    writer.temporary.clear();
    throw RuntimeError(kErrorDiskWrite, writer.name + ": " + std::strerror(err));
  }
  writer.temporary.clear();
}

void DiscardTextFile(TextFileWriter& writer) {
  if (writer.fd >= 0) ::close(writer.fd);
  writer.fd = -1;
  if (!writer.temporary.empty()) ::unlink(writer.temporary.c_str());
  writer.temporary.clear();
  writer.memory = nullptr;
  writer.used = 0;
}

}  // namespace dw
