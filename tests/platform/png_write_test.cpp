// PNG output: files read back with libpng show the layout, palette and pixels written, and a
// failed write leaves neither a file nor a temporary behind.
#include "platform/video/png_write.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/runtime_error.h"
#include "support/file_size_limit.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// paletteSize stays 0 and the palette stays zeroed when the file has no PLTE chunk. 256 entries is
// the most a PNG palette can hold.
struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  int paletteSize = 0;
  png_color palette[256] = {};
};

// Reads the header and palette. libpng leaves its errors by longjmp, so this frame holds plain
// data only.
bool ReadPngHeader(const char* path, PngHeader& out) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Any libpng error while reading jumps back here. The structs are freed, the file is closed, and
  // the result is false, so callers see a bad file as a failed read.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, nullptr, nullptr,
               nullptr);
  png_colorp palette = nullptr;
  // The returned flags say whether a palette was found; only then are paletteSize entries copied.
  if (png_get_PLTE(png, info, &palette, &out.paletteSize) & PNG_INFO_PLTE) {
    std::memcpy(out.palette, palette, sizeof(png_color) * out.paletteSize);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// The decoded pixels in the given libpng format (PNG_FORMAT_RGB, PNG_FORMAT_GRAY, ...).
std::vector<uint8_t> ReadPngPixels(const std::string& path, uint32_t format) {
  // The simplified read API needs a zeroed image with its version set before begin_read. A failure
  // at either step gives an empty vector, which the callers' size checks then catch.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // The format is chosen after the header is read, so libpng converts whatever the file holds. For
  // example, palette indices become RGB triples, and the test compares colours rather than
  // indices.
  image.format = format;
  // For 640 x 480 in PNG_FORMAT_RGB this is 640 * 480 * 3 = 921600 bytes.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

class PngWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "png_write.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern itself, so dir becomes a new empty folder for each
    // test. TearDown removes it with everything left inside.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Tests compare the folder's names with the expected output alone, which shows whether any
  // temporary was left beside it.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir;
};

TEST_F(PngWriteTest, ScreenIsAFourBitPaletteImageOfTheFramebuffer) {
  auto video = std::make_unique<VideoMemory>();
  // Neighbouring pixels differ, so a swapped nibble order would show.
  for (int y = 0; y < kScreenHeight; ++y) {
    // Values stay within 0..15. Along row 0 they run 0, 7, 14, 5, so each pixel differs from both
    // neighbours.
    for (int x = 0; x < kScreenWidth; ++x) video->pixels[y * kScreenWidth + x] = (x * 7 + y) % 16;
  }
  const std::string path = (dir / "screen.png").string();
  WriteScreenPng(path, *video);

  PngHeader header;
  ASSERT_TRUE(ReadPngHeader(path.c_str(), header));
  EXPECT_EQ(header.width, 640u);
  EXPECT_EQ(header.height, 480u);
  EXPECT_EQ(header.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(header.bitDepth, 4);
  ASSERT_EQ(header.paletteSize, 16);
  for (int i = 0; i < 16; ++i) {
    const png_color& c = header.palette[i];
    // Each palette entry is packed as 0xRRGGBB to compare with kPaletteRgb.
    EXPECT_EQ(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue, kPaletteRgb[i]) << i;
  }

  const std::vector<uint8_t> rgb = ReadPngPixels(path, PNG_FORMAT_RGB);
  ASSERT_EQ(rgb.size(), 640u * 480u * 3);
  for (size_t i = 0; i < video->pixels.size(); ++i) {
    const uint32_t want = kPaletteRgb[video->pixels[i]];
    const uint32_t got =
        uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    // ASSERT stops at the first wrong pixel, so a broken image reports one position rather than
    // thousands.
    ASSERT_EQ(got, want) << "pixel (" << i % 640 << "," << i / 640 << ")";
  }
  EXPECT_EQ(Entries(), std::set<std::string>{"screen.png"});
}

TEST_F(PngWriteTest, BitmapIsOneBitGreyWithWhiteForOneAndReplacesTheOldFile) {
  // A width that is not a multiple of 8 checks the end of each packed row.
  const int width = 13, height = 3;
  std::vector<uint8_t> dots(width * height);
  // Dots are 0 or 1: for i = 0..3 the sums are 0, 1, 4 and 9, giving 1, 0, 0 and 1.
  for (size_t i = 0; i < dots.size(); ++i) dots[i] = (i * i + i / 5) % 3 == 0;
  const std::string path = (dir / "print.png").string();
  // An older file is put there first, so the test shows it is replaced with no second name left
  // over.
  std::ofstream(path) << "an older file";

  WriteBitmapPng(path, width, height, dots);

  PngHeader header;
  ASSERT_TRUE(ReadPngHeader(path.c_str(), header));
  EXPECT_EQ(header.width, 13u);
  EXPECT_EQ(header.height, 3u);
  EXPECT_EQ(header.colourType, PNG_COLOR_TYPE_GRAY);
  EXPECT_EQ(header.bitDepth, 1);
  const std::vector<uint8_t> grey = ReadPngPixels(path, PNG_FORMAT_GRAY);
  ASSERT_EQ(grey.size(), dots.size());
  for (size_t i = 0; i < dots.size(); ++i) {
    // A 1 dot must read back as white (255), a 0 dot as black.
    ASSERT_EQ(grey[i], dots[i] ? 255 : 0) << "dot (" << i % width << "," << i / width << ")";
  }
  EXPECT_EQ(Entries(), std::set<std::string>{"print.png"});
}

TEST_F(PngWriteTest, BitmapWithTheWrongNumberOfDotsIsRefused) {
  const std::string path = (dir / "print.png").string();
  // A 4 x 4 image needs 16 dots, one more than given. A 0 x 0 image is refused too, though its
  // count of 0 matches.
  EXPECT_THROW(WriteBitmapPng(path, 4, 4, std::vector<uint8_t>(15)), std::invalid_argument);
  EXPECT_THROW(WriteBitmapPng(path, 0, 0, {}), std::invalid_argument);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PngWriteTest, FailedWritesNameThePathAndLeaveNothingBehind) {
  fs::create_directory(dir / "folder");
  const auto screen = std::make_unique<VideoMemory>();
  struct Case {
    const char* name;
    std::string path;
    // Each write is a function, so the size-limit case can hold its limit around its own write
    // only.
    std::function<void(const std::string&)> write;
    std::string problem;
  };
  const Case cases[] = {
      {"folder missing", (dir / "missing" / "x.png").string(),
       [&](const std::string& p) { WriteScreenPng(p, *screen); }, std::strerror(ENOENT)},
      // The image is complete but cannot take the place of a folder: the temporary must go.
      {"target is a folder", (dir / "folder").string(),
       [&](const std::string& p) { WriteScreenPng(p, *screen); }, "is a folder"},
      // libpng itself refuses (wider than it will write) and leaves by its error handler.
      {"refused by libpng", (dir / "wide.png").string(),
       [](const std::string& p) { WriteBitmapPng(p, 1000001, 1, std::vector<uint8_t>(1000001)); },
       ""},
      {"write fails part way", (dir / "full.png").string(),
       [&](const std::string& p) {
         // A 64-byte limit is far below a 640 x 480 image, so the write fails part way with EFBIG.
         test::FileSizeLimit limit(64);
         WriteScreenPng(p, *screen);
       },
       std::strerror(EFBIG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.write(c.path);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      const std::string message = e.what();
      // rfind from position 0 returns 0 only when the message starts with the path and ": ".
      EXPECT_EQ(message.rfind(c.path + ": ", 0), 0u) << message;
      EXPECT_GT(message.size(), c.path.size() + 2) << "names the problem";
      // The libpng case gives no expected text, since its wording comes from libpng. Only the
      // prefix and a non-empty problem are checked there.
      if (!c.problem.empty()) {
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
      }
    }
    // After every case, only the folder made at the start remains: no output and no temporary.
    EXPECT_EQ(Entries(), std::set<std::string>{"folder"});
  }
}

}  // namespace
}  // namespace dw
