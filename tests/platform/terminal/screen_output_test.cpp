// Frames as terminal output: replayed through a small model of a terminal, every frame must
// leave exactly the program's screen; and the program's own screens must stay within the byte
// budgets (a menu move, a whole screen).
#include "platform/terminal/screen_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/glyphs.h"
#include "platform/video/video_memory.h"
#include "program_screens.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::TextCells;

// Just enough of a terminal to run what the encoder writes: cursor position and forward, CR, LF,
// erase display, SGR colours (named or 24-bit) and bold, UTF-8 or ASCII glyphs, no line wrap.
// Anything else fails the test.
constexpr int kRgb = 1 << 24;

struct ModelTerminal {
  struct Cell {
    std::string glyph = " ";
    // SGR colour numbers (30.., 90.., 40.., 100..) or kRgb | 0xRRGGBB; -1 the default
    int fg = -1, bg = -1;
    bool bold = false;
  };
  int cols, rows;
  std::vector<Cell> cells;
  int col = 0, row = 0;
  int fg = -1, bg = -1;
  bool bold = false;
  std::string failure;

  ModelTerminal(int c, int r) : cols(c), rows(r), cells(static_cast<size_t>(c * r)) {}
  Cell& At(int c, int r) { return cells[static_cast<size_t>(r * cols + c)]; }

  void Run(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size() && failure.empty()) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = Sequence(bytes, i);
      } else if (b == '\r') {
        col = 0, ++i;
      } else if (b == '\n') {
        if (row + 1 >= rows) failure = "line feed on the last row scrolls";
        ++row, ++i;
      } else if (b == '\a') {
        ++i;
      } else if (b < 32 || b == 127) {
        failure = "control byte " + std::to_string(b);
      } else {
        size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        Put(bytes.substr(i, length));
        i += length;
      }
    }
  }

  void Put(const std::string& glyph) {
    if (col >= cols || row >= rows) {
      failure = "glyph outside the terminal";
      return;
    }
    At(col, row) = {glyph, fg, bg, bold};
    if (col < cols - 1) ++col;  // no wrap: the cursor stays on the last column
  }

  size_t Sequence(const std::string& bytes, size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      failure = "not a CSI sequence";
      return bytes.size();
    }
    size_t j = i + 2;
    bool privateMode = j < bytes.size() && bytes[j] == '?';
    if (privateMode) ++j;
    std::vector<int> params{0};
    bool given = false;
    for (; j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';'); ++j) {
      if (bytes[j] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (bytes[j] - '0');
        given = true;
      }
    }
    if (j >= bytes.size()) {
      failure = "unfinished sequence";
      return j;
    }
    const char final = bytes[j];
    if (privateMode) return j + 1;
    auto param = [&](size_t k, int otherwise) {
      return k < params.size() && (given && params[k] != 0) ? params[k] : otherwise;
    };
    switch (final) {
      case 'H':
        row = param(0, 1) - 1;
        col = param(1, 1) - 1;
        break;
      case 'C':
        col = std::min(cols - 1, col + param(0, 1));
        break;
      case 'J':
        if (params[0] != 2) failure = "partial erase";
        for (Cell& c : cells) c = Cell{};
        break;
      case 'm':
        for (size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
            (p == 38 ? fg : bg) = kRgb | params[k + 2] << 16 | params[k + 3] << 8 | params[k + 4];
            k += 4;
            continue;
          }
          if (p == 0) fg = bg = -1, bold = false;
          if (p == 1) bold = true;
          if (p == 22) bold = false;
          if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p;
          if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) bg = p;
        }
        break;
      default:
        failure = std::string("unexpected final byte ") + final;
    }
    return j + 1;
  }
};

int AnsiOf(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc >> 2) & 1);
}

// Checks that the model shows cells at the screen's place, with the colours the style gives.
void ExpectShows(ModelTerminal& term, const TextCells& cells, const ShownScreen& shown,
                 const OutputStyle& style) {
  ASSERT_EQ(term.failure, "");
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const size_t at = CellOffset(col + 1, row + 1);
      const int fg = cells[at + 1] & 15, bg = cells[at + 1] >> 4;
      std::string glyph;
      AppendGlyph(glyph, cells[at], style.utf8);
      const ModelTerminal::Cell& got = term.At(shown.originCol + col, shown.originRow + row);
      ASSERT_EQ(got.glyph, glyph) << "cell " << col + 1 << "," << row + 1;
      if (style.trueColour && !style.linuxConsole) {
        ASSERT_EQ(got.fg, kRgb | static_cast<int>(kPaletteRgb[fg])) << col + 1 << "," << row + 1;
        ASSERT_EQ(got.bg, kRgb | static_cast<int>(kPaletteRgb[bg])) << col + 1 << "," << row + 1;
      } else if (style.linuxConsole) {
        ASSERT_EQ(got.fg, 30 + AnsiOf(fg & 7)) << "cell " << col + 1 << "," << row + 1;
        ASSERT_EQ(got.bold, fg >= 8) << "cell " << col + 1 << "," << row + 1;
        ASSERT_EQ(got.bg, 40 + AnsiOf(bg & 7)) << "cell " << col + 1 << "," << row + 1;
      } else {
        ASSERT_EQ(got.fg, (fg < 8 ? 30 : 90) + AnsiOf(fg & 7)) << col + 1 << "," << row + 1;
        ASSERT_EQ(got.bg, (bg < 8 ? 40 : 100) + AnsiOf(bg & 7)) << col + 1 << "," << row + 1;
      }
    }
  }
}

TEST(ScreenOutput, EveryFrameLeavesTheScreenExactly) {
  struct Case {
    int cols, rows;
    OutputStyle style;
  };
  const Case cases[] = {
      {80, 25, {true, false}},       {80, 25, {false, false}},     {80, 25, {true, true}},
      {123, 41, {true, false}},  // the screen in the middle of a larger terminal
      {80, 25, {true, false, true}}, {80, 25, {true, true, true}},  // the console keeps its named
                                                                    // colours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " utf8 " +
                 std::to_string(c.style.utf8) + " linux " + std::to_string(c.style.linuxConsole) +
                 " 24-bit " + std::to_string(c.style.trueColour));
    std::mt19937 random(7);
    ModelTerminal term(c.cols, c.rows);
    ShownScreen shown;
    PlaceScreen(shown, c.cols, c.rows);
    TextCells cells{};
    for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
    for (int frame = 0; frame < 300; ++frame) {
      // A few runs of changed cells, of a few colours, as the program draws them.
      const int runs = static_cast<int>(random() % 6);
      for (int r = 0; r < runs; ++r) {
        const int start = static_cast<int>(random() % kTextCellCount);
        const int length = static_cast<int>(random() % (frame % 10 == 0 ? 400 : 30));
        const uint8_t attr = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0x1F);
        for (int k = start; k < std::min(kTextCellCount, start + length); ++k) {
          cells[static_cast<size_t>(k) * 2] = static_cast<uint8_t>(random() % 3 ? random() : ' ');
          cells[static_cast<size_t>(k) * 2 + 1] = random() % 3 ? attr : 0x1E;
        }
      }
      std::string out;
      EncodeScreen(shown, cells, c.style, out);
      term.Run(out);
      ExpectShows(term, cells, shown, c.style);
      if (HasFatalFailure()) return;
      std::string again;
      EncodeScreen(shown, cells, c.style, again);
      ASSERT_EQ(again, "") << "an unchanged screen is written again";
    }
  }
}

TEST(ScreenOutput, BrightBackgroundsOnTheLinuxConsole) {
  TextCells cells{};
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = 'x', cells[i + 1] = 0x9E;
  std::string xterm, console;
  ShownScreen a, b;
  EncodeScreen(a, cells, {true, false}, xterm);
  EncodeScreen(b, cells, {true, true}, console);
  // Yellow on light blue: bright colours in xterm's numbers; on the console bold yellow on
  // blue, the nearest background it has.
  EXPECT_NE(xterm.find("\x1b[93;104mx"), std::string::npos);
  EXPECT_NE(console.find("\x1b[1;33;44mx"), std::string::npos);
}

// In 24-bit colour the PC's own blue and light grey, as the graphics screen has them, and only
// the colour that changed.
TEST(ScreenOutput, TrueColoursAreThePalettesAndOnlyChangesAreSent) {
  TextCells cells{};
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = 'x', cells[i + 1] = 0x17;
  cells[CellOffset(2, 1) + 1] = 0x1E;
  ShownScreen shown;
  std::string out;
  EncodeScreen(shown, cells, {true, false, true}, out);
  const std::string first = "\x1b[0m\x1b[2J\x1b[H\x1b[38;2;170;170;170;48;2;0;0;170mx";
  EXPECT_EQ(out.substr(0, first.size()), first);
  EXPECT_NE(out.find("x\x1b[38;2;255;255;85mx\x1b[38;2;170;170;170mx"), std::string::npos);
  EXPECT_EQ(out.find("48;2", first.size()), std::string::npos) << "the background is sent once";
}

TEST(ScreenOutput, SizeNoticeFitsTheTerminal) {
  for (auto [cols, rows] : {std::pair{60, 20}, std::pair{79, 25}, std::pair{10, 3}}) {
    ModelTerminal term(cols, rows);
    ShownScreen shown;
    std::string out;
    EncodeSizeNotice(shown, cols, rows, out);
    term.Run(out);
    ASSERT_EQ(term.failure, "") << cols << "x" << rows;
    EXPECT_FALSE(shown.valid);
    std::string text;
    for (const auto& cell : term.cells) text += cell.glyph;
    if (cols >= 60) {
      EXPECT_NE(text.find("at least 80 x 25"), std::string::npos);
      EXPECT_NE(text.find(std::to_string(cols) + " x " + std::to_string(rows)), std::string::npos);
    }
  }
}

// The program's own screens: a whole screen, and the menu's highlight moving by one item.
TEST(ScreenOutput, ProgramScreensStayWithinTheirBudgets) {
  test::TempDir drive;
  std::filesystem::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", drive / "SPHERE.RLE");
  const std::vector<TextCells> screens =
      test::HeadlessScreens("c <Down> <Down> <F3>", drive.path().string());
  ASSERT_EQ(screens.size(), 5u);  // drive prompt, menu, item 2, item 3, browser
  for (const OutputStyle style :
       {OutputStyle{true, false}, OutputStyle{false, false}, OutputStyle{true, false, true}}) {
    for (const TextCells& screen : screens) {
      ShownScreen shown;
      std::string whole;
      EncodeScreen(shown, screen, style, whole);
      EXPECT_LE(whole.size(), 16u * 1024) << "a whole screen";
    }
    ShownScreen shown;
    std::string out;
    EncodeScreen(shown, screens[1], style, out);
    for (int step : {2, 3}) {
      out.clear();
      EncodeScreen(shown, screens[static_cast<size_t>(step)], style, out);
      EXPECT_GT(out.size(), 0u);
      EXPECT_LE(out.size(), 400u) << "moving the highlight to item " << step;
    }
  }
}

}  // namespace
}  // namespace dw
