// Building a mesh with every value checked, and reading a model file whole.
#include "depth/model/mesh.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace dw {

// Every refusal goes through this throw, with the path put in front of the message.
void RefuseModel(const std::string& path, const std::string& problem) {
  throw ModelError(path + ": " + problem);
}

namespace {

// Coordinates beyond float's range would become infinite when kept; far beyond any model's,
// they would overflow the arithmetic that fits the model to the picture.
void CheckCoordinate(double c, uint64_t vertex, const std::string& path) {
  if (!std::isfinite(c)) {
    RefuseModel(
        path, "vertex " + std::to_string(vertex) + " has a coordinate that is not a finite number");
  }
  // Values past 1e37 are refused, leaving ample room below float's largest value of about 3.4e38.
  if (std::fabs(c) > 1e37) {
    RefuseModel(path,
                "vertex " + std::to_string(vertex) + " lies too far out (coordinates up to 1e37)");
  }
}

}  // namespace

void CheckVertices(const Mesh& mesh, const std::string& path) {
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const float c = mesh.positions[i];
    // A cheap test comes first, and only a value that fails it, NaN included, goes on to
    // CheckCoordinate for the message. Vertices are numbered from 1, so positions[7] belongs to
    // vertex 3.
    if (!(std::fabs(c) <= 1e37f)) CheckCoordinate(c, i / 3 + 1, path);
  }
}

void AddVertex(Mesh& mesh, const std::string& path, double x, double y, double z) {
  // The checks run before the push, so a refused vertex leaves the mesh unchanged.
  for (double c : {x, y, z}) CheckCoordinate(c, mesh.VertexCount() + 1, path);
  if (mesh.VertexCount() >= kMaxModelVertices) {
    RefuseModel(path, "more than " + std::to_string(kMaxModelVertices) + " vertices");
  }
  mesh.positions.push_back(static_cast<float>(x));
  mesh.positions.push_back(static_cast<float>(y));
  mesh.positions.push_back(static_cast<float>(z));
}

void AddTriangle(Mesh& mesh, const std::string& path, uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t count = mesh.VertexCount();
  for (uint64_t index : {a, b, c}) {
    // Indices are zero-based here but are numbered from 1 in the message.
    if (index >= count) {
      RefuseModel(path, "a face names vertex " + std::to_string(index + 1) + " of " +
                            std::to_string(count));
    }
  }
  if (mesh.TriangleCount() >= kMaxModelTriangles) {
    RefuseModel(path, "more than " + std::to_string(kMaxModelTriangles) + " triangles");
  }
  mesh.triangles.push_back(static_cast<uint32_t>(a));
  mesh.triangles.push_back(static_cast<uint32_t>(b));
  mesh.triangles.push_back(static_cast<uint32_t>(c));
}

void CheckMeshHasTriangles(const Mesh& mesh, const std::string& path) {
  if (mesh.TriangleCount() == 0) RefuseModel(path, "the model has no triangles");
}

MappedFile::~MappedFile() {
  if (mapping) ::munmap(mapping, size);
}

void MapModelFile(MappedFile& file, const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before fstat refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) RefuseModel(path, std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RefuseModel(path, "not a regular file");
  }
  // An empty file is refused before mmap, which cannot map zero bytes.
  if (st.st_size == 0) {
    ::close(fd);
    RefuseModel(path, "the file is empty");
  }
  void* mapping = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // errno is saved before close, which may change it; the mapping stays valid after the descriptor
  // is closed.
  const int err = errno;
  ::close(fd);
  if (mapping == MAP_FAILED) RefuseModel(path, std::strerror(err));
  file.mapping = mapping;
  file.size = static_cast<size_t>(st.st_size);
  file.data = static_cast<const char*>(mapping);
}

}  // namespace dw
