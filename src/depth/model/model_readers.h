// The model formats: each reads a whole file into a mesh, or refuses it with one line naming
// path. The Parse functions take the file's bytes (a glTF model's external buffers are still
// looked for beside path).
#pragma once

#include <string>
#include <string_view>

#include "depth/model/mesh.h"

namespace dw {

void ReadStl(const std::string& path, Mesh& mesh);   // ASCII and binary
void ReadObj(const std::string& path, Mesh& mesh);   // v and f lines; polygons as fans
void ReadPly(const std::string& path, Mesh& mesh);   // ASCII and binary of either byte order
void ReadGltf(const std::string& path, Mesh& mesh);  // .gltf and .glb, the default scene

void ParseStl(const std::string& path, std::string_view bytes, Mesh& mesh);
void ParseObj(const std::string& path, std::string_view bytes, Mesh& mesh);
void ParsePly(const std::string& path, std::string_view bytes, Mesh& mesh);
void ParseGltf(const std::string& path, std::string_view bytes, Mesh& mesh);

}  // namespace dw
