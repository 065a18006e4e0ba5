// File services of the machine over its drives: a byte file read in blocks or byte by byte, and
// a buffered text file writer. Failures throw RuntimeError with the DOS error number and the
// file's name; the host's output errors are numbered so here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/host/replacement.h"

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

// A text file written through a fixed buffer. It is written to a temporary file beside the
// target and renamed over the target only by CloseTextFile, so an earlier file of that name
// survives any failure. A writer destroyed before CloseTextFile removes its temporary file.
inline constexpr size_t kTextBufferSize = 25000;

struct TextFileWriter {
  Replacement file;
  std::string name;  // as the program named it, for messages
  std::vector<char> buffer;
  size_t used = 0;
  int error = 0;  // first failure (errno); later writes are skipped

  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();
};

// Creates the temporary file for path (an existing file of that name stays until closing).
// Refused with error 5 on a read-only drive.
void CreateTextFile(TextFileWriter& writer, const DosState& dos, const std::string& path);

// Why a text file of this name may not be written, as far as the host tells before anything
// is written: "drive D: is read-only", "the folder is read-only", ...; empty when nothing
// stands in the way (the writing itself may still fail).
std::string TextFileRefusal(const DosState& dos, const std::string& path);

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
