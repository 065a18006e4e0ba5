// The file picker: its cursor moves and layout rules, the entry marks and information line, and
// whole browsing sessions on a headless machine whose drive C: is a temporary folder.
#include "textui/browser.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/runtime_error.h"
#include "platform/headless/headless_front_end.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kUp = 200, kPgUp = 201, kLeft = 203, kRight = 205, kDown = 208, kPgDn = 209;

// ---- cursor moves ----------------------------------------------------------------------------

TEST(MovedCursor, KeyboardMovesWrapThroughThePage) {
  struct Case {
    uint8_t key;
    int cursor, count, expected;
  };
  // Pages of 4 columns and 10 rows, full (40 entries) or not (10, 3, 1).
  // clang-format off
  const Case cases[] = {
      {kUp, 1, 40, 40},     // from entry 1 to the lowest entry of the last column
      {kUp, 3, 40, 38},     // from the top row to the lowest entry of the column to the left
      {kUp, 7, 40, 3},
      {kUp, 40, 40, 36},
      {kDown, 40, 40, 1},   // from the last column back to entry 1
      {kDown, 37, 40, 2},   // from the bottom of column 1 to the top of column 2
      {kDown, 5, 40, 9},
      {kDown, 36, 40, 40},
      {kUp, 1, 10, 8},      // columns of unequal length
      {kUp, 2, 10, 9},
      {kUp, 4, 10, 7},
      {kUp, 6, 10, 2},
      {kDown, 9, 10, 2},
      {kDown, 7, 10, 4},
      {kDown, 8, 10, 1},
      {kDown, 6, 10, 10},
      {kDown, 10, 10, 3},
      {kUp, 1, 3, 3},       // one short row: from entry 1 to the last
      {kUp, 2, 3, 1},
      {kDown, 3, 3, 1},
      {kDown, 1, 3, 2},
      {kUp, 1, 1, 1},
      {kDown, 1, 1, 1},
      {kLeft, 1, 40, 40},   // left and right go in index order and wrap at both ends
      {kLeft, 5, 40, 4},
      {kLeft, 1, 1, 1},
      {kRight, 40, 40, 1},
      {kRight, 4, 40, 5},
      {kRight, 10, 10, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(MovedCursor(c.key, c.cursor, c.count, 4, 10), c.expected)
        << "key " << int(c.key) << " from " << c.cursor << " of " << c.count;
  }
}

TEST(MovedCursor, MouseMovesStopAtTheEdges) {
  struct Case {
    uint8_t key;
    int cursor, count, expected;
  };
  // clang-format off
  const Case cases[] = {
      {KeyMouseUp, 5, 40, 1},
      {KeyMouseUp, 3, 40, 3},       // top row
      {KeyMouseUp, 1, 40, 1},
      {KeyMouseDown, 1, 40, 5},
      {KeyMouseDown, 37, 40, 37},   // bottom row
      {KeyMouseDown, 7, 10, 7},     // nothing below
      {KeyMouseDown, 6, 10, 10},
      {KeyMouseLeft, 6, 40, 5},
      {KeyMouseLeft, 5, 40, 5},     // first column
      {KeyMouseLeft, 1, 40, 1},
      {KeyMouseLeft, 4, 40, 3},
      {KeyMouseRight, 3, 40, 4},
      {KeyMouseRight, 4, 40, 4},    // last column
      {KeyMouseRight, 10, 10, 10},  // last entry
      {KeyMouseRight, 9, 10, 10},
      {KeyMouseRight, 40, 40, 40},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(MovedCursor(c.key, c.cursor, c.count, 4, 10), c.expected)
        << "key " << int(c.key) << " from " << c.cursor << " of " << c.count;
  }
}

TEST(MovedCursor, OtherKeysAreNoMoves) {
  for (uint8_t key : {KeyEnter, KeyEscape, kPgUp, kPgDn, KeyMouseLeftButton, KeyMouseRightButton,
                      uint8_t{'a'}, uint8_t{199}, uint8_t{207}}) {
    EXPECT_EQ(MovedCursor(key, 2, 40, 4, 10), 0) << int(key);
  }
}

// ---- settings and layout ---------------------------------------------------------------------

TEST(BrowserSettings, ColourOrMonochromeDefaults) {
  TextScreenState screen;
  BrowserSettings colour = DefaultBrowserSettings(screen);
  EXPECT_EQ(colour.FrameColour, 4);
  EXPECT_EQ(colour.Background, 7);
  EXPECT_EQ(colour.FileColour, 0);
  EXPECT_EQ(colour.DirColour, 14);
  EXPECT_EQ(colour.SelFileColour, 15);
  EXPECT_EQ(colour.SelBackground, 1);

  screen.VideoSegment = kMonochromeSegment;
  BrowserSettings mono = DefaultBrowserSettings(screen);
  EXPECT_EQ(mono.FrameColour, 15);
  EXPECT_EQ(mono.Background, 0);
  EXPECT_EQ(mono.FileColour, 15);
  EXPECT_EQ(mono.DirColour, 7);
  EXPECT_EQ(mono.SelFileColour, 0);
  EXPECT_EQ(mono.SelBackground, 7);
  for (const BrowserSettings& s : {colour, mono}) {
    EXPECT_EQ(s.Left, 15);
    EXPECT_EQ(s.Top, 5);
    EXPECT_EQ(s.Columns, 4);
    EXPECT_EQ(s.Rows, 15);
    EXPECT_TRUE(s.InfoLine);
    EXPECT_TRUE(s.SkipFirstEntry);
    EXPECT_EQ(s.SearchAttributes, 0x3F);
    EXPECT_TRUE(s.EscapeAllowed);
  }
}

TEST(BrowserSettings, StartUpSetsTheMouseDeadZone) {
  BrowserSettings settings;
  settings.Columns = 2;
  InputState input;
  input.MouseThreshold = 1;
  InitBrowser(settings, input, TextScreenState{});
  EXPECT_EQ(input.MouseThreshold, 3);
  EXPECT_EQ(settings.Columns, 4);
}

TEST(FitBrowserLayout, CorrectsOnlyWhatIsOutOfRange) {
  struct Layout {
    int left, top, columns, rows;
  };
  struct Case {
    Layout given;
    bool info;
    Layout fitted;
  };
  const Case cases[] = {
      {{15, 5, 4, 10}, true, {15, 5, 4, 10}},  // the application's settings pass unchanged
      {{15, 5, 4, 15}, true, {15, 5, 4, 15}},
      {{15, 5, 2, 10}, true, {15, 5, 4, 10}},  // the information line needs 4 columns
      {{15, 5, 2, 10}, false, {15, 5, 2, 10}},
      {{15, 5, 0, 10}, false, {7, 5, 5, 10}},
      {{26, 5, 4, 10}, true, {26, 5, 4, 10}},  // right edge on column 80
      {{27, 5, 4, 10}, true, {13, 5, 4, 10}},  // it would reach column 81: centred
      {{0, 5, 4, 10}, true, {13, 5, 4, 10}},
      {{0, 5, 1, 10}, false, {33, 5, 1, 10}},
      {{15, 5, 4, 0}, true, {15, 1, 4, 22}},
      {{15, 5, 4, 23}, true, {15, 1, 4, 22}},
      {{15, 5, 4, 23}, false, {15, 1, 4, 23}},
      {{15, 0, 4, 10}, true, {15, 6, 4, 10}},
      {{15, 13, 4, 10}, true, {15, 13, 4, 10}},  // bottom edge on row 25
      {{15, 14, 4, 10}, true, {15, 6, 4, 10}},
  };
  for (const Case& c : cases) {
    BrowserSettings s;
    s.Left = static_cast<uint8_t>(c.given.left);
    s.Top = static_cast<uint8_t>(c.given.top);
    s.Columns = static_cast<uint8_t>(c.given.columns);
    s.Rows = static_cast<uint8_t>(c.given.rows);
    s.InfoLine = c.info;
    FitBrowserLayout(s);
    SCOPED_TRACE(testing::Message() << c.given.left << "," << c.given.top << " " << c.given.columns
                                    << "x" << c.given.rows << (c.info ? " info" : ""));
    EXPECT_EQ(s.Left, c.fitted.left);
    EXPECT_EQ(s.Top, c.fitted.top);
    EXPECT_EQ(s.Columns, c.fitted.columns);
    EXPECT_EQ(s.Rows, c.fitted.rows);
  }
}

// Six columns of 13 need 81 screen columns with the frame: the widest box must still fit.
TEST(FitBrowserLayout, TheBoxAlwaysFitsTheScreen) {
  for (int info = 0; info <= 1; ++info) {
    for (int columns = 0; columns <= 9; ++columns) {
      for (int rows = 0; rows <= 25; ++rows) {
        for (int left = 0; left <= 90; ++left) {
          for (int top = 0; top <= 26; ++top) {
            BrowserSettings s;
            s.InfoLine = info == 1;
            s.Columns = static_cast<uint8_t>(columns);
            s.Rows = static_cast<uint8_t>(rows);
            s.Left = static_cast<uint8_t>(left);
            s.Top = static_cast<uint8_t>(top);
            FitBrowserLayout(s);
            const int right = s.Left + 13 * s.Columns + 2;
            const int bottom = s.Top + s.Rows + info + 1;
            if (s.Left >= 1 && right <= 80 && s.Top >= 1 && bottom <= 25 && s.Columns >= 1 &&
                s.Rows >= 1 && (info == 0 || s.Columns >= 4)) {
              continue;
            }
            FAIL() << "given left " << left << " top " << top << " " << columns << "x" << rows
                   << " info " << info << ": frame " << int(s.Left) << "," << int(s.Top) << " to "
                   << right << "," << bottom;
          }
        }
      }
    }
  }
}

// ---- reading the screen ----------------------------------------------------------------------

using Cells = std::array<uint8_t, 4000>;

std::string Text(const Cells& cells, int col, int row, int length) {
  std::string text;
  for (int k = 0; k < length; ++k)
    text += static_cast<char>(cells[(row - 1) * 160 + (col - 1 + k) * 2]);
  return text;
}

uint8_t Attribute(const Cells& cells, int col, int row) {
  return cells[(row - 1) * 160 + (col - 1) * 2 + 1];
}

// Whether every cell of the run has the attribute.
bool AllAttributes(const Cells& cells, int col, int row, int length, uint8_t attr) {
  for (int k = 0; k < length; ++k) {
    if (Attribute(cells, col + k, row) != attr) return false;
  }
  return true;
}

// The text centred in the 52 columns of the application's information line.
std::string InfoLine(const std::string& text) {
  const size_t left = (52 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(52 - left - text.size(), ' ');
}

std::string Selected(const std::string& name) {
  return "\x10" + PadRight(name, 12, ' ') + "\x11";
}

const std::string kLine(1, '\xC4');
const std::string kEnterMark = "\x11\xD9";

BrowserSettings ApplicationSettings() {
  BrowserSettings s;
  s.Columns = 4;
  s.Rows = 10;
  s.EscapeAllowed = true;
  return s;
}

// ---- entry marks and information line, on a page filled by hand --------------------------------

TEST(DrawSelectedEntry, MarksTheEntryAndDescribesIt) {
  constexpr uint32_t kStamp = ((13u << 9 | 3u << 5 | 5u) << 16) | (14u << 11 | 7u << 5);
  struct Case {
    const char* directory;
    DirEntry entry;
    const char* info;  // centred in the line when it fits
    uint8_t colour;
  };
  const Case cases[] = {
      {"C:\\PICS\\NEW\\", {"..", 0, 0, 0x10}, "Directory C:\\PICS", 14},
      {"C:\\PICS\\", {"SUB", 0, 0, 0x10}, "Directory C:\\PICS\\SUB", 14},
      {"C:\\PICS\\", {"..", 0, 0, 0x10}, "Directory C:\\", 14},
      {"C:\\", {"F01.RLE", 512, kStamp, 0x20}, "F01.RLE  512  5-3-93  14:7", 15},
      {"C:\\", {"README", 7, kStamp, 0x03}, "README  7  5-3-93  14:7", 15},
      {"C:\\", {"ARCHIVE.DIR", 0, 0, 0x17}, "Directory C:\\ARCHIVE.DIR", 14},
      // Longer than the line: its middle, one character more cut on the right.
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\",
       {"SUB", 0, 0, 0x10},
       "ctory C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG",
       14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.Name);
    Machine machine;
    ListingPage page;
    page.Count = 2;
    page.Slots[0] = c.entry;
    const BrowserSettings settings = ApplicationSettings();
    std::string directory = c.directory;
    BrowserCall call{machine, settings, page, directory, "*.*", 69, 17};
    DrawSelectedEntry(call, 1);
    const Cells& cells = machine.video.cells;
    const std::string info = c.info;
    EXPECT_EQ(Text(cells, 16, 6, 52), info.size() < 52 ? InfoLine(info) : info);
    EXPECT_TRUE(AllAttributes(cells, 16, 6, 52, MakeAttribute(c.colour, 7)));
    EXPECT_EQ(Text(cells, 16, 7, 14), Selected(c.entry.Name));
    EXPECT_TRUE(AllAttributes(cells, 16, 7, 14, MakeAttribute(c.colour, 1)));
  }
}

TEST(DrawSelectedEntry, EntriesInLaterColumnsAndRows) {
  Machine machine;
  ListingPage page;
  page.Count = 40;
  page.Slots[39] = {"LAST.RLE", 0, 0, 0x20};
  page.Slots[5] = {"SIX.RLE", 0, 0, 0x20};
  const BrowserSettings settings = ApplicationSettings();
  std::string directory = "C:\\";
  BrowserCall call{machine, settings, page, directory, "*.*", 69, 17};
  DrawSelectedEntry(call, 40);
  EXPECT_EQ(Text(machine.video.cells, 55, 16, 14), Selected("LAST.RLE"));
  DrawEntry(call, 6);
  EXPECT_EQ(Text(machine.video.cells, 29, 8, 14), " SIX.RLE      ");
  EXPECT_TRUE(AllAttributes(machine.video.cells, 29, 8, 14, 0x70));
}

TEST(DrawSelectedEntry, AnEmptyPageSaysNoFiles) {
  for (bool infoLine : {true, false}) {
    Machine machine;
    ListingPage page;
    BrowserSettings settings = ApplicationSettings();
    settings.InfoLine = infoLine;
    std::string directory = "C:\\";
    BrowserCall call{machine, settings, page, directory, "*.*", 69, 17};
    DrawSelectedEntry(call, 1);
    EXPECT_EQ(Text(machine.video.cells, 16, 6, 52), InfoLine("No File(s)")) << infoLine;
    EXPECT_TRUE(AllAttributes(machine.video.cells, 16, 6, 52, 0x7F));
    EXPECT_EQ(Text(machine.video.cells, 16, 7, 14), std::string(14, '\0'));  // nothing marked
  }
}

// ---- browsing real folders -------------------------------------------------------------------

// A headless machine whose drives C:, D: and E: are one temporary folder. Every screen the
// browser waits on is kept.
class Browse : public ::testing::Test {
 protected:
  void SetUp() override {
    AttachFrontEnd(machine, frontEnd);
    const std::string root = folder.path().string();
    MapDrives(machine.dos, {root, root, root}, [](const char*) -> const char* { return nullptr; });
    ASSERT_EQ(ChangeDirectory(machine.dos, "C:\\"), kDosOk);
    frontEnd.onBlocked = [this](const VideoMemory& video) { screens.push_back(video.cells); };
  }

  // F01.RLE, F02.RLE, ... of five bytes each, changed on 5 March 1993 at 14:07.
  void MakeFiles(int count, const std::string& sub = "", const char* extension = "RLE") {
    for (int k = 1; k <= count; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.%s", k, extension);
      const std::string path = (folder.path() / sub / name).string();
      test::WriteFile(path, "12345");
      std::tm when{};
      when.tm_year = 93;
      when.tm_mon = 2;
      when.tm_mday = 5;
      when.tm_hour = 14;
      when.tm_min = 7;
      when.tm_isdst = -1;
      const utimbuf times{std::mktime(&when), std::mktime(&when)};
      utime(path.c_str(), &times);
    }
  }
  void MakeFolder(const std::string& sub) { fs::create_directories(folder.path() / sub); }

  std::string Pick(std::string& directory, const std::string& mask) {
    return PickFile(machine, input, settings, directory, mask);
  }
  // Browses until the script runs out; the screens it waited on are kept.
  void BrowseAll(std::string directory, const std::string& mask) {
    EXPECT_THROW(Pick(directory, mask), InputExhausted);
  }
  void Keys(std::initializer_list<uint8_t> codes) {
    for (uint8_t code : codes) {
      if (code >= 128) {
        TypeExtendedKey(frontEnd, static_cast<uint8_t>(code - 128));
      } else {
        TypeKey(frontEnd, code);
      }
    }
  }

  test::TempDir folder;
  HeadlessFrontEnd frontEnd;
  Machine machine;
  InputState input;
  BrowserSettings settings = ApplicationSettings();
  std::vector<Cells> screens;
};

TEST_F(Browse, TheApplicationsLayoutAndItsTwoPages) {
  MakeFiles(41);
  Keys({kPgDn, kPgUp});
  BrowseAll("C:\\", "*.RLE");
  ASSERT_EQ(screens.size(), 3u);

  const Cells& first = screens[0];
  // The frame from (15, 5) to (69, 17), nothing outside it.
  EXPECT_EQ(Text(first, 15, 5, 1), "\xDA");
  EXPECT_EQ(Text(first, 69, 5, 1), "\xBF");
  EXPECT_EQ(Text(first, 15, 17, 1), "\xC0");
  EXPECT_EQ(Text(first, 69, 17, 1), "\xD9");
  EXPECT_EQ(Text(first, 15, 6, 1), "\xB3");
  EXPECT_EQ(Text(first, 69, 16, 1), "\xB3");
  EXPECT_EQ(Attribute(first, 15, 5), 0x74);
  EXPECT_EQ(Text(first, 14, 5, 1), std::string(1, '\0'));
  EXPECT_EQ(Text(first, 70, 5, 1), std::string(1, '\0'));
  EXPECT_EQ(Text(first, 15, 4, 1), std::string(1, '\0'));
  EXPECT_EQ(Text(first, 15, 18, 1), std::string(1, '\0'));
  // The title over the top edge; the reading message has gone.
  const std::string title = " Directory C:\\*.RLE ";
  EXPECT_EQ(Text(first, 16, 5, 53), title + std::string(53 - title.size(), '\xC4'));
  EXPECT_TRUE(AllAttributes(first, 16, 5, 53, 0x74));
  // At a drive root the cursor starts on entry 1; the line above describes it.
  EXPECT_EQ(Text(first, 16, 6, 52), InfoLine("F01.RLE  5  5-3-93  14:7"));
  EXPECT_EQ(Attribute(first, 16, 6), 0x7F);
  EXPECT_EQ(Text(first, 16, 7, 14), Selected("F01.RLE"));
  EXPECT_TRUE(AllAttributes(first, 16, 7, 14, 0x1F));
  // The closing mark lies on the first cell of entry 2.
  EXPECT_EQ(Text(first, 30, 7, 13), "F02.RLE      ");
  EXPECT_TRUE(AllAttributes(first, 30, 7, 13, 0x70));
  EXPECT_EQ(Text(first, 42, 7, 14), " F03.RLE      ");
  EXPECT_EQ(Text(first, 55, 7, 14), " F04.RLE      ");
  EXPECT_EQ(Text(first, 16, 8, 14), " F05.RLE      ");
  EXPECT_EQ(Text(first, 55, 16, 14), " F40.RLE      ");
  EXPECT_EQ(Text(first, 68, 16, 1), " ");
  // The status line over the bottom edge.
  const std::string status = " Esc-quit  " + kEnterMark + " to select   PgDn ";
  EXPECT_EQ(Text(first, 16, 17, static_cast<int>(status.size()) + 1), status + kLine);
  EXPECT_TRUE(AllAttributes(first, 16, 17, 53, 0x74));

  const Cells& second = screens[1];
  EXPECT_EQ(Text(second, 16, 7, 14), Selected("F41.RLE"));
  EXPECT_EQ(Text(second, 30, 7, 39), std::string(39, ' '));
  EXPECT_EQ(Text(second, 16, 8, 52), std::string(52, ' '));
  EXPECT_EQ(Text(second, 16, 6, 52), InfoLine("F41.RLE  5  5-3-93  14:7"));
  const std::string back = " Esc-quit  " + kEnterMark + " to select   PgUp ";
  EXPECT_EQ(Text(second, 16, 17, static_cast<int>(back.size()) + 1), back + kLine);

  EXPECT_EQ(screens[2], first);  // page 1 again, read afresh
}

TEST_F(Browse, FortyEntriesMakeOnePage) {
  MakeFiles(40);
  Keys({kPgDn});
  BrowseAll("C:\\", "*.RLE");
  ASSERT_EQ(screens.size(), 2u);
  const std::string status = " Esc-quit  " + kEnterMark + " to select ";
  EXPECT_EQ(Text(screens[0], 16, 17, static_cast<int>(status.size()) + 1), status + kLine);
  EXPECT_EQ(Text(screens[0], 55, 16, 14), " F40.RLE      ");
  EXPECT_EQ(screens[1], screens[0]);  // PgDn offers nothing
}

TEST_F(Browse, PickingAFileGivesItsName) {
  MakeFiles(41);
  struct Case {
    std::vector<uint8_t> keys;
    const char* name;
  };
  const Case cases[] = {
      {{KeyEnter}, "F01.RLE"},
      {{kDown, kRight, KeyEnter}, "F06.RLE"},
      {{kLeft, KeyEnter}, "F40.RLE"},
      {{kUp, kUp, KeyEnter}, "F36.RLE"},
      {{kPgDn, KeyEnter}, "F41.RLE"},
      {{kPgDn, kPgUp, kDown, KeyEnter}, "F05.RLE"},
      {{'x', kPgUp, KeyEnter}, "F01.RLE"},  // letters and a PgUp on page 1 do nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frontEnd.script.clear();
    for (uint8_t key : c.keys) Keys({key});
    std::string directory = "C:\\";
    EXPECT_EQ(Pick(directory, "*.RLE"), c.name);
    EXPECT_EQ(directory, "C:\\");
    EXPECT_TRUE(frontEnd.script.empty());
  }
}

TEST_F(Browse, IntoASubdirectoryAndBackByDotDot) {
  MakeFiles(2);
  MakeFolder("NEW.RLE");
  MakeFiles(2, "NEW.RLE");
  MakeFiles(1, "NEW.RLE", "TXT");
  MakeFiles(1, "", "TXT");
  // Root: F01.RLE, F02.RLE, NEW.RLE (a directory that matches the mask).
  Keys({kLeft, KeyEnter, kLeft, kRight, kLeft, KeyEnter});
  BrowseAll("C:\\", "*.RLE");
  ASSERT_EQ(screens.size(), 7u);

  EXPECT_EQ(Text(screens[1], 42, 7, 14), Selected("NEW.RLE"));
  EXPECT_TRUE(AllAttributes(screens[1], 42, 7, 14, 0x1E));
  EXPECT_EQ(Text(screens[1], 16, 6, 52), InfoLine("Directory C:\\NEW.RLE"));
  EXPECT_TRUE(AllAttributes(screens[1], 16, 6, 52, 0x7E));

  // Inside, every entry is listed, ".." first, and the cursor starts on entry 2.
  const Cells& inside = screens[2];
  EXPECT_EQ(Text(inside, 16, 5, 27), " Directory C:\\NEW.RLE\\*.* " + kLine);
  EXPECT_EQ(Text(inside, 16, 7, 53),
            " ..          " + Selected("F01.RLE") + "F01.TXT      F02.RLE      ");
  EXPECT_TRUE(AllAttributes(inside, 16, 7, 13, 0x7E));
  EXPECT_EQ(Text(inside, 16, 6, 52), InfoLine("F01.RLE  5  5-3-93  14:7"));
  EXPECT_EQ(Text(screens[3], 16, 7, 14), Selected(".."));
  EXPECT_EQ(Text(screens[3], 16, 6, 52), InfoLine("Directory C:\\"));

  // Back at the root the mask stays "*.*".
  const Cells& root = screens[6];
  EXPECT_EQ(Text(root, 16, 5, 19), " Directory C:\\*.* " + kLine);
  EXPECT_EQ(Text(root, 16, 7, 53), Selected("F01.RLE") + "F01.TXT      F02.RLE      NEW.RLE      ");
}

TEST_F(Browse, AFilePickedInASubdirectorySetsTheDirectory) {
  MakeFolder("PICS/NEW");
  MakeFiles(3, "PICS/NEW");
  // Below a root the cursor starts on entry 2 even when entry 1 is not "..".
  Keys({KeyEnter});
  std::string directory = "C:\\PICS\\NEW";
  const std::string mask = "*.RLE";
  EXPECT_EQ(Pick(directory, mask), "F02.RLE");
  EXPECT_EQ(directory, "C:\\PICS\\NEW\\");

  // Up by "..", then the file the cursor starts on there (past "..").
  MakeFiles(1, "PICS");
  Keys({kLeft, KeyEnter, KeyEnter});
  directory = "C:\\PICS\\NEW\\";
  EXPECT_EQ(Pick(directory, "*.*"), "F01.RLE");
  EXPECT_EQ(directory, "C:\\PICS\\");
  std::string current;
  ASSERT_TRUE(CurrentDirectory(machine.dos, 0, current));
  EXPECT_EQ(current, "C:\\PICS");
}

TEST_F(Browse, TheCursorStartsPastTheFirstEntryBelowARoot) {
  MakeFiles(2);
  MakeFolder("SUB");
  MakeFiles(2, "SUB");
  MakeFolder("LONE");
  struct Case {
    const char* directory;
    bool skip;
    int selected;  // column of the marked cell on row 7
  };
  const Case cases[] = {
      {"C:\\", true, 16},       // a drive root: entry 1
      {"C:\\SUB\\", true, 29},  // entry 2, past ".."
      {"C:\\SUB\\", false, 16},
      {"C:\\LONE\\", true, 16},  // ".." alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    screens.clear();
    settings.SkipFirstEntry = c.skip;
    BrowseAll(c.directory, "*.*");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(Text(screens[0], c.selected, 7, 1), "\x10");
    EXPECT_EQ(Attribute(screens[0], c.selected + 1, 7) >> 4, 1);
  }
}

TEST_F(Browse, AnEmptyListingEndsWithEscapeWhateverTheKey) {
  MakeFiles(2, "", "TXT");
  struct Case {
    std::vector<uint8_t> keys;
    bool escapeAllowed;
  };
  const Case cases[] = {
      {{KeyEnter}, true},
      {{'a', kDown, KeyEnter}, true},
      {{KeyEscape}, true},
      {{KeyEscape, KeyEnter}, false},  // Esc cannot end it, Enter can
  };
  for (const Case& c : cases) {
    frontEnd.script.clear();
    screens.clear();
    for (uint8_t key : c.keys) Keys({key});
    settings.EscapeAllowed = c.escapeAllowed;
    std::string directory = "C:\\";
    EXPECT_EQ(Pick(directory, "*.RLE"), kBrowserEscape);
    EXPECT_TRUE(frontEnd.script.empty());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(Text(screens[0], 16, 6, 52), InfoLine("No File(s)"));
    EXPECT_EQ(Text(screens[0], 16, 7, 52), std::string(52, ' '));
    EXPECT_EQ(Text(screens[0], 16, 17, 10), " Esc-quit" + kLine);
  }
  // Other keys do not end it.
  frontEnd.script.clear();
  Keys({'a', kPgDn});
  BrowseAll("C:\\", "*.RLE");
}

TEST_F(Browse, EscapeCancelsOnlyWhenAllowed) {
  MakeFiles(3);
  Keys({KeyEscape, kRight, KeyEnter});
  settings.EscapeAllowed = false;
  std::string directory = "C:\\";
  EXPECT_EQ(Pick(directory, "*.RLE"), "F02.RLE");

  Keys({KeyEscape, KeyEnter});
  settings.EscapeAllowed = true;
  EXPECT_EQ(Pick(directory, "*.RLE"), kBrowserEscape);
  EXPECT_EQ(frontEnd.script.size(), 1u);  // the Enter is still to come
}

TEST_F(Browse, ALongTitleGivesWayToTheMask) {
  // With the frame 54 columns wide the long form " Directory " + directory + "*.RLE " must be
  // shorter than 54, so the directory can have 36 characters.
  const std::string base = "AAAAAAAA/AAAAAAAA/AAAAAAAA/";
  MakeFolder(base + "BBBBB");
  MakeFolder(base + "BBBBBB");
  struct Case {
    const char* directory;
    const char* title;
  };
  const Case cases[] = {
      {"C:\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBBB\\",
       " Directory C:\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBBB\\*.RLE "},
      {"C:\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\BBBBBB\\", " *.RLE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    screens.clear();
    BrowseAll(c.directory, "*.RLE");
    ASSERT_EQ(screens.size(), 1u);
    const std::string title = c.title;
    EXPECT_EQ(Text(screens[0], 16, 5, 53), title + std::string(53 - title.size(), '\xC4'));
  }
}

TEST_F(Browse, AStartDirectoryThatCannotBeEnteredDrawsNothing) {
  std::string directory = "C:\\MISSING";
  const uint64_t generation = machine.video.generation;
  EXPECT_EQ(Pick(directory, "*.RLE"), "");
  EXPECT_EQ(directory, "C:\\MISSING\\");
  EXPECT_EQ(machine.video.generation, generation);
  EXPECT_TRUE(screens.empty());
}

TEST_F(Browse, ADirectoryRemovedBeforeItIsEnteredEndsTheProgram) {
  MakeFolder("GONE");
  MakeFiles(1);
  frontEnd.onBlocked = [this](const VideoMemory&) { fs::remove(folder.path() / "GONE"); };
  Keys({kRight, KeyEnter});
  std::string directory = "C:\\";
  try {
    Pick(directory, "*.*");
    FAIL() << "no run-time error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 3);
    EXPECT_NE(std::string(e.what()).find("GONE"), std::string::npos) << e.what();
  }
}

TEST_F(Browse, TheMouseMovesWithoutWrappingAndItsButtonsPickOrCancel) {
  MakeFiles(6);
  machine.mouse.installed = true;
  InitInput(machine, input);
  InitBrowser(settings, input, TextScreenState{});
  settings.Columns = 4;
  settings.Rows = 10;
  // A move of five columns to the right passes the dead zone of three.
  MoveMouse(frontEnd, 40, 0);  // to entry 2
  MoveMouse(frontEnd, 40, 0);  // 3
  MoveMouse(frontEnd, 40, 0);  // 4
  MoveMouse(frontEnd, 40, 0);  // the last column: stays, nothing drawn
  MoveMouse(frontEnd, 0, 24);  // three rows down: entry 8 does not exist, stays
  MoveMouse(frontEnd, -40, 0);
  ClickMouse(frontEnd, 1);
  std::string directory = "C:\\";
  std::vector<uint64_t> generations;
  frontEnd.onBlocked = [&](const VideoMemory& video) { generations.push_back(video.generation); };
  EXPECT_EQ(Pick(directory, "*.RLE"), "F03.RLE");
  ASSERT_GE(generations.size(), 6u);
  EXPECT_LT(generations[2], generations[3]);
  EXPECT_EQ(generations[3], generations[4]);
  EXPECT_EQ(generations[4], generations[5]);

  ClickMouse(frontEnd, 2);
  EXPECT_EQ(Pick(directory, "*.RLE"), kBrowserEscape);
}

}  // namespace
}  // namespace dw
