// 3D models as depth: every format gives the same map of the same shape, the depth is linear in
// the distance from the eye, the view turns as asked, and hostile files are refused in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "depth/model/model_readers.h"
#include "depth/model/model_source.h"
#include "support/models.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Model depth always arrives with white 1.0, so values lie on a 0 to 1 scale without division.
struct CapturedDepth : GreyImageSink {
  uint32_t width = 0, height = 0;
  std::vector<double> values;
  void Begin(uint32_t w, uint32_t h, double white) override {
    width = w, height = h;
    EXPECT_EQ(white, 1.0);
  }
  void Row(const double* grey) override { values.insert(values.end(), grey, grey + width); }
  // Values are stored row after row, so pixel (x, y) is at y * width + x.
  double At(uint32_t x, uint32_t y) const { return values[size_t{y} * width + x]; }
};

// Each read must deliver exactly width * height values, one per pixel.
CapturedDepth DepthOf(const std::string& path, uint32_t width, uint32_t height,
                      const ModelView& view = {}) {
  CapturedDepth depth;
  ReadModel(path, depth, width, height, view);
  EXPECT_EQ(depth.values.size(), size_t{width} * height);
  return depth;
}

TEST(ModelFormats, EveryFormatGivesTheSameMap) {
  const test::Shape sphere = test::UvSphere(1.5f);
  TempDir dir;
  const std::pair<const char*, std::string> files[] = {
      {"sphere.obj", test::AsObj(sphere)},
      {"sphere.stl", test::AsBinaryStl(sphere)},
      {"sphere_text.STL", test::AsAsciiStl(sphere)},
      {"sphere.ply", test::AsPly(sphere, "ascii")},
      {"sphere_le.ply", test::AsPly(sphere, "binary_little_endian")},
      {"sphere_be.ply", test::AsPly(sphere, "binary_big_endian")},
      {"sphere.gltf", test::AsGltf(sphere)},
      {"sphere.glb", test::AsGlb(sphere)},
  };
  for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
  // The OBJ file serves as the reference, so comparing it with itself must give no differences.
  const CapturedDepth reference = DepthOf(dir / "sphere.obj", 200, 160);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const CapturedDepth depth = DepthOf(dir / name, 200, 160);
    size_t apart = 0;
    for (size_t i = 0; i < depth.values.size(); ++i) {
      // A pixel counts as apart when it differs by more than one of 64 levels. At 200 x 160 =
      // 32000 pixels the check allows 32 of them.
      apart += std::fabs(depth.values[i] - reference.values[i]) > 1.0 / 64 ? 1 : 0;
    }
    EXPECT_LE(apart, depth.values.size() / 1000);
  }
}

// Seen orthographically, a sphere's depth is a + b sqrt(R^2 - r^2) across its disc, nearer
// whiter: within one of 64 levels of the best fit at 95% of the pixels of the inner 95%.
TEST(ModelDepth, ASphereIsRoundAndLinearInDistance) {
  TempDir dir;
  WriteFile(dir / "ball.stl", test::AsBinaryStl(test::UvSphere(2, 96, 192)));
  const uint32_t w = 300, h = 240;
  const CapturedDepth depth = DepthOf(dir / "ball.stl", w, h);
  // The disc's radius is half the picture height less the margin on both sides. It is centred on
  // the picture.
  const double radius = h * (1 - 2 * kModelMargin) / 2, cx = w / 2.0, cy = h / 2.0;
  std::vector<std::pair<double, double>> samples;  // sqrt(R^2 - r^2), depth
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      // Pixel centres lie at x + 0.5, y + 0.5.
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r < 0.95 * radius)
        samples.push_back({std::sqrt(radius * radius - r * r), depth.At(x, y)});
      // Past 2% outside the disc only the background, grey 0, may appear. The band between 95% and
      // 102% is left unchecked, where edges are partly covered.
      if (r > 1.02 * radius) {
        ASSERT_EQ(depth.At(x, y), 0.0) << x << "," << y;
      }
    }
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [s, d] : samples) sx += s, sy += d, sxx += s * s, sxy += s * d;
  const double n = static_cast<double>(samples.size());
  // Least-squares line through the samples: b is the slope against sqrt(R^2 - r^2) and a the
  // intercept.
  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
  EXPECT_GT(b, 0) << "nearer is whiter";
  size_t close = 0;
  for (const auto& [s, d] : samples) close += std::fabs(a + b * s - d) <= 1.0 / 64 ? 1 : 0;
  EXPECT_GE(close, samples.size() * 95 / 100);
  // The sphere's nearest point, at the centre, takes the full white of 1.0.
  EXPECT_NEAR(depth.At(w / 2, h / 2), 1.0, 1e-3);
}

TEST(ModelDepth, TheViewTurnsAsAsked) {
  TempDir dir;
  WriteFile(dir / "wedge.obj", test::AsObj(test::Wedge()));
  WriteFile(dir / "ring.ply", test::AsPly(test::Torus(2, 0.7f), "binary_little_endian"));
  struct Case {
    const char* name;
    ModelView view;
    bool nearerOnTheRight;
  } cases[] = {{"as it is", {}, true},
               {"rolled 180", {0, 0, 180, 0, 1, 1}, false},
               {"in perspective", {0, 0, 0, 40, 1, 1}, true},
               {"rolled 90", {0, 0, 90, 0, 1, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CapturedDepth d = DepthOf(dir / "wedge.obj", 120, 120, c.view);
    // Two points on the middle row, a quarter of the width in from each side.
    const double left = d.At(30, 60), right = d.At(90, 60);
    // A quarter turn moves the rise from the horizontal to the vertical, so the top and bottom are
    // compared instead.
    if (c.view.roll == 90) {
      EXPECT_GT(d.At(60, 30), d.At(60, 90)) << "a quarter turn anticlockwise: the rise points up";
      continue;
    }
    EXPECT_EQ(right > left, c.nearerOnTheRight) << left << " " << right;
  }
  // The torus faces the eye: the background shows through its hole, its ring is drawn.
  const CapturedDepth ring = DepthOf(dir / "ring.ply", 160, 160);
  EXPECT_EQ(ring.At(80, 80), 0.0);
  // 22 pixels from the top, on the centre column, lies on the ring, away from the hole and the
  // background.
  EXPECT_GT(ring.At(80, 80 - 58), 0.5);
  // In perspective the drawing fills the picture with the same margin as orthographically.
  ModelView perspective;
  perspective.fov = 60;
  const CapturedDepth near = DepthOf(dir / "ring.ply", 160, 160, perspective);
  uint32_t top = 160, bottom = 0;
  for (uint32_t y = 0; y < 160; ++y) {
    for (uint32_t x = 0; x < 160; ++x) {
      if (near.At(x, y) > 0) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // Top at 8 and bottom at 151 leave 8 rows free on each side of the 160-row picture.
  EXPECT_NEAR(top, 8, 1);
  EXPECT_NEAR(bottom, 151, 1);
  // The relief takes the model's depth range toward the background.
  ModelView shallow;
  shallow.relief = 0.25;
  const CapturedDepth flat = DepthOf(dir / "ring.ply", 160, 160, shallow);
  // With relief 0.25 every drawn pixel lies in [0.75, 1]. The background stays at 0.
  for (double v : flat.values) ASSERT_TRUE(v == 0 || v >= 0.75 - 1e-6) << v;
}

std::string BinaryStlDeclaring(uint32_t triangles) {
  // An 80-byte header, the 4-byte triangle count and one 50-byte record make 134 bytes. Declaring
  // 4294967295 triangles asks for 4294967295 * 50 + 84 = 214748364834 bytes, which needs more than
  // 32 bits.
  std::string out(80, ' ');
  test::PutLe32(out, triangles);
  return out + std::string(50, '\0');
}

// Every hostile model is refused with one line that names it, and an external buffer outside
// the model's folder is never opened.
TEST(ModelFormats, HostileModelsAreRefusedInOneLine) {
  TempDir outer;
  fs::create_directories(outer / "models");
  // secret.bin lies outside the models folder. link.bin sits inside the folder but points to
  // secret.bin, so a symlink must not let a buffer escape either.
  WriteFile(outer / "secret.bin", std::string(4096, '\1'));
  fs::create_symlink(outer / "secret.bin", outer / "models/link.bin");
  const std::string gltf = test::AsGltf(test::Wedge());
  // Replaces the glTF's embedded data: URI, up to its closing quote, with the given URI.
  const auto withUri = [&](const std::string& uri) {
    std::string json = gltf;
    const size_t at = json.find("data:");
    return json.replace(at, json.find('"', at) - at, uri);
  };
  std::string junkGlb = "glTF";
  // Version 2 and a declared length of 64, matched by 12 header bytes plus 52 filler bytes. The
  // filler is then read where the first chunk's header is expected.
  test::PutLe32(junkGlb, 2);
  test::PutLe32(junkGlb, 64);
  for (int i = 0; i < 52; ++i) junkGlb += static_cast<char>(i * 37 + 11);
  // Two billion vertices of 12 bytes each, followed by only 64 bytes of data.
  const std::string plyHeader =
      "ply\nformat binary_little_endian 1.0\nelement vertex 2000000000\n"
      "property float x\nproperty float y\nproperty float z\n"
      "end_header\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"nan.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
       "vertex 1 has a coordinate that is not a finite number"},
      {"past.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "a face names vertex 4 of 3"},
      {"back.obj", "v 0 0 0\nf -1 -2 -3\n",
       "line 2: vertex -2 counts back past the 1 vertices given so far"},
      {"nothing.obj", "v 0 0 0\nv 1 0 0\n", "the model has no triangles"},
      {"point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n",
       "the model has no extent across the picture"},
      {"empty.stl", "", "the file is empty"},
      {"huge.stl", BinaryStlDeclaring(4294967295u),
       "declares 4294967295 triangles but holds 134 bytes (214748364834 expected)"},
      {"huge.ply", plyHeader + std::string(64, '\0'),
       "declares 2000000000 vertex records, more than its 64 bytes can hold"},
      {"index.ply",
       "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nproperty "
       "float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n3 0 0 "
       "9\n",
       "a face names vertex 9 of 1 (from 0)"},
      {"up.gltf", withUri("../secret.bin"), "buffer 0 names no file inside the model's folder"},
      {"root.gltf", withUri("/etc/passwd"), "buffer 0 names no file inside the model's folder"},
      {"web.gltf", withUri("http://example.com/x.bin"),
       "buffer 0 names no file inside the model's folder"},
      {"escaped.gltf", withUri("%2e%2e/secret.bin"),
       "buffer 0 names no file inside the model's folder"},
      {"link.gltf", withUri("link.bin"), "buffer 0 names no file inside the model's folder"},
      {"junk.glb", junkGlb, "the binary file's first chunk is not its JSON"},
      {"open.gltf", "{\"asset\":", "not valid JSON (offset 9: the text ends early)"},
      {"deep.gltf", std::string(100, '['), "not valid JSON (offset 65: nested too deeply)"},
      {"cycle.gltf",
       "{\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"children\":[1]},{\"children\":[0]}]}",
       "its nodes nest too deeply or too often (a cycle?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (outer.path() / "models" / c.name).string();
    WriteFile(path, c.bytes);
    CapturedDepth depth;
    try {
      ReadModel(path, depth, 64, 48, {});
      ADD_FAILURE() << "read";
    } catch (const ModelError& e) {
      // The message must be exactly the path, ": " and the problem, with nothing before or after.
      EXPECT_EQ(std::string(e.what()), path + ": " + c.problem);
    }
  }
}

}  // namespace
}  // namespace dw
