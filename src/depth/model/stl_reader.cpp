// STL: binary (an 80-byte header, a triangle count, 50 bytes a triangle) or ASCII (facets of
// "vertex x y z" lines). A binary file may begin with "solid" too; its length tells it apart.
#include <cmath>
#include <cstring>

#include "depth/model/model_readers.h"
#include "depth/model/text_scan.h"

namespace dw {
namespace {

float LittleFloat(const char* p) {
  uint32_t bits = static_cast<uint32_t>(static_cast<uint8_t>(p[0])) |
                  static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
                  static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 |
                  static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

uint32_t DeclaredCount(std::string_view bytes) {
  uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<uint8_t>(bytes[80 + i]);
  return count;
}

bool IsBinaryStl(std::string_view bytes) {
  return bytes.size() >= 84 && 84 + uint64_t{50} * DeclaredCount(bytes) == bytes.size();
}

void ReadBinaryStl(const std::string& path, std::string_view bytes, Mesh& mesh) {
  if (bytes.size() < 84) RefuseModel(path, "too short for an STL file");
  const uint64_t count = DeclaredCount(bytes);
  if (84 + 50 * count != bytes.size()) {
    RefuseModel(path, "declares " + std::to_string(count) + " triangles but holds " +
                          std::to_string(bytes.size()) + " bytes (" +
                          std::to_string(84 + 50 * count) + " expected)");
  }
  if (count > kMaxModelTriangles) {
    RefuseModel(path, "more than " + std::to_string(kMaxModelTriangles) + " triangles");
  }
  if (count * 3 > kMaxModelVertices) {
    RefuseModel(path, "more than " + std::to_string(kMaxModelVertices) + " vertices");
  }
  // Three vertices of its own for every triangle, taken as they stand and checked at once.
  mesh.positions.resize(count * 9);
  mesh.cornersInOrder = true;
  float* out = mesh.positions.data();
  bool allFinite = true;
  for (uint64_t t = 0; t < count; ++t) {
    const char* at = bytes.data() + 84 + 50 * t + 12;
    for (int k = 0; k < 9; ++k) {
      const float c = LittleFloat(at + 4 * k);
      allFinite &= std::fabs(c) <= 1e37f;  // false for NaN too
      *out++ = c;
    }
  }
  if (!allFinite) CheckVertices(mesh, path);  // finds the first and names it
}

// One "outer loop" of vertices, made a fan of triangles at "endloop".
void ReadAsciiStl(const std::string& path, std::string_view bytes, Mesh& mesh) {
  TextScan scan{bytes};
  uint64_t loopStart = 0, inLoop = 0;
  for (std::string_view word = NextWordAnywhere(scan); !word.empty();
       word = NextWordAnywhere(scan)) {
    if (word == "vertex") {
      double c[3];
      for (double& v : c) {
        if (!WordToDouble(NextWord(scan), v)) {
          RefuseModel(path, "line " + std::to_string(scan.line) + ": a vertex needs three numbers");
        }
      }
      if (inLoop == 0) loopStart = mesh.VertexCount();
      AddVertex(mesh, path, c[0], c[1], c[2]);
      ++inLoop;
    } else if (word == "endloop" || word == "endfacet") {
      for (uint64_t i = 2; i < inLoop; ++i) {
        AddTriangle(mesh, path, loopStart, loopStart + i - 1, loopStart + i);
      }
      inLoop = 0;
    }
  }
}

}  // namespace

void ReadStl(const std::string& path, Mesh& mesh) {
  MappedFile file;
  MapModelFile(file, path);
  ParseStl(path, file.bytes(), mesh);
}

void ParseStl(const std::string& path, std::string_view bytes, Mesh& mesh) {
  if (!IsBinaryStl(bytes) && bytes.substr(0, 5) == "solid") {
    ReadAsciiStl(path, bytes, mesh);
  } else {
    ReadBinaryStl(path, bytes, mesh);
  }
  CheckMeshHasTriangles(mesh, path);
}

}  // namespace dw
