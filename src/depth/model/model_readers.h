// The model formats: each reads a whole file into a mesh, or refuses it with one line.
#pragma once

#include <string>

#include "depth/model/mesh.h"

namespace dw {

void ReadStl(const std::string& path, Mesh& mesh);   // ASCII and binary
void ReadObj(const std::string& path, Mesh& mesh);   // v and f lines; polygons as fans
void ReadPly(const std::string& path, Mesh& mesh);   // ASCII and binary of either byte order
void ReadGltf(const std::string& path, Mesh& mesh);  // .gltf and .glb, the default scene

}  // namespace dw
