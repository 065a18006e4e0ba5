// OBJ: "v x y z [w]" lines and "f" lines of vertex references (i, i/t, i//n, i/t/n; negative
// counts back from the newest vertex). Polygons become fans; groups, objects, materials,
// texture coordinates, normals and everything else are passed over.
#include <vector>

#include "depth/model/model_readers.h"
#include "depth/model/text_scan.h"

namespace dw {
namespace {

std::string AtLine(const TextScan& scan) {
  return "line " + std::to_string(scan.line) + ": ";
}

void ReadVertex(const std::string& path, TextScan& scan, Mesh& mesh) {
  double c[3];
  for (double& v : c) {
    if (!WordToDouble(NextWord(scan), v)) {
      RefuseModel(path, AtLine(scan) + "a vertex needs three numbers");
    }
  }
  AddVertex(mesh, path, c[0], c[1], c[2]);
}

// A vertex reference as an index from 0; positive references may name vertices given later,
// so they are checked once the whole file is read.
uint64_t VertexReference(const std::string& path, const TextScan& scan, std::string_view word,
                         uint64_t vertices) {
  const size_t slash = word.find('/');
  int64_t n = 0;
  if (!WordToInt(word.substr(0, slash), n) || n == 0) {
    RefuseModel(
        path, AtLine(scan) + "'" + std::string(word.substr(0, 40)) + "' is not a vertex reference");
  }
  if (n > 0) return static_cast<uint64_t>(n - 1);
  if (static_cast<uint64_t>(-(n + 1)) >= vertices) {
    RefuseModel(path, AtLine(scan) + "vertex " + std::to_string(n) + " counts back past the " +
                          std::to_string(vertices) + " vertices given so far");
  }
  return vertices - static_cast<uint64_t>(-n);
}

void ReadFace(const std::string& path, TextScan& scan, Mesh& mesh, std::vector<uint64_t>& corners) {
  corners.clear();
  for (std::string_view word = NextWord(scan); !word.empty(); word = NextWord(scan)) {
    corners.push_back(VertexReference(path, scan, word, mesh.VertexCount()));
  }
  if (corners.size() < 3) RefuseModel(path, AtLine(scan) + "a face needs three vertices");
  for (size_t i = 2; i < corners.size(); ++i) {
    if (mesh.triangles.size() / 3 >= kMaxModelTriangles) {
      RefuseModel(path, "more than " + std::to_string(kMaxModelTriangles) + " triangles");
    }
    for (uint64_t index : {corners[0], corners[i - 1], corners[i]}) {
      if (index > UINT32_MAX) RefuseModel(path, AtLine(scan) + "a vertex reference is too large");
      mesh.triangles.push_back(static_cast<uint32_t>(index));
    }
  }
}

}  // namespace

void ReadObj(const std::string& path, Mesh& mesh) {
  MappedFile file;
  MapModelFile(file, path);
  ParseObj(path, file.bytes(), mesh);
}

void ParseObj(const std::string& path, std::string_view bytes, Mesh& mesh) {
  TextScan scan{bytes};
  std::vector<uint64_t> corners;
  do {
    const std::string_view word = NextWord(scan);
    if (word == "v") {
      ReadVertex(path, scan, mesh);
    } else if (word == "f") {
      ReadFace(path, scan, mesh, corners);
    }
  } while (NextLine(scan));
  for (uint32_t index : mesh.triangles) {
    if (index >= mesh.VertexCount()) {
      RefuseModel(path, "a face names vertex " + std::to_string(uint64_t{index} + 1) + " of " +
                            std::to_string(mesh.VertexCount()));
    }
  }
  CheckMeshHasTriangles(mesh, path);
}

}  // namespace dw
