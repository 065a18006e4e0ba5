// Parsing a PLY header, and the values of its binary bodies.
#include "depth/model/ply_header.h"

#include <cstring>

#include "depth/model/mesh.h"
#include "depth/model/text_scan.h"

namespace dw {
namespace {

// kTypes pairs each PLY type name with its type, and both spellings of a type map to the same
// entry.
struct TypeName {
  const char* name;
  PlyType type;
};
constexpr TypeName kTypes[] = {
    {"char", PlyType::Int8},      {"int8", PlyType::Int8},       {"uchar", PlyType::Uint8},
    {"uint8", PlyType::Uint8},    {"short", PlyType::Int16},     {"int16", PlyType::Int16},
    {"ushort", PlyType::Uint16},  {"uint16", PlyType::Uint16},   {"int", PlyType::Int32},
    {"int32", PlyType::Int32},    {"uint", PlyType::Uint32},     {"uint32", PlyType::Uint32},
    {"float", PlyType::Float32},  {"float32", PlyType::Float32}, {"double", PlyType::Float64},
    {"float64", PlyType::Float64}};

// Searches kTypes in order, and refuses any word not in the table.
PlyType TypeNamed(const std::string& path, const TextScan& scan, std::string_view word) {
  for (const TypeName& t : kTypes) {
    if (word == t.name) return t.type;
  }
  RefuseModel(path, "header line " + std::to_string(scan.line) + ": unknown type '" +
                        std::string(word.substr(0, 40)) + "'");
}

PlyFormat FormatNamed(const std::string& path, std::string_view word) {
  if (word == "ascii") return PlyFormat::Ascii;
  if (word == "binary_little_endian") return PlyFormat::BinaryLittle;
  if (word == "binary_big_endian") return PlyFormat::BinaryBig;
  RefuseModel(path, "unknown PLY format '" + std::string(word.substr(0, 40)) + "'");
}

// Reads either "list <count type> <item type> <name>" or "<type> <name>", and adds the property to
// the element declared most recently, so properties must follow their element in the header.
void ReadProperty(const std::string& path, TextScan& scan, PlyHeader& header) {
  if (header.elements.empty()) RefuseModel(path, "a property before any element");
  PlyProperty property;
  std::string_view word = NextWord(scan);
  if (word == "list") {
    property.list = true;
    property.countType = TypeNamed(path, scan, NextWord(scan));
    if (property.countType == PlyType::Float32 || property.countType == PlyType::Float64) {
      RefuseModel(path, "a list's length must be an integer type");
    }
    word = NextWord(scan);
  }
  property.type = TypeNamed(path, scan, word);
  property.name = std::string(NextWord(scan));
  header.elements.back().properties.push_back(property);
}

// The fewest bytes a record of the element can take, so that a count the file cannot hold is
// refused before anything is read: each value at least its size, or two characters in text.
uint64_t SmallestRecord(const PlyElement& element, PlyFormat format) {
  uint64_t bytes = 0;
  for (const PlyProperty& p : element.properties) {
    if (format == PlyFormat::Ascii) {
      // A text value takes at least one character plus a separator.
      bytes += 2;
    } else {
      // A list may be empty, so only its length value is certain to be present.
      bytes += PlyTypeSize(p.list ? p.countType : p.type);
    }
  }
  // An element with no properties counts one byte per record, which keeps CheckCounts from
  // dividing by zero.
  return bytes == 0 ? 1 : bytes;
}

void CheckCounts(const std::string& path, const PlyHeader& header, size_t bodyBytes) {
  uint64_t needed = 0;
  for (const PlyElement& e : header.elements) {
    const uint64_t smallest = SmallestRecord(e, header.format);
    // The first test keeps count * smallest within bodyBytes, so the product cannot overflow. The
    // second test allows the running total to pass the body by at most one byte. For example, a
    // 100-byte binary body with three float properties has smallest = 12, so a count of 9 (108
    // bytes) is refused and a count of 8 (96 bytes) is accepted.
    if (e.count > bodyBytes / smallest || needed + e.count * smallest > bodyBytes + 1) {
      RefuseModel(path, "declares " + std::to_string(e.count) + " " + e.name +
                            " records, more than its " + std::to_string(bodyBytes) +
                            " bytes can hold");
    }
    needed += e.count * smallest;
  }
}

}  // namespace

unsigned PlyTypeSize(PlyType type) {
  // The table is indexed in PlyType's declared order, Int8 through Float64.
  constexpr unsigned kSizes[] = {1, 1, 2, 2, 4, 4, 4, 8};
  return kSizes[static_cast<int>(type)];
}

double PlyValue(const char* p, PlyType type, bool bigEndian) {
  unsigned char b[8];
  const unsigned n = PlyTypeSize(type);
  // After this loop b holds the value's bytes in little-endian order, least significant first,
  // whichever byte order the file uses.
  for (unsigned i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(p[bigEndian ? n - 1 - i : i]);
  switch (type) {
    case PlyType::Int8:
      return static_cast<int8_t>(b[0]);
    case PlyType::Uint8:
      return b[0];
    case PlyType::Int16: {
      int16_t v;
      std::memcpy(&v, b, 2);
      return v;
    }
    case PlyType::Uint16: {
      uint16_t v;
      std::memcpy(&v, b, 2);
      return v;
    }
    case PlyType::Int32: {
      int32_t v;
      std::memcpy(&v, b, 4);
      return v;
    }
    case PlyType::Uint32: {
      uint32_t v;
      std::memcpy(&v, b, 4);
      return v;
    }
    case PlyType::Float32: {
      float v;
      std::memcpy(&v, b, 4);
      return v;
    }
    case PlyType::Float64: {
      double v;
      std::memcpy(&v, b, 8);
      return v;
    }
  }
  return 0;
}

PlyHeader ReadPlyHeader(const std::string& path, std::string_view bytes) {
  TextScan scan{bytes};
  // The first word of the file must be "ply".
  if (NextWord(scan) != "ply") RefuseModel(path, "not a PLY file");
  PlyHeader header;
  bool formatSeen = false;
  // Each pass reads the first word of the next line; lines starting with any other word, such as
  // comments, are skipped.
  while (NextLine(scan)) {
    const std::string_view word = NextWord(scan);
    if (word == "format") {
      header.format = FormatNamed(path, NextWord(scan));
      formatSeen = true;
    } else if (word == "element") {
      PlyElement element;
      element.name = std::string(NextWord(scan));
      int64_t count = 0;
      // A count that is missing, not an integer or negative is refused.
      if (!WordToInt(NextWord(scan), count) || count < 0) {
        RefuseModel(path, "header line " + std::to_string(scan.line) + ": a bad element count");
      }
      element.count = static_cast<uint64_t>(count);
      header.elements.push_back(element);
    } else if (word == "property") {
      ReadProperty(path, scan, header);
    } else if (word == "end_header") {
      if (!formatSeen) RefuseModel(path, "the header names no format");
      // Steps past the remainder of the end_header line, so bodyStart points at the first byte of
      // the body.
      NextLine(scan);
      header.bodyStart = scan.at;
      CheckCounts(path, header, bytes.size() - header.bodyStart);
      return header;
    }
  }
  // The lines ran out before any end_header line was found.
  RefuseModel(path, "the header has no end_header line");
}

}  // namespace dw
