// Depth-picture files (".RLE"): a title line, the horizontal and vertical repeat factors, a
// stream of printable run-length codes and one checksum character. Validation reads the whole
// file in 16,384-byte blocks; the header is read byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dos/files.h"

namespace dw {

inline constexpr size_t kFileBlockSize = 16384;

// The read buffer shared by validation and decoding.
struct FileBuffer {
  std::array<uint8_t, kFileBlockSize> bytes{};
  size_t count = 0;     // valid bytes in it
  size_t position = 0;  // next byte to take, 0-based
};

struct PictureHeader {
  std::string PictureTitle;  // at most 255 characters
  uint8_t HorizontalFactor = 0;
  uint8_t VerticalFactor = 0;
  bool complete = false;  // false when the file ended before both factor bytes
};

// Why a file is refused before decoding; Valid when it may be decoded.
enum class PictureVerdict : uint8_t { Valid, ChecksumError, IncompleteHeader, BadFactors };

// The message line of a refusal, shown before " Press any key ...".
const char* VerdictMessage(PictureVerdict verdict);
// What is wrong with a picture of this verdict, for a command's error line ("" when valid).
const char* VerdictProblem(PictureVerdict verdict);

// Checksum of a block of file bytes: every byte above 33 adds its value (byte - 33).
struct ChecksumState {
  uint16_t sum = 0;  // kept mod 1024
  uint8_t last = 0;  // value of the last byte above 33
  bool any = false;  // whether there was such a byte at all
};
void AddToChecksum(ChecksumState& state, const uint8_t* bytes, size_t count);
bool ChecksumMatches(const ChecksumState& state);

// Reads the header from a file positioned at its start: the title, then the two factor bytes.
// Reading stops early, with complete false, when the file ends first.
void ReadPictureTitle(InputFile& file, PictureHeader& header);
void ReadPictureFactors(InputFile& file, PictureHeader& header);
PictureHeader ReadPictureHeader(InputFile& file);
// The factor limits the decoder relies on: horizontal a divisor of 512, vertical at least 1.
bool FactorsUsable(const PictureHeader& header);

// The whole check made before a picture is decoded: the checksum, a complete header and usable
// factors, reading the file through the buffer. afterBlock, when given, runs after every block
// read, so that a long file does not hold up its caller. Input/output errors throw RuntimeError.
PictureVerdict CheckPicture(const DosState& dos, const std::string& path, FileBuffer& buffer,
                            const std::function<void()>& afterBlock = {});

}  // namespace dw
