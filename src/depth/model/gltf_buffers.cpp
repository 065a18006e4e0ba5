// Buffers and accessors of a glTF model.
#include "depth/model/gltf_buffers.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dw {
namespace {

// Maps a character to its six-bit value, taking both the standard alphabet ('+', '/') and the
// URL-safe one ('-', '_'); anything else, whitespace included, gives -1.
int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Appends the decoded bytes to out and stops at the first '=', ignoring whatever follows it; any
// other character outside the alphabet makes it false. Each digit adds six bits, and a byte leaves
// once eight are held: "TWFu" gives 24 bits and so three bytes. Only the low held + 8 bits are
// ever read, so bits wrapping on a long input does no harm. Fewer than eight leftover bits are
// dropped.
bool DecodeBase64(std::string_view in, std::string& out) {
  out.reserve(in.size() / 4 * 3);
  uint32_t bits = 0;
  int held = 0;
  for (char c : in) {
    if (c == '=') break;
    const int d = Base64Digit(c);
    if (d < 0) return false;
    bits = bits << 6 | static_cast<uint32_t>(d);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>(bits >> held & 0xFF);
    }
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes decoded; false for a bad escape or a NUL.
bool PercentDecoded(const std::string& uri, std::string& out) {
  for (size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      out += uri[i];
      continue;
    }
    // A '%' needs two hex digits after it, so "%4" at the end or "%G1" refuses the whole name
    // rather than keeping it literally.
    if (i + 2 >= uri.size() || HexDigit(uri[i + 1]) < 0 || HexDigit(uri[i + 2]) < 0) return false;
    out += static_cast<char>(HexDigit(uri[i + 1]) * 16 + HexDigit(uri[i + 2]));
    i += 2;
  }
  // Checked after decoding, so "%00" is refused as well; a name holding a NUL would be cut short
  // by the C calls that resolve it.
  return out.find('\0') == std::string::npos;
}

[[noreturn]] void Refuse(const GltfData& data, const std::string& problem) {
  RefuseModel(data.path, problem);
}

// Buffer i takes its bytes from one of three sources and is appended to data.buffers, so buffers
// must be loaded in order from 0 for an index to match its position.
void LoadBuffer(GltfData& data, size_t i) {
  const JsonValue& buffer = GltfItem(data, "buffers", i);
  const uint64_t length = GltfCount(data, buffer, "byteLength", UINT64_MAX, UINT64_MAX);
  if (length == UINT64_MAX) Refuse(data, "buffer " + std::to_string(i) + " has no byteLength");
  const JsonValue* uri = buffer.Member("uri");
  std::string_view bytes;
  if (!uri) {
    // Only buffer 0 may stand for the binary chunk of a .glb, and only when one was found.
    if (i != 0 || data.binaryChunk.data() == nullptr) {
      Refuse(data, "buffer " + std::to_string(i) + " has no uri and no binary chunk");
    }
    bytes = data.binaryChunk;
  } else if (uri->text.rfind("data:", 0) == 0) {
    // Only a base64 data URI is read; the bytes start right after ";base64,", whose eight
    // characters are skipped.
    const size_t comma = uri->text.find(";base64,");
    data.decoded.emplace_back();
    if (comma == std::string::npos ||
        !DecodeBase64(std::string_view(uri->text).substr(comma + 8), data.decoded.back())) {
      Refuse(data, "buffer " + std::to_string(i) + " holds data that is not base64");
    }
    bytes = data.decoded.back();
  } else {
    const std::string file = BufferFileInFolder(data.folder, uri->text);
    if (file.empty()) {
      Refuse(data, "buffer " + std::to_string(i) + " names no file inside the model's folder");
    }
    // Held through a pointer so the mapping stays where it is as more files are added;
    // data.buffers keeps views into it.
    data.files.push_back(std::make_unique<MappedFile>());
    MapModelFile(*data.files.back(), file);
    bytes = data.files.back()->bytes();
  }
  // A longer source is cut to byteLength; a shorter one is refused.
  if (bytes.size() < length)
    Refuse(data, "buffer " + std::to_string(i) + " is shorter than its byteLength");
  data.buffers.push_back(bytes.substr(0, length));
}

// Where an accessor's elements lie: elementSize bytes each, stride apart, all inside the buffer.
struct AccessorSpan {
  // first points at the first element, count elements lie stride bytes apart, and componentType
  // decides how Component reads each value.
  const char* first = nullptr;
  uint64_t count = 0, stride = 0;
  int componentType = 0;
};

// Byte size of one component, or 0 for a type not in this list, which SpanOf then refuses.
unsigned ComponentSize(int type) {
  switch (type) {
    case 5120:
    case 5121:
      return 1;
    case 5122:
    case 5123:
      return 2;
    case 5125:
    case 5126:
      return 4;
    default:
      return 0;
  }
}

// Checks an accessor against the type and component count the caller wants, then checks its view
// and its buffer, and returns where its elements lie. The caps of UINT64_MAX >> 2 on offsets and
// lengths and of 252 on the stride keep the sums below from overflowing 64 bits.
AccessorSpan SpanOf(const GltfData& data, size_t index, const char* type, unsigned components) {
  const JsonValue& accessor = GltfItem(data, "accessors", index);
  const std::string name = "accessor " + std::to_string(index);
  const JsonValue* kind = accessor.Member("type");
  if (!kind || kind->text != type) Refuse(data, name + " is not of type " + type);
  if (accessor.Member("sparse")) Refuse(data, name + " is sparse, which is not read");
  AccessorSpan span;
  // The limit 6000 only bounds the number; ComponentSize decides which types are known.
  span.componentType = static_cast<int>(GltfCount(data, accessor, "componentType", 0, 6000));
  const unsigned size = ComponentSize(span.componentType) * components;
  if (size == 0) Refuse(data, name + " has an unknown component type");
  span.count = GltfCount(data, accessor, "count", 0, UINT32_MAX);
  const uint64_t view = GltfCount(data, accessor, "bufferView", UINT64_MAX, UINT64_MAX);
  if (view == UINT64_MAX) Refuse(data, name + " has no bufferView");
  const JsonValue& v = GltfItem(data, "bufferViews", view);
  const uint64_t buffer = GltfCount(data, v, "buffer", UINT64_MAX, UINT64_MAX - 1);
  if (buffer >= data.buffers.size()) Refuse(data, name + "'s view names no buffer");
  const uint64_t viewOffset = GltfCount(data, v, "byteOffset", 0, UINT64_MAX >> 2);
  const uint64_t viewLength = GltfCount(data, v, "byteLength", 0, UINT64_MAX >> 2);
  // Without byteStride the elements are packed, each one element's size after the last.
  span.stride = GltfCount(data, v, "byteStride", size, 252);
  const uint64_t offset = GltfCount(data, accessor, "byteOffset", 0, UINT64_MAX >> 2);
  const std::string_view bytes = data.buffers[buffer];
  // The last element must end inside the view, and the view inside the buffer: 10 VEC3 floats
  // (size 12) with stride 16 at offset 4 need 4 + 9 * 16 + 12 = 160 bytes of view.
  if (viewOffset + viewLength > bytes.size() || span.stride < size ||
      (span.count > 0 && offset + (span.count - 1) * span.stride + size > viewLength)) {
    Refuse(data, name + " reaches past the end of its buffer");
  }
  span.first = bytes.data() + viewOffset + offset;
  return span;
}

// SpanOf has already refused any type ComponentSize does not know, so the default case reads only
// the four-byte float type. memcpy reads values that need not be aligned.
double Component(const char* p, int type) {
  switch (type) {
    case 5120:
      return static_cast<int8_t>(*p);
    case 5121:
      return static_cast<uint8_t>(*p);
    case 5122: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 5123: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 5125: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

}  // namespace

const JsonValue& GltfItem(const GltfData& data, const char* array, size_t index) {
  const JsonValue* list = data.root->Member(array);
  if (!list || list->kind != JsonValue::Kind::Array || index >= list->items.size() ||
      list->items[index].kind != JsonValue::Kind::Object) {
    Refuse(data, std::string(array) + " " + std::to_string(index) + " is missing");
  }
  return list->items[index];
}

// The test number < 9.2e18 keeps the cast within uint64_t, and the negated comparison refuses NaN
// as well. The fallback is returned unchecked, so callers pass a value no member can have, such as
// UINT64_MAX, to tell an absent member apart.
uint64_t GltfCount(const GltfData& data, const JsonValue& object, const char* name,
                   uint64_t fallback, uint64_t limit) {
  const JsonValue* v = object.Member(name);
  if (!v) return fallback;
  if (!v->IsNumber() || !(v->number >= 0 && v->number < 9.2e18) ||
      v->number != std::floor(v->number) || static_cast<uint64_t>(v->number) > limit) {
    Refuse(data, std::string("a bad ") + name);
  }
  return static_cast<uint64_t>(v->number);
}

std::string BufferFileInFolder(const std::string& folder, const std::string& uri) {
  std::string name;
  // Decoding comes first, so an escaped "%2e%2e" meets the same checks as "..".
  if (!PercentDecoded(uri, name) || name.empty() || name[0] == '/' || name[0] == '\\') return {};
  const size_t colon = name.find(':');
  if (colon != std::string::npos && colon < name.find('/')) return {};  // a scheme
  // realpath resolves "..", "." and symbolic links in both the folder and the file, so the prefix
  // test compares real places; a missing file also makes it fail.
  char* base = ::realpath(folder.c_str(), nullptr);
  if (!base) return {};
  const std::string root = base;
  std::free(base);
  char* resolved = ::realpath((root + "/" + name).c_str(), nullptr);
  if (!resolved) return {};
  const std::string file = resolved;
  std::free(resolved);
  // Comparing against root plus a slash keeps "/models2/x" out of "/models"; when root is "/"
  // itself, every file passes.
  if (file.rfind(root == "/" ? root : root + "/", 0) != 0) return {};
  return file;
}

void LoadGltfBuffers(GltfData& data) {
  const JsonValue* list = data.root->Member("buffers");
  const size_t count = list ? list->items.size() : 0;
  for (size_t i = 0; i < count; ++i) LoadBuffer(data, i);
}

void ReadPositions(const GltfData& data, size_t accessor, std::vector<float>& out) {
  const AccessorSpan span = SpanOf(data, accessor, "VEC3", 3);
  // Only float positions are read; SpanOf ensures a stride of at least 12, so each copy of three
  // floats stays inside the view.
  if (span.componentType != 5126) Refuse(data, "positions that are not floats are not read");
  out.resize(span.count * 3);
  for (uint64_t i = 0; i < span.count; ++i) {
    std::memcpy(&out[i * 3], span.first + i * span.stride, 12);
  }
}

void ReadIndices(const GltfData& data, size_t accessor, std::vector<uint32_t>& out) {
  const AccessorSpan span = SpanOf(data, accessor, "SCALAR", 1);
  // Only the unsigned types are accepted, so the cast to uint32_t loses nothing.
  if (span.componentType != 5121 && span.componentType != 5123 && span.componentType != 5125) {
    Refuse(data, "indices must be unsigned integers");
  }
  out.resize(span.count);
  for (uint64_t i = 0; i < span.count; ++i) {
    out[i] = static_cast<uint32_t>(Component(span.first + i * span.stride, span.componentType));
  }
}

}  // namespace dw
