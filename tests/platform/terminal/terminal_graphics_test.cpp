// The graphics screen as a terminal picture: where it goes in the terminal's area, what an
// update sends, and when the terminal is too small for it.
#include "platform/terminal/terminal_graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/sixel_decoder.h"

namespace dw {
namespace {

using Pixels = std::array<uint8_t, kScreenWidth * kScreenHeight>;

std::unique_ptr<Pixels> RandomDots() {
  auto pixels = std::make_unique<Pixels>();
  std::mt19937 rng(5);
  for (auto& p : *pixels) p = static_cast<uint8_t>(rng() % 16);
  return pixels;
}

std::unique_ptr<TerminalPicture> Picture(TerminalGraphics kind, int columns, int rows,
                                         PixelArea told) {
  auto picture = std::make_unique<TerminalPicture>();
  picture->kind = kind;
  NoteTerminalArea(*picture, columns, rows, told);
  return picture;
}

// Checks that a sixel string starts with the cursor at a cell and holds the framebuffer's dots
// from pixel row fromRow to the end of dot row lastRow, at the scale.
void ExpectSixelAt(const std::string& out, const std::string& cursor, const Pixels& pixels,
                   int scale, int fromRow, int lastRow) {
  ASSERT_EQ(out.substr(0, cursor.size()), cursor);
  const test::SixelPicture got = test::DecodeSixel(out.substr(cursor.size()));
  ASSERT_EQ(got.error, "");
  ASSERT_EQ(got.width, kScreenWidth * scale);
  ASSERT_EQ(got.height, (lastRow + 1) * scale - fromRow);
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      ASSERT_EQ(got.registers[static_cast<size_t>(y * got.width + x)],
                pixels[static_cast<size_t>((fromRow + y) / scale * kScreenWidth + x / scale)])
          << x << "," << y;
    }
  }
}

TEST(TerminalGraphics, SixelPictureStandsInTheMiddleOfTheWholeArea) {
  struct Case {
    const char* name;
    int columns, rows;
    PixelArea told;
    int scale;
    std::string cursor;  // where the whole picture starts
    std::string update;  // where an update of dot rows 100 to 102 starts
    int updateFrom;      // ... from this pixel row of the picture
  } cases[] = {
      // xterm's default font, 6 x 13 cells; its window size counts a border of 2 pixels.
      {"110 x 40 cells", 110, 40, {664, 524}, 1, "\x1b[2;2H", "\x1b[9;2H", 91},
      // Room for twice the screen, but a sixel image is kept within 1000 x 1000 pixels.
      {"a large window", 240, 60, {1920, 1080}, 1, "\x1b[17;81H", "\x1b[22;81H", 90},
      // No size told: the picture goes over the text screen, whose corner is cell (3, 2).
      {"a size not told", 86, 29, {}, 1, "\x1b[3;4H", "\x1b[8;4H", 95},
  };
  const std::unique_ptr<Pixels> pixels = RandomDots();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Picture(TerminalGraphics::Sixel, c.columns, c.rows, c.told);
    EXPECT_TRUE(PictureFits(*picture));
    std::string out;
    EncodePicture(*picture, pixels->data(), 3, 2, out);
    ExpectSixelAt(out, "\x1b[?8452h" + c.cursor, *pixels, c.scale, 0, kScreenHeight - 1);
    Pixels changed = *pixels;
    for (int i = 100 * kScreenWidth; i < 103 * kScreenWidth; ++i) changed[i] ^= 1;
    out.clear();
    EncodePicture(*picture, changed.data(), 3, 2, out);
    ExpectSixelAt(out, c.update, changed, c.scale, c.updateFrom, 102);
    out.clear();
    EncodePicture(*picture, changed.data(), 3, 2, out);
    EXPECT_EQ(out, "") << "nothing changed";
  }
}

TEST(TerminalGraphics, OnlyASixelTerminalSmallerThanTheScreenIsTooSmall) {
  struct Case {
    const char* name;
    TerminalGraphics kind;
    int columns, rows;
    PixelArea told;
    bool fits;
  } cases[] = {
      {"sixel, 110 x 40 cells of 6 x 13", TerminalGraphics::Sixel, 110, 40, {664, 524}, true},
      {"sixel, 100 x 30 cells of 6 x 13", TerminalGraphics::Sixel, 100, 30, {604, 394}, false},
      {"sixel, 80 x 25 cells of 8 x 16", TerminalGraphics::Sixel, 80, 25, {640, 400}, false},
      {"sixel, a size not told", TerminalGraphics::Sixel, 80, 25, {}, true},
      {"kitty shrinks it", TerminalGraphics::Kitty, 80, 25, {640, 400}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureFits(*Picture(c.kind, c.columns, c.rows, c.told)), c.fits);
  }
  // A terminal made smaller that does not tell its pixels: its cells keep their size.
  auto picture = Picture(TerminalGraphics::Sixel, 110, 40, {664, 524});
  NoteTerminalArea(*picture, 100, 30, {});
  EXPECT_EQ(picture->area.width, 600);
  EXPECT_EQ(picture->area.height, 390);
  EXPECT_FALSE(PictureFits(*picture));
}

TEST(TerminalGraphics, KittyPictureIsPlacedToThePixelOrShrunkToTheScreen) {
  struct Case {
    const char* name;
    int columns, rows;
    PixelArea told;
    std::string start;  // the cursor and the placement's keys
    int scale;
  } cases[] = {
      // 9 x 18 cells: 179 and 156 pixels spare on the left and on top.
      {"111 x 44 cells",
       111,
       44,
       {999, 792},
       "\x1b[9;20H\x1b_Ga=T,f=24,o=z,s=640,v=480,i=7,X=8,Y=12,C=1",
       1},
      {"twice the screen",
       240,
       60,
       {1920, 1080},
       "\x1b[4;41H\x1b_Ga=T,f=24,o=z,s=1280,v=960,i=7,Y=6,C=1",
       2},
      {"too small",
       80,
       25,
       {640, 400},
       "\x1b[3;4H\x1b_Ga=T,f=24,o=z,s=640,v=480,i=7,c=80,r=25,C=1",
       1},
  };
  const std::unique_ptr<Pixels> pixels = RandomDots();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Picture(TerminalGraphics::Kitty, c.columns, c.rows, c.told);
    std::string out;
    EncodePicture(*picture, pixels->data(), 3, 2, out);
    EXPECT_EQ(out.substr(0, c.start.size()), c.start);
    // An update edits the image at the scale it was sent with.
    Pixels changed = *pixels;
    changed[200 * kScreenWidth] ^= 1;
    out.clear();
    EncodePicture(*picture, changed.data(), 3, 2, out);
    const std::string edit = "\x1b_Ga=f,r=1,f=24,o=z,i=7,x=0,y=" + std::to_string(200 * c.scale) +
                             ",s=" + std::to_string(640 * c.scale) +
                             ",v=" + std::to_string(c.scale);
    EXPECT_EQ(out.substr(0, edit.size()), edit);
  }
}

}  // namespace
}  // namespace dw
