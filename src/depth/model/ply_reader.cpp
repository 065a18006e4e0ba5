// PLY bodies: the vertex element's x, y and z in any order among its properties, and the face
// element's list of vertex indices, as fans; every other element and property is passed over.
#include <array>

#include "depth/model/model_readers.h"
#include "depth/model/ply_header.h"
#include "depth/model/text_scan.h"

namespace dw {
namespace {

// Reads the values of one record in turn, from text or binary, never past the end.
struct PlyRecordReader {
  // Used only in refusal messages, so a problem names the file it came from.
  const std::string& path;
  std::string_view bytes;
  PlyFormat format;
  // Byte offset of the next binary value. It starts at the header's bodyStart and only moves
  // forward.
  size_t at = 0;
  // Position and line count for ASCII bodies. Each format uses only one of at and scan, and
  // ParsePly points both at the body start.
  TextScan scan{};

  // In ASCII the type is ignored: the next word on any line is parsed as a double. In binary,
  // PlyTypeSize(type) bytes are decoded in the file's byte order.
  double Value(PlyType type) {
    if (format == PlyFormat::Ascii) {
      double v = 0;
      if (!WordToDouble(NextWordAnywhere(scan), v)) {
        RefuseModel(path, "line " + std::to_string(scan.line) + ": a value is missing or bad");
      }
      return v;
    }
    const unsigned n = PlyTypeSize(type);
    // at only grows by n after this check passes, so it never passes bytes.size() and the
    // subtraction cannot wrap.
    if (bytes.size() - at < n) RefuseModel(path, "the file ends inside its data");
    const double v = PlyValue(bytes.data() + at, type, format == PlyFormat::BinaryBig);
    at += n;
    return v;
  }
  // A list's length, checked against what the file can still hold.
  uint64_t Length(PlyType countType) {
    const double n = Value(countType);
    // The negated comparison also refuses NaN, because every comparison with NaN is false. A
    // length of 4 passes; -1, NaN or 2e9 is refused.
    if (!(n >= 0) || n > 1e9) RefuseModel(path, "a list has a bad length");
    return static_cast<uint64_t>(n);
  }
};

// Only these lists yield corners. Lists of any other name, or in any other element, are read and
// dropped.
bool IsFaceList(const PlyElement& element, const PlyProperty& p) {
  return element.name == "face" && p.list &&
         (p.name == "vertex_indices" || p.name == "vertex_index");
}

// Values arrive in the header's property order, and each is kept only when its index is one of the
// x, y or z columns. For properties "nx x y z", xyz is {1,2,3} and nx is read and discarded. Lists
// are consumed as a length followed by that many values.
void ReadVertexRecord(PlyRecordReader& in, const PlyElement& element, const std::array<int, 3>& xyz,
                      Mesh& mesh) {
  double c[3] = {0, 0, 0};
  for (size_t i = 0; i < element.properties.size(); ++i) {
    const PlyProperty& p = element.properties[i];
    if (p.list) {
      for (uint64_t n = in.Length(p.countType); n > 0; --n) in.Value(p.type);
      continue;
    }
    const double v = in.Value(p.type);
    for (int k = 0; k < 3; ++k) {
      if (xyz[k] == static_cast<int>(i)) c[k] = v;
    }
  }
  AddVertex(mesh, in.path, c[0], c[1], c[2]);
}

// Every element other than "vertex" comes here, so elements the reader does not use are consumed
// record by record without adding triangles.
void ReadFaceRecord(PlyRecordReader& in, const PlyElement& element, Mesh& mesh,
                    std::vector<uint64_t>& corners) {
  for (const PlyProperty& p : element.properties) {
    if (!p.list) {
      in.Value(p.type);
      continue;
    }
    const uint64_t n = in.Length(p.countType);
    // Cleared for every list, so a non-face list leaves corners empty and its fan loop adds
    // nothing.
    corners.clear();
    for (uint64_t k = 0; k < n; ++k) {
      const double v = in.Value(p.type);
      if (IsFaceList(element, p)) {
        // Indices may only name vertices already added. This needs the vertex element to come
        // before the face element in the header. NaN fails the first test.
        if (!(v >= 0) || v >= static_cast<double>(mesh.VertexCount())) {
          RefuseModel(in.path, "a face names vertex " + std::to_string(static_cast<int64_t>(v)) +
                                   " of " + std::to_string(mesh.VertexCount()) + " (from 0)");
        }
        corners.push_back(static_cast<uint64_t>(v));
      }
    }
    // Fan from the first corner: with corners {a,b,c,d,e} the triangles are (a,b,c), (a,c,d) and
    // (a,d,e). Fewer than three corners give none.
    for (size_t i = 2; i < corners.size(); ++i) {
      AddTriangle(mesh, in.path, corners[0], corners[i - 1], corners[i]);
    }
  }
}

std::array<int, 3> CoordinateColumns(const std::string& path, const PlyElement& element) {
  std::array<int, 3> xyz = {-1, -1, -1};
  for (size_t i = 0; i < element.properties.size(); ++i) {
    const PlyProperty& p = element.properties[i];
    for (int k = 0; k < 3; ++k) {
      // 'x' + k spells "x", "y", "z". When a name repeats, the last non-list property with it
      // wins.
      if (!p.list && p.name == std::string(1, static_cast<char>('x' + k))) {
        xyz[k] = static_cast<int>(i);
      }
    }
  }
  if (xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0) RefuseModel(path, "the vertices lack x, y or z");
  return xyz;
}

}  // namespace

void ReadPly(const std::string& path, Mesh& mesh) {
  MappedFile file;
  MapModelFile(file, path);
  ParsePly(path, file.bytes(), mesh);
}

void ParsePly(const std::string& path, std::string_view bytes, Mesh& mesh) {
  const PlyHeader header = ReadPlyHeader(path, bytes);
  PlyRecordReader in{path, bytes, header.format, header.bodyStart};
  in.scan.text = bytes;
  in.scan.at = header.bodyStart;
  // Counts the header's newlines so ASCII messages give file line numbers. A header of 9 lines
  // puts the first body line at 10, because line starts at 1.
  for (size_t i = 0; i < header.bodyStart; ++i) in.scan.line += bytes[i] == '\n' ? 1 : 0;
  // Reused across every face record, so each record does not allocate anew.
  std::vector<uint64_t> corners;
  for (const PlyElement& element : header.elements) {
    const bool vertices = element.name == "vertex";
    const std::array<int, 3> xyz =
        vertices ? CoordinateColumns(path, element) : std::array<int, 3>{};
    // Three coordinates a vertex; this only reserves capacity.
    if (vertices) mesh.positions.reserve(element.count * 3);
    // Elements are read in header order, and each record is read completely before the next one
    // starts.
    for (uint64_t r = 0; r < element.count; ++r) {
      if (vertices) {
        ReadVertexRecord(in, element, xyz, mesh);
      } else {
        ReadFaceRecord(in, element, mesh, corners);
      }
    }
  }
  CheckMeshHasTriangles(mesh, path);
}

}  // namespace dw
