// The header of a PLY file: its format and its elements, each a count of records of scalar and
// list properties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

enum class PlyFormat : uint8_t { Ascii, BinaryLittle, BinaryBig };
enum class PlyType : uint8_t { Int8, Uint8, Int16, Uint16, Int32, Uint32, Float32, Float64 };

struct PlyProperty {
  std::string name;
  PlyType type = PlyType::Float32;  // of the values (of each item, for a list)
  bool list = false;
  PlyType countType = PlyType::Uint8;  // of a list's length
};

struct PlyElement {
  std::string name;
  uint64_t count = 0;
  std::vector<PlyProperty> properties;
};

struct PlyHeader {
  PlyFormat format = PlyFormat::Ascii;
  std::vector<PlyElement> elements;
  size_t bodyStart = 0;  // the first byte after "end_header" and its line end
};

// Reads the header; refuses (naming path) a header that is not PLY or is malformed, and
// element counts that the rest of the file cannot hold.
PlyHeader ReadPlyHeader(const std::string& path, std::string_view bytes);

unsigned PlyTypeSize(PlyType type);
// A value of the type at p in the file's byte order.
double PlyValue(const char* p, PlyType type, bool bigEndian);

}  // namespace dw
