// Small models written in every format the model readers take, from one list of vertices and
// triangles, so that tests can ask for the same shape in each.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dw::test {

// A triangle mesh: v holds the vertex positions and f holds the triangles as zero-based indices
// into v, which each writer below turns into its format's own numbering.
struct Shape {
  std::vector<std::array<float, 3>> v;
  std::vector<std::array<uint32_t, 3>> f;
};

// A sphere of radius r about the origin: rings of latitude from +Y to -Y.
inline Shape UvSphere(float r, int rings = 48, int segments = 96) {
  // The top pole is vertex 0, then rings - 1 latitude rings of segments vertices each, then the
  // bottom pole; for the defaults that is 1 + 47 * 96 + 1 = 4514 vertices.
  Shape s;
  s.v.push_back({0, r, 0});
  for (int i = 1; i < rings; ++i) {
    const double th = M_PI * i / rings;
    for (int j = 0; j < segments; ++j) {
      const double ph = 2 * M_PI * j / segments;
      s.v.push_back({static_cast<float>(r * std::sin(th) * std::cos(ph)),
                     static_cast<float>(r * std::cos(th)),
                     static_cast<float>(r * std::sin(th) * std::sin(ph))});
    }
  }
  s.v.push_back({0, -r, 0});
  // ring counts the latitude rings from 0 (the ring with i = 1), and j wraps by modulo, so j + 1
  // at the last segment closes the ring on its first vertex without a seam vertex.
  const auto at = [&](int ring, int j) {
    return static_cast<uint32_t>(1 + ring * segments + (j % segments));
  };
  for (int j = 0; j < segments; ++j) s.f.push_back({0, at(0, j + 1), at(0, j)});
  // The rings - 1 vertex rings bound rings - 2 bands, each quad split into two triangles; with the
  // caps the sphere has 2 * segments * (rings - 1) triangles, 9024 for the defaults.
  for (int i = 0; i + 2 < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      s.f.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      s.f.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  const uint32_t last = static_cast<uint32_t>(s.v.size() - 1);
  // The bottom cap fans from the last vertex ring, index rings - 2, to the south pole.
  for (int j = 0; j < segments; ++j) s.f.push_back({at(rings - 2, j), at(rings - 2, j + 1), last});
  return s;
}

// A torus about the Z axis (its hole faces the eye): radii R and r.
inline Shape Torus(float R, float r, int around = 64, int tube = 24) {
  // Vertex (i, j) sits at index i * tube + j, and at() wraps both i and j, so the last ring and
  // the last tube step join the first ones: around * tube vertices and twice as many triangles,
  // 1536 and 3072 for the defaults.
  Shape s;
  for (int i = 0; i < around; ++i) {
    const double a = 2 * M_PI * i / around;
    for (int j = 0; j < tube; ++j) {
      const double b = 2 * M_PI * j / tube;
      s.v.push_back({static_cast<float>((R + r * std::cos(b)) * std::cos(a)),
                     static_cast<float>((R + r * std::cos(b)) * std::sin(a)),
                     static_cast<float>(r * std::sin(b))});
    }
  }
  const auto at = [&](int i, int j) {
    return static_cast<uint32_t>((i % around) * tube + (j % tube));
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < tube; ++j) {
      s.f.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.f.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  return s;
}

// A wedge over the square -1..1 in X and Y, rising toward +X: z = x + 1.
inline Shape Wedge() {
  Shape s;
  // Vertices 0 to 3 form the sloped top, where x = -1 gives z 0 and x = 1 gives z 2; vertices 4 to
  // 7 form a flat bottom at z = -0.5, wound the other way; no side faces are written.
  s.v = {{-1, -1, 0},     {1, -1, 2},     {1, 1, 2},     {-1, 1, 0},
         {-1, -1, -0.5f}, {1, -1, -0.5f}, {1, 1, -0.5f}, {-1, 1, -0.5f}};
  s.f = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}};
  return s;
}

inline void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
// The float's bits are copied as they are and written least significant byte first, or most
// significant first when bigEndian is set.
inline void PutFloat(std::string& out, float f, bool bigEndian = false) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>(bits >> (8 * (bigEndian ? 3 - i : i)) & 0xFF);
}
inline void PutU32(std::string& out, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * (bigEndian ? 3 - i : i)) & 0xFF);
}

inline std::string Num(float f) {
  char text[32];
  // Nine significant digits are enough for any float to read back as the same value.
  std::snprintf(text, sizeof text, "%.9g", f);
  return text;
}

// OBJ with negative references for the faces, a group, a quad split in the file as a polygon.
inline std::string AsObj(const Shape& s) {
  std::string out = "# test shape\no shape\ng all\n";
  for (const auto& v : s.v) out += "v " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]) + "\n";
  const long n = static_cast<long>(s.v.size());
  // The first index is written relative to the end of the list, so -n names the first vertex; the
  // other two are absolute and 1-based. The /1 and //2 suffixes name texture and normal entries
  // that this file never defines.
  for (const auto& f : s.f) {
    out += "f " + std::to_string(static_cast<long>(f[0]) - n) + "/1 " + std::to_string(f[1] + 1) +
           "//2 " + std::to_string(f[2] + 1) + "\n";
  }
  return out;
}

inline std::string AsBinaryStl(const Shape& s) {
  // The 80-byte header starts with "solid", as text STL does, and is followed by the triangle
  // count; each facet then takes 50 bytes (a zero normal, three vertices, two attribute bytes), so
  // the size is 84 + 50 * count.
  std::string out = std::string("solid but binary").append(64, ' ');
  PutLe32(out, static_cast<uint32_t>(s.f.size()));
  for (const auto& f : s.f) {
    for (int k = 0; k < 3; ++k) PutFloat(out, 0);
    for (uint32_t i : f) {
      for (int k = 0; k < 3; ++k) PutFloat(out, s.v[i][k]);
    }
    out += std::string(2, '\0');
  }
  return out;
}

inline std::string AsAsciiStl(const Shape& s) {
  std::string out = "solid shape\n";
  for (const auto& f : s.f) {
    out += " facet normal 0 0 0\n  outer loop\n";
    for (uint32_t i : f) {
      out += "   vertex " + Num(s.v[i][0]) + " " + Num(s.v[i][1]) + " " + Num(s.v[i][2]) + "\n";
    }
    out += "  endloop\n endfacet\n";
  }
  return out + "endsolid shape\n";
}

// PLY with the coordinates in the order z, x, y behind another property, and a second list
// property in the faces.
inline std::string AsPly(const Shape& s, const std::string& format) {
  std::string out = "ply\nformat " + format + " 1.0\ncomment test\nelement vertex " +
                    std::to_string(s.v.size()) +
                    "\nproperty uchar red\nproperty float z\nproperty float x\nproperty float y\n"
                    "element face " +
                    std::to_string(s.f.size()) +
                    "\nproperty list uchar int vertex_indices\nproperty uchar flags\nend_header\n";
  // Only "binary_big_endian" switches the byte order; any other format that is not "ascii" is
  // written little-endian.
  const bool big = format == "binary_big_endian";
  for (const auto& v : s.v) {
    if (format == "ascii") {
      out += "7 " + Num(v[2]) + " " + Num(v[0]) + " " + Num(v[1]) + "\n";
    } else {
      // The leading byte is the red property, value 7, matching the "7" of the ASCII form; the
      // flags byte after each face list is 0 in both forms.
      out += '\7';
      PutFloat(out, v[2], big), PutFloat(out, v[0], big), PutFloat(out, v[1], big);
    }
  }
  for (const auto& f : s.f) {
    if (format == "ascii") {
      out += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) +
             " 0\n";
    } else {
      out += '\3';
      for (uint32_t i : f) PutU32(out, i, big);
      out += '\0';
    }
  }
  return out;
}

// Standard Base64 with '=' padding: each group of up to three bytes gives four characters, so four
// input bytes give eight characters ending in "==".
inline std::string Base64(const std::string& in) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<uint8_t>(in[i + 2]);
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < in.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < in.size() ? digits[n & 63] : '=';
  }
  return out;
}

// The glTF JSON for the shape, its buffer named by uri (or the binary chunk when empty),
// under a node that is moved and scaled (fitting the picture undoes both).
inline std::string GltfJson(const Shape& s, const std::string& uri, size_t bufferBytes) {
  // Each vertex takes 12 bytes (three floats) and each triangle 12 bytes (three 32-bit indices),
  // so the index view starts right after the positions, as GltfBuffer lays them out.
  const size_t positions = s.v.size() * 12;
  std::string buffer = "{\"byteLength\":" + std::to_string(bufferBytes) +
                       (uri.empty() ? "" : ",\"uri\":\"" + uri + "\"") + "}";
  // Node 0 scales its child by 3 and node 1 moves the mesh by (5, 6, 7), so a vertex p appears at
  // 3 * (p + (5, 6, 7)).
  return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
         "\"nodes\":[{\"children\":[1],\"scale\":[3,3,3]},{\"mesh\":0,\"translation\":[5,6,7]}],"
         "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
         "\"buffers\":[" +
         buffer +
         "],"
         "\"bufferViews\":[{\"buffer\":0,\"byteLength\":" +
         std::to_string(positions) + "},{\"buffer\":0,\"byteOffset\":" + std::to_string(positions) +
         ",\"byteLength\":" + std::to_string(s.f.size() * 12) +
         "}],"
         "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" +
         std::to_string(s.v.size()) +
         ",\"type\":\"VEC3\"},{\"bufferView\":1,"
         "\"componentType\":5125,\"count\":" +
         std::to_string(s.f.size() * 3) + ",\"type\":\"SCALAR\"}]}";
}

inline std::string GltfBuffer(const Shape& s) {
  std::string out;
  for (const auto& v : s.v) {
    for (float c : v) PutFloat(out, c);
  }
  for (const auto& f : s.f) {
    for (uint32_t i : f) PutLe32(out, i);
  }
  return out;
}

inline std::string AsGltf(const Shape& s) {
  const std::string buffer = GltfBuffer(s);
  return GltfJson(s, "data:application/octet-stream;base64," + Base64(buffer), buffer.size());
}

inline std::string AsGlb(const Shape& s) {
  // bufferBytes is taken before the padding below, so the JSON gives the unpadded length while the
  // BIN chunk holds the padded bytes.
  std::string buffer = GltfBuffer(s);
  std::string json = GltfJson(s, "", buffer.size());
  // Both chunks must be a multiple of 4 bytes long: the JSON is padded with spaces and the binary
  // chunk with zeros.
  json.append((4 - json.size() % 4) % 4, ' ');
  buffer.append((4 - buffer.size() % 4) % 4, '\0');
  std::string out = "glTF";
  PutLe32(out, 2);
  // The total is the 12-byte file header plus an 8-byte header (length and type) for each of the
  // two chunks, plus the chunk data.
  PutLe32(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
  PutLe32(out, static_cast<uint32_t>(json.size()));
  out += "JSON" + json;
  PutLe32(out, static_cast<uint32_t>(buffer.size()));
  out += std::string("BIN\0", 4) + buffer;
  return out;
}

}  // namespace dw::test
