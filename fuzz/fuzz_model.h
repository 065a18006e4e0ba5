// Fuzzing a model reader: the input is the model file's bytes; a model that reads is drawn
// small, so the camera and the rasteriser see every mesh a reader lets through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "depth/model/model_readers.h"
#include "depth/model/model_view.h"

namespace dw::fuzz {

inline void ReadAndDrawModel(void (*parse)(const std::string&, std::string_view, Mesh&),
                             const uint8_t* data, size_t size) {
  Mesh mesh;
  try {
    parse("/nonexistent/model", std::string_view(reinterpret_cast<const char*>(data), size), mesh);
    ModelView view;
    view.fov = size % 2 ? 40 : 0;
    DrawModelDepth(mesh, "model", 64, 48, view);
  } catch (const ModelError&) {
  }
}

}  // namespace dw::fuzz
