// A model file to a depth image.
#include "depth/model/model_source.h"

#include <cctype>

#include "depth/model/model_readers.h"

namespace dw {
namespace {

// Gives the text after the last dot, lowercased, or an empty string when there is no dot or the
// last dot comes before the last slash: "Cube.STL" gives "stl", while "scans.v2/cube" gives
// nothing.
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

bool IsModelName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == "obj" || ext == "stl" || ext == "ply" || ext == "gltf" || ext == "glb";
}

void DrawingSize(uint32_t& width, uint32_t& height) {
  if (width == 0 && height == 0) width = kModelDefaultWidth, height = kModelDefaultHeight;
  // Only the height was given, so the width is four thirds of it, rounded to the nearest whole
  // pixel (768 gives 3073 / 3 = 1024), computed in 64 bits so that a large height cannot overflow.
  if (width == 0) width = static_cast<uint32_t>((uint64_t{height} * 4 + 1) / 3);
  // Only the width was given, so the height is three quarters of it, with halves rounded up: 1022
  // gives 3068 / 4 = 767.
  if (height == 0) height = static_cast<uint32_t>((uint64_t{width} * 3 + 2) / 4);
}

void ReadModelMesh(const std::string& path, Mesh& mesh) {
  const std::string ext = LowerExtension(path);
  if (ext == "obj") {
    ReadObj(path, mesh);
  } else if (ext == "stl") {
    ReadStl(path, mesh);
  } else if (ext == "ply") {
    ReadPly(path, mesh);
  } else {
    // Every extension other than obj, stl and ply lands here, not only gltf and glb.
    ReadGltf(path, mesh);
  }
}

void ReadModel(const std::string& path, GreyImageSink& sink, uint32_t width, uint32_t height,
               const ModelView& view) {
  DrawingSize(width, height);
  Mesh mesh;
  ReadModelMesh(path, mesh);
  const std::vector<float> depth = DrawModelDepth(mesh, path, width, height, view);
  // Assigning an empty mesh lets its vertex and triangle storage go before the rows are handed to
  // the sink.
  mesh = Mesh();
  sink.Begin(width, height, 1.0);
  std::vector<double> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) row[x] = depth[size_t{y} * width + x];
    sink.Row(row.data());
  }
}

}  // namespace dw
