// The binary data of a glTF model: its buffers (embedded base64, a file beside the model, or the
// binary chunk of a .glb) and the typed arrays its accessors describe, every range checked.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "depth/model/json.h"
#include "depth/model/mesh.h"

namespace dw {

struct GltfData {
  std::string path;    // the model, for messages
  std::string folder;  // its folder: external buffers must lie in it or below
  const JsonValue* root = nullptr;
  std::string_view binaryChunk;                    // of a .glb; empty otherwise
  std::vector<std::string> decoded;                // embedded buffers, decoded
  std::vector<std::unique_ptr<MappedFile>> files;  // buffers in files of their own
  std::vector<std::string_view> buffers;           // each buffer's bytes, byteLength long
};

// Loads every buffer the model declares.
void LoadGltfBuffers(GltfData& data);

// An accessor's values: positions as x, y, z floats; indices as unsigned integers.
void ReadPositions(const GltfData& data, size_t accessor, std::vector<float>& out);
void ReadIndices(const GltfData& data, size_t accessor, std::vector<uint32_t>& out);

// The array member of an object and the index-th object in it, refused when missing.
const JsonValue& GltfItem(const GltfData& data, const char* array, size_t index);
// A whole number member in 0..limit, or fallback when absent; refused otherwise.
uint64_t GltfCount(const GltfData& data, const JsonValue& object, const char* name,
                   uint64_t fallback, uint64_t limit);

// The file a relative buffer URI names inside folder, or empty when it names anything else:
// an absolute path, a scheme such as http:, a ".." leaving the folder, a link leading out.
std::string BufferFileInFolder(const std::string& folder, const std::string& uri);

}  // namespace dw
