// glTF 2.0, as .gltf text or .glb: the triangles of every mesh primitive the default scene's
// nodes place, with the nodes' transforms applied.
#include <array>
#include <cmath>
#include <cstring>

#include "depth/model/gltf_buffers.h"
#include "depth/model/model_readers.h"

namespace dw {
namespace {

using Matrix = std::array<double, 16>;  // column-major, as glTF writes it
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// These bound the depth of nested nodes and the total node visits over the whole scene, so a cycle
// among children or a heavily shared tree is refused instead of recursing without end.
constexpr int kMaxNodeDepth = 64;
constexpr uint64_t kMaxNodeVisits = 100'000;

uint32_t Little32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // the machines this runs on are little-endian, as the format is
}

// Multiplies a by b, both column-major, with element (r, c) at c * 4 + r, each the sum over k of
// a's row r times b's column c. With a as the parent and b as the child, the child's transform
// moves a point first.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = sum;
    }
  }
  return m;
}

// Numbers of an array member, exactly n of them, or the fallback when absent.
template <size_t N>
std::array<double, N> Numbers(const GltfData& data, const JsonValue& node, const char* name,
                              const std::array<double, N>& fallback) {
  const JsonValue* v = node.Member(name);
  if (!v) return fallback;
  std::array<double, N> out{};
  // An absent member gives the fallback; a present one must be an array of exactly N finite
  // numbers, or the model is refused.
  if (v->kind != JsonValue::Kind::Array || v->items.size() != N) {
    RefuseModel(data.path, std::string("a node's ") + name + " has the wrong length");
  }
  for (size_t i = 0; i < N; ++i) {
    if (!v->items[i].IsNumber() || !std::isfinite(v->items[i].number)) {
      RefuseModel(data.path, std::string("a node's ") + name + " holds a bad number");
    }
    out[i] = v->items[i].number;
  }
  return out;
}

// A matrix member wins over translation, rotation and scale. Otherwise the result is T * R * S: r
// is the rotation of the quaternion (x, y, z, w), each of its first three columns is scaled by the
// matching scale factor, and the translation goes into the fourth column. Scale {2, 1, 1} with no
// rotation doubles m[0] alone.
Matrix LocalTransform(const GltfData& data, const JsonValue& node) {
  if (node.Member("matrix")) return Numbers<16>(data, node, "matrix", kIdentity);
  const auto t = Numbers<3>(data, node, "translation", {0, 0, 0});
  const auto q = Numbers<4>(data, node, "rotation", {0, 0, 0, 1});
  const auto s = Numbers<3>(data, node, "scale", {1, 1, 1});
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  const Matrix r = {1 - 2 * (y * y + z * z),
                    2 * (x * y + z * w),
                    2 * (x * z - y * w),
                    0,
                    2 * (x * y - z * w),
                    1 - 2 * (x * x + z * z),
                    2 * (y * z + x * w),
                    0,
                    2 * (x * z + y * w),
                    2 * (y * z - x * w),
                    1 - 2 * (x * x + y * y),
                    0,
                    0,
                    0,
                    0,
                    1};
  Matrix m = r;
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 3; ++k) m[c * 4 + k] *= s[c];
  }
  m[12] = t[0], m[13] = t[1], m[14] = t[2];
  return m;
}

// The triangles of one primitive: mode 4 (triangles), 5 (strip) or 6 (fan); points and lines
// have none.
void AddPrimitive(const GltfData& data, const JsonValue& primitive, const Matrix& m, Mesh& mesh) {
  // Mode defaults to triangles, and any value above 6 is refused; modes 0 to 3, or a primitive
  // without POSITION, add nothing here.
  const uint64_t mode = GltfCount(data, primitive, "mode", 4, 6);
  const JsonValue* attributes = primitive.Member("attributes");
  const JsonValue* position = attributes ? attributes->Member("POSITION") : nullptr;
  if (mode < 4 || !position) return;
  std::vector<float> p;
  ReadPositions(data, GltfCount(data, *attributes, "POSITION", 0, UINT32_MAX), p);
  std::vector<uint32_t> index;
  if (primitive.Member("indices")) {
    ReadIndices(data, GltfCount(data, primitive, "indices", 0, UINT32_MAX), index);
  } else {
    // Without indices the vertices are taken in order, one index each.
    index.resize(p.size() / 3);
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<uint32_t>(i);
  }
  // The primitive's vertices are appended to a mesh shared by all primitives, so its indices are
  // offset by the vertex count already there.
  const uint64_t first = mesh.VertexCount();
  for (size_t v = 0; v < p.size(); v += 3) {
    const double x = p[v], y = p[v + 1], z = p[v + 2];
    AddVertex(mesh, data.path, m[0] * x + m[4] * y + m[8] * z + m[12],
              m[1] * x + m[5] * y + m[9] * z + m[13], m[2] * x + m[6] * y + m[10] * z + m[14]);
  }
  const size_t n = index.size();
  // Indices are checked against this primitive's own vertices before any triangle is added.
  for (uint32_t i : index) {
    if (i >= p.size() / 3) {
      RefuseModel(data.path, "an index names vertex " + std::to_string(i) + " of a primitive's " +
                                 std::to_string(p.size() / 3));
    }
  }
  // Triangles advance three indices at a time, strips and fans one, and trailing indices that make
  // no full triangle are dropped. A strip over 0..4 gives (0,1,2), (2,1,3), (2,3,4), with each odd
  // one swapped to keep the winding; a fan over 0..4 gives (0,1,2), (0,2,3), (0,3,4).
  for (size_t i = 0; i + 2 < n; i += mode == 4 ? 3 : 1) {
    uint32_t a = index[i], b = index[i + 1], c = index[i + 2];
    if (mode == 5 && i % 2 == 1) std::swap(a, b);
    if (mode == 6) a = index[0], b = index[i + 1], c = index[i + 2];
    AddTriangle(mesh, data.path, first + a, first + b, first + c);
  }
}

// A node index must be a whole number in 0..2^32-1; GltfItem checks whether such a node exists.
size_t NodeIndex(const GltfData& data, const JsonValue& v) {
  if (!v.IsNumber() || !(v.number >= 0 && v.number < 4294967296.0) ||
      v.number != std::floor(v.number)) {
    RefuseModel(data.path, "a bad node index");
  }
  return static_cast<size_t>(v.number);
}

void AddMesh(const GltfData& data, size_t index, const Matrix& m, Mesh& mesh) {
  const JsonValue& item = GltfItem(data, "meshes", index);
  if (const JsonValue* primitives = item.Member("primitives")) {
    for (const JsonValue& primitive : primitives->items) AddPrimitive(data, primitive, m, mesh);
  }
}

// One walk serves every root node of the scene, so the visit count bounds the whole scene rather
// than each tree.
struct SceneWalk {
  const GltfData& data;
  Mesh& mesh;
  uint64_t visits = 0;

  void Node(size_t index, const Matrix& parent, int depth) {
    if (depth > kMaxNodeDepth || ++visits > kMaxNodeVisits) {
      RefuseModel(data.path, "its nodes nest too deeply or too often (a cycle?)");
    }
    const JsonValue& node = GltfItem(data, "nodes", index);
    // The node's world transform is its parent's times its own, and it is passed down to the
    // children.
    const Matrix m = Multiply(parent, LocalTransform(data, node));
    if (node.Member("mesh")) AddMesh(data, GltfCount(data, node, "mesh", 0, UINT32_MAX), m, mesh);
    if (const JsonValue* children = node.Member("children")) {
      for (const JsonValue& child : children->items) Node(NodeIndex(data, child), m, depth + 1);
    }
  }
};

// The JSON text of a .glb, and its binary chunk.
std::string_view GlbChunks(const std::string& path, std::string_view bytes, std::string_view& bin) {
  // A .glb starts with a 12-byte header (version 2 at offset 4, total length at 8) and then the
  // JSON chunk's length and type at 12 and 16, so its text starts at 20.
  if (bytes.size() < 20 || Little32(bytes.data() + 4) != 2)
    RefuseModel(path, "not a glTF 2.0 binary file");
  // The declared length is never trusted beyond the bytes actually at hand.
  const uint64_t length = std::min<uint64_t>(Little32(bytes.data() + 8), bytes.size());
  const uint64_t jsonLength = Little32(bytes.data() + 12);
  // The JSON chunk must come first, tagged with the type value tested here, and fit within the
  // length.
  if (Little32(bytes.data() + 16) != 0x4E4F534A || 20 + jsonLength > length) {
    RefuseModel(path, "the binary file's first chunk is not its JSON");
  }
  const uint64_t next = 20 + jsonLength;
  // A chunk that follows the JSON and carries the binary type becomes binaryChunk; anything else
  // after the JSON is ignored. The sums are 64-bit, so 32-bit lengths cannot wrap them.
  if (next + 8 <= length && Little32(bytes.data() + next + 4) == 0x004E4942) {
    const uint64_t binLength = Little32(bytes.data() + next);
    if (next + 8 + binLength > length)
      RefuseModel(path, "the binary chunk runs past the file's end");
    bin = bytes.substr(next + 8, binLength);
  }
  return bytes.substr(20, jsonLength);
}

}  // namespace

void ReadGltf(const std::string& path, Mesh& mesh) {
  // The mapping lives until parsing ends, as the views into it require.
  MappedFile file;
  MapModelFile(file, path);
  ParseGltf(path, file.bytes(), mesh);
}

void ParseGltf(const std::string& path, std::string_view bytes, Mesh& mesh) {
  GltfData data;
  data.path = path;
  const size_t slash = path.rfind('/');
  // The folder keeps its trailing slash; a bare file name's folder is ".".
  data.folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string_view text = bytes;
  if (text.substr(0, 4) == "glTF") text = GlbChunks(path, text, data.binaryChunk);
  JsonValue root;
  std::string problem;
  if (!ParseJson(text, root, problem)) RefuseModel(path, "not valid JSON (" + problem + ")");
  if (root.kind != JsonValue::Kind::Object) RefuseModel(path, "not a glTF model");
  // root lives only for this call, and data and the walk that point to it do not outlive it.
  data.root = &root;
  // Buffers load before the scene walk, because every accessor reads data.buffers.
  LoadGltfBuffers(data);
  SceneWalk walk{data, mesh};
  const JsonValue* scenes = root.Member("scenes");
  if (scenes && !scenes->items.empty()) {
    // With no "scene" member the first scene is taken.
    const JsonValue& scene =
        GltfItem(data, "scenes", GltfCount(data, root, "scene", 0, UINT32_MAX));
    if (const JsonValue* nodes = scene.Member("nodes")) {
      for (const JsonValue& n : nodes->items) walk.Node(NodeIndex(data, n), kIdentity, 0);
    }
  } else if (const JsonValue* meshes = root.Member("meshes")) {
    // Without a scene every mesh is drawn once, where it stands.
    for (size_t i = 0; i < meshes->items.size(); ++i) AddMesh(data, i, kIdentity, mesh);
  }
  // A model whose scene places no triangles is refused.
  CheckMeshHasTriangles(mesh, path);
}

}  // namespace dw
