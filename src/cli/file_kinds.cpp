// Formats by their signatures and their usual extensions.
#include "cli/file_kinds.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace dw {
namespace {

// True when `signature` lies at offset `at`; the count test comes first, so no byte past `count`
// is ever compared. WebP uses `at` = 8 for the word after the RIFF size.
bool StartsWith(const uint8_t* bytes, size_t count, const char* signature, size_t length,
                size_t at = 0) {
  return count >= at + length && std::memcmp(bytes + at, signature, length) == 0;
}

// A BMP's "BM" is followed by its file header and a DIB header of one of the known sizes,
// which a depth picture's title starting with "BM" does not have.
bool IsBmp(const uint8_t* b, size_t count) {
  // The count check guards the reads of bytes 14 to 17 below.
  if (!StartsWith(b, count, "BM", 2) || count < 18) return false;
  // The DIB header size is stored little-endian; the top byte is widened to 32 bits before the
  // 24-bit shift so it cannot land in an int's sign bit.
  const uint32_t dib = b[14] | (b[15] << 8) | (b[16] << 16) | (uint32_t{b[17]} << 24);
  return dib == 12 || dib == 40 || dib == 52 || dib == 56 || dib == 64 || dib == 108 || dib == 124;
}

struct FormatExtension {
  const char* extension;
  const char* format;
};
constexpr std::array<FormatExtension, 16> kExtensions = {{
    {"png", "PNG"},
    {"jpg", "JPEG"},
    {"jpeg", "JPEG"},
    {"gif", "GIF"},
    {"tif", "TIFF"},
    {"tiff", "TIFF"},
    {"webp", "WebP"},
    {"bmp", "BMP"},
    {"pdf", "PDF"},
    {"ps", "PostScript"},
    {"eps", "Encapsulated PostScript"},
    {"svg", "SVG"},
    {"pgm", "PGM"},
    {"ppm", "PPM"},
    {"rle", "depth picture"},
    {"avif", "AVIF"},
}};

// Case-insensitive linear search, so "PNG" and "png" both give "PNG"; nullptr for an extension not
// in the table.
const char* FormatOfExtension(const std::string& extension) {
  for (const FormatExtension& e : kExtensions) {
    if (strcasecmp(extension.c_str(), e.extension) == 0) return e.format;
  }
  return nullptr;
}

}  // namespace

// The first signature that matches wins; every test is given `count`, so a buffer shorter than a
// signature simply fails that test.
const char* KnownFormatOfBytes(const uint8_t* b, size_t count) {
  if (StartsWith(b, count, "\x89PNG\r\n\x1a\n", 8)) return "a PNG image";
  if (StartsWith(b, count, "\xff\xd8\xff", 3)) return "a JPEG image";
  if (StartsWith(b, count, "GIF87a", 6) || StartsWith(b, count, "GIF89a", 6)) return "a GIF image";
  if (StartsWith(b, count, "II*\0", 4) || StartsWith(b, count, "MM\0*", 4)) return "a TIFF image";
  if (StartsWith(b, count, "RIFF", 4) && StartsWith(b, count, "WEBP", 4, 8)) return "a WebP image";
  if (IsBmp(b, count)) return "a BMP image";
  if (StartsWith(b, count, "%PDF-", 5)) return "a PDF document";
  if (StartsWith(b, count, "%!", 2)) return "a PostScript document";
  return nullptr;
}

const char* KnownFormatOfFile(const std::string& hostPath) {
  // Plain files only: a pipe or a device could keep the read waiting.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(hostPath, ec)) return nullptr;
  std::ifstream file(hostPath, std::ios::binary);
  uint8_t bytes[32] = {};
  file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  // gcount is the number of bytes actually read, so a file shorter than 32 bytes is judged only on
  // what it has, and an empty or unopenable file gives 0 bytes and so nullptr.
  return KnownFormatOfBytes(bytes, static_cast<size_t>(file.gcount()));
}

std::string OutputFormatProblem(const std::string& output,
                                std::initializer_list<const char*> written) {
  const size_t dot = output.rfind('.');
  // A dot followed later by a slash belongs to a folder name ("v1.2/out"), so there is no
  // extension to judge.
  if (dot == std::string::npos || output.find('/', dot) != std::string::npos) return "";
  const std::string extension = output.substr(dot + 1);
  const char* format = FormatOfExtension(extension);
  if (format == nullptr) return "";
  std::string names;
  for (const char* w : written) {
    // Example: "out.PNG" with written {"png", "pdf"} returns "" here; "out.gif" runs through both,
    // building ".png or .pdf", and gets "out.gif: GIF files are not written here; the output's
    // name must end in .png or .pdf".
    if (strcasecmp(extension.c_str(), w) == 0) return "";
    names += std::string(names.empty() ? "" : " or ") + "." + w;
  }
  return output + ": " + format + " files are not written here; the output's name must end in " +
         names;
}

}  // namespace dw
