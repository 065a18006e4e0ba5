// A triangle mesh as the model readers give it: vertex positions and triangles of three vertex
// indices, every index checked against the positions. Readers check every count a file declares
// against the bytes the file holds before they take memory for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "depth/depth_map.h"

namespace dw {

// Larger models are refused: a million triangles is a detailed scan; fifty times that would
// take gigabytes before drawing a pixel.
inline constexpr uint64_t kMaxModelTriangles = 50'000'000;
inline constexpr uint64_t kMaxModelVertices = 50'000'000;

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

struct Mesh {
  std::vector<float> positions;     // x, y, z of each vertex
  std::vector<uint32_t> triangles;  // three vertex indices each

  // Triangle i is vertices 3i, 3i + 1 and 3i + 2, and triangles stays empty: a file that gives
  // every triangle its own three corners (binary STL) needs no list of indices.
  bool cornersInOrder = false;

  uint64_t VertexCount() const { return positions.size() / 3; }
  uint64_t TriangleCount() const {
    return cornersInOrder ? VertexCount() / 3 : triangles.size() / 3;
  }
};

// A model that cannot be read; what() is "<file>: <problem>".
class ModelError : public DepthMapError {
 public:
  using DepthMapError::DepthMapError;
};

[[noreturn]] void RefuseModel(const std::string& path, const std::string& problem);

// Adds a vertex, refusing a coordinate that is not a finite number or the vertex past the limit.
void AddVertex(Mesh& mesh, const std::string& path, double x, double y, double z);
// Refuses, as AddVertex does, the first vertex that holds a coordinate AddVertex would refuse.
void CheckVertices(const Mesh& mesh, const std::string& path);
// Adds a triangle of checked indices.
void AddTriangle(Mesh& mesh, const std::string& path, uint64_t a, uint64_t b, uint64_t c);
// Refuses a mesh without triangles.
void CheckMeshHasTriangles(const Mesh& mesh, const std::string& path);

// A model file mapped into memory whole, read-only: its pages are read as they are used and
// cost no memory of the program's own.
struct MappedFile {
  const char* data = nullptr;
  size_t size = 0;
  void* mapping = nullptr;

  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();
  std::string_view bytes() const { return {data, size}; }
};

// Maps the file, refused when it is not a regular file (a FIFO would wait) or cannot be read.
void MapModelFile(MappedFile& file, const std::string& path);

}  // namespace dw
