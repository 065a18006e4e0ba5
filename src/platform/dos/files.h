// File services of the machine: a byte file read in blocks or byte by byte, and a buffered
// text file writer. Failures throw RuntimeError with the DOS error number and the file's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace dw {

// An open file read as bytes. Closing happens on destruction too.
struct InputFile {
  int fd = -1;
  uint64_t size = 0;      // bytes in the file when it was opened
  uint64_t position = 0;  // bytes read so far
  std::string name;       // as the program named it, for messages
  // Bytes taken from the host ahead of single-byte reads, so reading a header byte by byte
  // costs no system call per byte.
  std::array<uint8_t, 512> ahead{};
  size_t aheadPosition = 0, aheadCount = 0;

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  ~InputFile();
};

InputFile OpenInputFile(const DosState& dos, const std::string& path);
// Reads up to count bytes; returns how many were read (0 only at the end of the file).
size_t ReadBlock(InputFile& file, uint8_t* buffer, size_t count);
// Reads one byte; false at the end of the file.
bool ReadByte(InputFile& file, uint8_t& byte);
inline bool AtEndOfFile(const InputFile& file) {
  return file.position >= file.size;
}
inline uint64_t BytesUnread(const InputFile& file) {
  return file.position >= file.size ? 0 : file.size - file.position;
}
void CloseInputFile(InputFile& file);

// An output file. How it is written depends on what the name stands for, looked at before
// anything is written:
//  - a new file, or a regular file in a folder the user may write: a temporary file beside the
//    target, renamed over it only once complete, so a failure never destroys an earlier file; a
//    replaced file's mode (and, where the user may set them, owner and group) carry over, and a
//    link is followed, so the link stays;
//  - a regular file the user may write in a folder the user may not: written in place;
//  - "-", a name for one of the process's open descriptors (/dev/stdout, /dev/fd/1), or anything
//    that is not a regular file (a pipe, a terminal, a device): written straight through the
//    descriptor, appending where it was opened for appending; a FIFO only when a reader is there.
// Refused before anything is written: a folder, a name ending in "/", a file the user may not
// write, a closed standard output, a FIFO without a reader.
enum class OutputWay : uint8_t { Replace, InPlace, Through };

struct Replacement {
  std::string target;     // host path the finished file goes to
  std::string temporary;  // the temporary file while replacing; empty otherwise
  OutputWay way = OutputWay::Replace;
  int fd = -1;
};

// The name of standard output among output names.
inline constexpr const char* kStandardOutputName = "-";

// Opens the temporary file (or the target itself); throws RuntimeError naming `name`.
Replacement BeginReplacement(const std::string& hostTarget, const std::string& name);
// Writes all the bytes, going on after interruptions unless a quit signal came; 0 or errno.
int WriteAll(int fd, const void* data, size_t count);
// Closes and puts the file in place. pendingError is the errno of an earlier failed write, or 0.
// On failure the temporary file is removed and RuntimeError (101 for a write) is thrown; when a
// quit signal came meanwhile, the temporary file is removed and HostQuit is thrown.
void CommitReplacement(Replacement& file, int pendingError, const std::string& name);
// Closes and removes the temporary file; the target is left as it was.
void AbandonReplacement(Replacement& file);

// Whether a host path names standard output ("-", /dev/stdout, /dev/fd/1, ...).
bool NamesStandardOutput(const std::string& hostPath);
// Whether output to a host path is written straight through (see OutputWay::Through), so that
// no file is made and no disk space is taken.
bool WrittenThrough(const std::string& hostPath);

// Whether two host paths (kStandardOutputName for standard output) name the same existing file.
bool SameHostFile(const std::string& first, const std::string& second);

// A text file written through a fixed buffer. It is written to a temporary file beside the
// target and renamed over the target only by CloseTextFile, so an earlier file of that name
// survives any failure. A writer destroyed before CloseTextFile removes its temporary file.
// With `memory` set, the text goes to that string instead of a file.
inline constexpr size_t kTextBufferSize = 25000;

struct TextFileWriter {
  Replacement file;
  std::string name;  // as the program named it, for messages
  std::vector<char> buffer;
  size_t used = 0;
  int error = 0;  // first failure (errno); later writes are skipped
  std::string* memory = nullptr;

  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();
};

// Creates the temporary file for path (an existing file of that name stays until closing).
void CreateTextFile(TextFileWriter& writer, const DosState& dos, const std::string& path);
// Sends the text to a string instead; nothing touches the disk.
void CreateMemoryText(TextFileWriter& writer, std::string& memory);

void FlushTextBuffer(TextFileWriter& writer);
inline void WriteChar(TextFileWriter& writer, char c) {
  if (writer.used == writer.buffer.size()) FlushTextBuffer(writer);
  writer.buffer[writer.used++] = c;
}
void WriteText(TextFileWriter& writer, std::string_view text);
// Room for count characters in the buffer as it stands, or nullptr when they would not fit
// before the next flush; TextWritten then counts what was put there.
inline char* TextSpace(TextFileWriter& writer, size_t count) {
  return writer.buffer.size() - writer.used >= count ? writer.buffer.data() + writer.used : nullptr;
}
inline void TextWritten(TextFileWriter& writer, size_t count) {
  writer.used += count;
}
inline void WriteLineEnd(TextFileWriter& writer) {
  WriteChar(writer, '\r');
  WriteChar(writer, '\n');
}
// Flushes, closes and puts the file in place. On any failure met while writing or now, the
// temporary file is removed and RuntimeError (101 for a failed write) is thrown.
void CloseTextFile(TextFileWriter& writer);
// Abandons the file: the temporary file is removed, the target untouched.
void DiscardTextFile(TextFileWriter& writer);

}  // namespace dw
