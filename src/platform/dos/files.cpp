// Byte files read in blocks or byte by byte, and the buffered text file writer that replaces
// its target only once it is complete (through host output, whose errors are numbered here).
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/standard_output.h"
#include "platform/host/write_all.h"

namespace dw {
namespace {

[[noreturn]] void FailReading(int err, const std::string& name) {
  throw RuntimeError(DosErrorFromErrno(err, false),
                     ShownOutputName(name) + ": " + std::strerror(err));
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
  if (::stat(host.c_str(), &st) != 0) FailReading(errno, path);
  if (S_ISDIR(st.st_mode)) FailReading(EISDIR, path);
  if (!S_ISREG(st.st_mode)) {
    throw RuntimeError(kErrorAccessDenied, path + ": not a regular file");
  }
  file.fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file.fd < 0) FailReading(errno, path);
  if (::fstat(file.fd, &st) != 0) FailReading(errno, path);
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
      FailReading(errno, file.name);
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

TextFileWriter::~TextFileWriter() {
  DiscardTextFile(*this);
}

void CreateTextFile(TextFileWriter& writer, const DosState& dos, const std::string& path) {
  DiscardTextFile(writer);
  writer.name = path;
  if (OnReadOnlyDrive(dos, path)) {
    throw RuntimeError(kErrorAccessDenied, path + ": the drive is read-only");
  }
  // No host path: the drive does not answer, a folder is missing or the name leads out of the
  // drive. Nothing may be written then, not even a temporary file.
  std::string host = HostPath(dos, path);
  if (host.empty()) throw RuntimeError(kErrorPathNotFound, path + ": path not found");
  try {
    writer.file = BeginReplacement(host, path);
  } catch (const HostOutputError& e) {
    throw AsRuntimeError(e);
  }
  writer.buffer.assign(kTextBufferSize, 0);
  writer.used = 0;
  writer.error = 0;
}

std::string TextFileRefusal(const DosState& dos, const std::string& path) {
  if (OnReadOnlyDrive(dos, path)) {
    const size_t colon = path.find(':');
    if (colon == 1) return "drive " + path.substr(0, 2) + " is read-only";
    return "the drive is read-only";
  }
  const std::string host = HostPath(dos, path);
  if (host.empty()) return "folder not found";
  // An existing file the user may write is written in place when its folder takes no new
  // entry; otherwise the folder must take the new file.
  const bool exists = ::access(host.c_str(), F_OK) == 0;
  const size_t slash = host.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  if (::access(exists ? host.c_str() : folder.c_str(), W_OK) == 0) return {};
  if (errno == EROFS) return "the drive is read-only";
  if (errno == EACCES || errno == EPERM) {
    return exists ? "the file is read-only" : "the folder is read-only";
  }
  return std::strerror(errno);
}

void FlushTextBuffer(TextFileWriter& writer) {
  if (writer.file.fd >= 0 && writer.error == 0) {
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
  try {
    CommitReplacement(writer.file, writer.error, writer.name);
  } catch (const HostOutputError& e) {
    throw AsRuntimeError(e);
  }
}

void DiscardTextFile(TextFileWriter& writer) {
  AbandonReplacement(writer.file);
  writer.used = 0;
}

}  // namespace dw
