// 3D models as depth input: OBJ, STL, PLY, glTF and GLB files, told by their names, drawn at
// the size asked for (1024 x 768 when none is; one side alone keeps 4:3).
#pragma once

#include <cstdint>
#include <string>

#include "depth/depth_map.h"
#include "depth/model/model_view.h"

namespace dw {

inline constexpr uint32_t kModelDefaultWidth = 1024, kModelDefaultHeight = 768;

bool IsModelName(const std::string& path);
// The size a drawn source (a model, text alone) gets: as asked, 1024 x 768 when nothing is,
// one side alone keeping 4:3.
void DrawingSize(uint32_t& width, uint32_t& height);
// Reads the model and hands its depth to the sink row by row, white being 1.
void ReadModel(const std::string& path, GreyImageSink& sink, uint32_t width, uint32_t height,
               const ModelView& view);
// The mesh of a model file, by its name's extension.
void ReadModelMesh(const std::string& path, Mesh& mesh);

}  // namespace dw
