// Checking a depth-picture file and reading its header.
#include "rle/picture_file.h"

#include "platform/program_string.h"

namespace dw {

const char* VerdictMessage(PictureVerdict verdict) {
  switch (verdict) {
    case PictureVerdict::Valid:
      return "";
    case PictureVerdict::ChecksumError:
      return "Checksum error - ";
    case PictureVerdict::IncompleteHeader:
      return "Picture header incomplete - ";
    case PictureVerdict::BadFactors:
      return "Bad picture repeat factors - ";
  }
  return "";
}

const char* VerdictProblem(PictureVerdict verdict) {
  switch (verdict) {
    case PictureVerdict::Valid:
      return "";
    case PictureVerdict::ChecksumError:
      return "checksum error";
    case PictureVerdict::IncompleteHeader:
      return "the file ends inside its header";
    case PictureVerdict::BadFactors:
      return "bad repeat factors (horizontal must divide 512, vertical must be at least 1)";
  }
  return "";
}

void AddToChecksum(ChecksumState& state, const uint8_t* bytes, size_t count) {
  // Summed without a branch and taken modulo 1024 once, which gives what taking it after every
  // byte gives: the loop runs on whole vectors of bytes.
  uint64_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i] > 33 ? bytes[i] - 33u : 0u;
  state.sum = static_cast<uint16_t>((state.sum + sum) % 1024);
  // The checksum character is the last byte that counts.
  for (size_t i = count; i-- > 0;) {
    if (bytes[i] > 33) {
      state.last = static_cast<uint8_t>(bytes[i] - 33);
      state.any = true;
      break;
    }
  }
}

bool ChecksumMatches(const ChecksumState& state) {
  // A file without any byte above 33 has no checksum character at all.
  if (!state.any) return false;
  uint16_t check = static_cast<uint16_t>(state.sum - state.last) % 64;
  return state.last == check;
}

void ReadPictureTitle(InputFile& file, PictureHeader& header) {
  header.PictureTitle.clear();
  header.complete = false;
  uint8_t b = 0;
  do {
    if (!ReadByte(file, b)) return;
  } while (b <= 13);
  header.PictureTitle.push_back(static_cast<char>(b));
  while (ReadByte(file, b) && b >= 32) {
    if (header.PictureTitle.size() < kMaxStringLength) {
      header.PictureTitle.push_back(static_cast<char>(b));
    }
  }
}

void ReadPictureFactors(InputFile& file, PictureHeader& header) {
  header.complete = false;
  uint8_t b = 0;
  do {
    if (!ReadByte(file, b)) return;
  } while (b <= 13);
  header.HorizontalFactor = static_cast<uint8_t>(b - 33);
  if (!ReadByte(file, b)) return;
  header.VerticalFactor = static_cast<uint8_t>(b - 33);
  header.complete = true;
}

PictureHeader ReadPictureHeader(InputFile& file) {
  PictureHeader header;
  ReadPictureTitle(file, header);
  if (!header.PictureTitle.empty()) ReadPictureFactors(file, header);
  return header;
}

bool FactorsUsable(const PictureHeader& header) {
  return header.HorizontalFactor != 0 && 512 % header.HorizontalFactor == 0 &&
         header.VerticalFactor != 0;
}

PictureVerdict CheckPicture(const DosState& dos, const std::string& path, FileBuffer& buffer,
                            const std::function<void()>& afterBlock) {
  InputFile file = OpenInputFile(dos, path);
  ChecksumState checksum;
  while (!AtEndOfFile(file)) {
    buffer.count = ReadBlock(file, buffer.bytes.data(), buffer.bytes.size());
    AddToChecksum(checksum, buffer.bytes.data(), buffer.count);
    if (afterBlock) afterBlock();
  }
  buffer.count = 0;
  buffer.position = 0;
  if (!ChecksumMatches(checksum)) return PictureVerdict::ChecksumError;
  // The decoder relies on a whole header and factors that fit its row: refuse the rest here,
  // where the user is told, rather than decode something outside the format.
  InputFile again = OpenInputFile(dos, path);
  const PictureHeader header = ReadPictureHeader(again);
  if (!header.complete) return PictureVerdict::IncompleteHeader;
  if (!FactorsUsable(header)) return PictureVerdict::BadFactors;
  return PictureVerdict::Valid;
}

}  // namespace dw
