// The sixel image of the graphics screen, decoded again: every dot in its own colour register,
// the registers holding the palette, partial images covering exactly the rows asked for.
#include "platform/terminal/sixel_image.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands.h"
#include "platform/video/video_memory.h"
#include "support/images.h"
#include "support/sixel_decoder.h"
#include "support/test_files.h"

namespace dw {
namespace {

// A screen view of a sample as the batch renderer draws it, as colour indices.
std::vector<uint8_t> ViewPixels(const char* view) {
  test::TempDir dir;
  const std::string png = dir / "view.png";
  std::ostringstream out, err;
  const int code = RunRender(
      {std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", "-o", png, "--view", view}, out, err);
  EXPECT_EQ(code, 0) << err.str();
  const test::Image image = test::ReadImage(png, PNG_FORMAT_RGB);
  // Starting at 0xFF means a pixel whose colour matches no palette entry keeps a value that is no
  // colour index, instead of passing for colour 0.
  std::vector<uint8_t> indices(image.pixels.size() / 3, 0xFF);
  for (size_t i = 0; i < indices.size(); ++i) {
    // Packs the three bytes as 0xRRGGBB, the form kPaletteRgb is compared in, so only exact
    // palette colours are matched.
    const uint32_t rgb =
        image.pixels[3 * i] << 16 | image.pixels[3 * i + 1] << 8 | image.pixels[3 * i + 2];
    for (int c = 0; c < 16; ++c) {
      if (kPaletteRgb[c] == rgb) indices[i] = static_cast<uint8_t>(c);
    }
  }
  return indices;
}

// firstRow and rowCount count rows of the scaled image, not screen rows. pic.height must equal
// rowCount, which the caller has already clamped.
void ExpectImageOf(const test::SixelPicture& pic, const std::vector<uint8_t>& pixels, int scale,
                   int firstRow, int rowCount) {
  ASSERT_EQ(pic.error, "");
  ASSERT_EQ(pic.width, kScreenWidth * scale);
  ASSERT_EQ(pic.height, rowCount);
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      // Each scaled dot maps back to its screen pixel by dividing by the scale. With scale 2,
      // firstRow 100 and y 1, dot column 7 reads screen row 50, column 3.
      const int expected = pixels[(firstRow + y) / scale * kScreenWidth + x / scale];
      ASSERT_EQ(pic.registers[y * pic.width + x], expected) << "at " << x << "," << y;
    }
  }
  for (int c = 0; c < 16; ++c) {
    const uint32_t rgb = kPaletteRgb[c];
    // Rounds a byte to the nearest whole percent: 170 gives (17000 + 127) / 255 = 67, and 255
    // gives 100.
    auto percent = [](uint32_t v) { return (v * 100 + 127) / 255; };
    EXPECT_EQ(pic.percent[c],
              percent(rgb >> 16 & 0xFF) << 16 | percent(rgb >> 8 & 0xFF) << 8 | percent(rgb & 0xFF))
        << "register " << c;
  }
}

TEST(SixelImage, ViewsComeBackDotForDot) {
  for (const char* view : {"white-black", "two-colour", "shape"}) {
    const std::vector<uint8_t> pixels = ViewPixels(view);
    for (int scale : {1, 2}) {
      SCOPED_TRACE(std::string(view) + " at scale " + std::to_string(scale));
      // Row 0 with the full scaled height asks for the whole image in one piece.
      const std::string sixel = EncodeSixelImage(pixels.data(), kScreenWidth, kScreenHeight, scale,
                                                 0, kScreenHeight * scale);
      ExpectImageOf(test::DecodeSixel(sixel), pixels, scale, 0, kScreenHeight * scale);
    }
  }
}

TEST(SixelImage, PartsCoverTheRowsAskedFor) {
  const std::vector<uint8_t> pixels = ViewPixels("two-colour");
  struct Case {
    int scale, firstRow, rowCount;
  } cases[] = {{1, 100, 60}, {2, 100, 60}, {1, 473, 7}, {3, 0, 1}, {1, 470, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "scale " << c.scale << " rows " << c.firstRow << "+" << c.rowCount);
    // Rows past the screen's end are not expected. 470 + 40 leaves only 10 rows, while 473 + 7
    // ends exactly at the last row.
    const int rows = std::min(c.rowCount, kScreenHeight - c.firstRow);
    ExpectImageOf(test::DecodeSixel(EncodeSixelImage(pixels.data(), kScreenWidth, kScreenHeight,
                                                     c.scale, c.firstRow, c.rowCount)),
                  pixels, c.scale, c.firstRow, rows);
  }
}

TEST(SixelImage, AWholeWhiteBlackViewIsSmall) {
  const std::vector<uint8_t> pixels = ViewPixels("white-black");
  const std::string sixel =
      EncodeSixelImage(pixels.data(), kScreenWidth, kScreenHeight, 1, 0, kScreenHeight);
  // Bounds the size of a whole screen at scale 1 to 150 KiB.
  EXPECT_LE(sixel.size(), 150u * 1024);
}

}  // namespace
}  // namespace dw
