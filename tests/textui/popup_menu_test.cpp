// The pop-up menu: its layout (labels, fitting, placement), the screen it draws, and the key
// table, run on a headless machine with scripted keys and mouse.
#include "textui/popup_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_front_end.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

// Every cell the menu leaves alone keeps this attribute and a '.', so the drawing tests can tell
// drawn cells from untouched ones.
constexpr uint8_t kUntouchedAttr = 0x08;  // what the test paints before the menu draws

// Code page 437 characters the menu draws, shown as the characters they look like.
std::string Show(uint8_t c) {
  // Only the three drawn glyphs get names here. Any other byte outside printable ASCII shows as
  // '?', so a screen row compares as one readable string.
  switch (c) {
    case 0x10:
      return "►";
    case 0xC4:
      return "─";
    case 0xDF:
      return "▀";
    default:
      return c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "?";
  }
}

// Video memory holds 80 columns of two bytes, character then attribute, so a row takes 160 bytes.
// Columns and rows count from 1: column 1, row 1 is byte 0, and column 80, row 25 is byte 3998.
uint8_t CellChar(const VideoMemory& video, int col, int row) {
  return video.cells[static_cast<size_t>((row - 1) * 160 + (col - 1) * 2)];
}
// This is the byte after the character byte of the same cell, for example 3999 for column 80, row
// 25.
uint8_t CellAttr(const VideoMemory& video, int col, int row) {
  return video.cells[static_cast<size_t>((row - 1) * 160 + (col - 1) * 2 + 1)];
}

// With the default columns this gives a whole screen row of 80 shown characters, the form the
// cell-for-cell test compares against.
std::string RowText(const VideoMemory& video, int row, int col1 = 1, int col2 = 80) {
  std::string text;
  for (int col = col1; col <= col2; ++col) text += Show(CellChar(video, col, row));
  return text;
}

// Box left 0 lets the layout centre the box: the geometry test expects column 19. The labels are
// function keys, the style is the bar, and the colours are the ones the drawing test decodes.
MenuDefinition MainMenu() {
  MenuDefinition menu;
  menu.Title = " Depthweave ";
  menu.Subtitle = "Menu ";
  const char* items[] = {"  View RLE - Red/Green ",
                         "  View RLE - White/Black ",
                         "  Generate PostScript file ",
                         "  Change Drive ",
                         "  Normal ",
                         "  Toggle screen colours ",
                         "  Adjust Density 125 ",
                         "  View Shape ",
                         "  Exit to Dos "};
  // Only the first EntryCount items count. The loop bound and the count must both stay 9, or the
  // key table's wrap-around cases change.
  for (int i = 0; i < 9; ++i) menu.Items[i] = items[i];
  menu.EntryCount = 9;
  menu.ItemColumns = 1;
  menu.LabelKind = kLabelFunctionKeys;
  menu.BoxLeft = 0;
  menu.BoxTop = 4;
  menu.BoxStyle = kBoxStyleBar;
  menu.HighlightFg = 15;
  menu.HighlightBg = 4;
  menu.NormalFg = 7;
  menu.NormalBg = 1;
  menu.BorderFg = 11;
  menu.SideMargin = 5;
  menu.CancelAllowed = 1;
  return menu;
}

// A menu of count items, each `width` characters, without labels or headings.
MenuDefinition PlainMenu(int count, int width) {
  // Box style, labels, headings and position keep their default values, so the layout cases set
  // only what they test.
  MenuDefinition menu;
  for (int i = 0; i < count; ++i) menu.Items[i] = std::string(static_cast<size_t>(width), 'x');
  menu.EntryCount = static_cast<int16_t>(count);
  menu.ItemColumns = 1;
  menu.HighlightFg = 15;
  menu.HighlightBg = 4;
  menu.NormalFg = 7;
  menu.NormalBg = 1;
  menu.BorderFg = 11;
  menu.CancelAllowed = 1;
  return menu;
}

MenuDefinition LabelledMenu(int count, uint8_t labelKind) {
  // Width 0 gives empty items. They are replaced at once, so each labelled item is "Item" and the
  // label alone decides its length.
  MenuDefinition menu = PlainMenu(count, 0);
  for (int i = 0; i < count; ++i) menu.Items[i] = "Item";
  menu.LabelKind = labelKind;
  return menu;
}

// These fields hold what RunPopupMenu hands back through its output arguments.
struct MenuRun {
  int16_t choice = 0;
  // The default is -1, not 0 or 1, so a case whose menu never wrote the cancel flag shows up as a
  // mismatch.
  int16_t cancelled = -1;
  uint8_t lastKey = 0;
};

// Runs the menu on a machine attached to the headless front end. Events queued in fe.script stand
// for the keyboard and mouse.
class PopupMenuTest : public ::testing::Test {
 protected:
  HeadlessFrontEnd fe;
  Machine m;
  InputState input;

  void SetUp() override {
    // The front end has to be attached before any case queues events or runs a menu.
    AttachFrontEnd(m, fe);
    Reset();
  }

  // A fresh start for the next case of a table: no input left, the screen painted with dots.
  void Reset() {
    // Each table case calls this, so keys, mouse state, saved windows and the screen left by one
    // case cannot leak into the next.
    fe.script.clear();
    fe.onBlocked = nullptr;
    m.keyboard.bytes.clear();
    // A fresh driver starts with no mouse installed; EnableMouse turns it back on where a case
    // needs it.
    m.mouse = MouseDriver{};
    m.screenKit = ScreenKit{};
    input = InputState{};
    // Each cell gets a '.' in its even byte and kUntouchedAttr in its odd byte.
    for (size_t i = 0; i < m.video.cells.size(); i += 2) {
      m.video.cells[i] = '.';
      m.video.cells[i + 1] = kUntouchedAttr;
    }
  }

  // Both the input state's flag and the driver's flag are set, so the menu treats the mouse as
  // present.
  void EnableMouse() {
    input.MousePresent = true;
    m.mouse.installed = true;
  }

  // Runs the menu; a script that runs out while the menu still waits fails the test.
  MenuRun Run(const MenuDefinition& menu, int16_t choice, bool removeAfter = false) {
    // The caller's first choice goes in through run.choice, which the menu updates in place.
    MenuRun run;
    run.choice = choice;
    try {
      // The menu keeps asking for input until a key or button ends it, so every script needs a
      // final choosing or cancelling event.
      RunPopupMenu(m, input, menu, removeAfter, run.choice, run.cancelled, run.lastKey);
    } catch (const InputExhausted&) {
      // After the failure the run still returns whatever the menu had written so far, and the
      // later expectations report against those values.
      ADD_FAILURE() << "the menu was still waiting for a key when the script ran out";
    }
    return run;
  }
};

// ---- layout -------------------------------------------------------------------------------

TEST(MenuLabels, KindAndTextFollowTheItemCount) {
  // kindIn is the label kind asked for, and kindOut is the kind LayOutMenu writes back into the
  // definition.
  struct Case {
    int count;
    uint8_t kindIn;
    uint8_t kindOut;
    const char* first;
    const char* last;
  };
  // The item count overrides the asked kind. Up to 10 items may take function keys, and 10
  // numbered items become function keys. 11 to 26 items always get letters, and 27 or more, or an
  // unknown kind such as 4, get none. With ten function keys, "F1" is padded to the width of
  // "F10".
  const Case cases[] = {
      {9, kLabelFunctionKeys, kLabelFunctionKeys, "F1 Item", "F9 Item"},
      {10, kLabelFunctionKeys, kLabelFunctionKeys, "F1  Item", "F10 Item"},
      {10, kLabelNumbers, kLabelFunctionKeys, "F1  Item", "F10 Item"},
      {11, kLabelNumbers, kLabelLetters, "A Item", "K Item"},
      {11, kLabelFunctionKeys, kLabelLetters, "A Item", "K Item"},
      {9, kLabelNumbers, kLabelNumbers, "1 Item", "9 Item"},
      {26, kLabelLetters, kLabelLetters, "A Item", "Z Item"},
      {27, kLabelNumbers, kLabelNone, "Item", "Item"},
      {27, kLabelLetters, kLabelNone, "Item", "Item"},
      {5, 4, kLabelNone, "Item", "Item"},
      {5, kLabelNone, kLabelNone, "Item", "Item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items, label kind " << int(c.kindIn));
    MenuDefinition menu = LabelledMenu(c.count, c.kindIn);
    // LayOutMenu rewrites the definition itself, labels included, so the checks after it read the
    // changed menu.
    const MenuLayout layout = LayOutMenu(menu);
    EXPECT_EQ(menu.LabelKind, c.kindOut);
    EXPECT_EQ(menu.Items[0], c.first);
    EXPECT_EQ(menu.Items[c.count - 1], c.last);
    // All labelled items are padded to one width, so the first item's length gives the item width.
    EXPECT_EQ(layout.ItemWidth, static_cast<int>(std::string(c.first).size()));
  }
}

TEST(MenuLayout, MainMenuGeometry) {
  MenuDefinition menu = MainMenu();
  const MenuLayout layout = LayOutMenu(menu);
  // The third item is 27 characters; with its label it is the longest, at 30.
  EXPECT_EQ(layout.ItemWidth, 30);  // the third item with its label
  EXPECT_EQ(layout.HeadingRows, 4);
  // The box was asked at left 0 and is centred: it spans columns 19 to 61.
  EXPECT_EQ(menu.BoxLeft, 19);
  EXPECT_EQ(layout.BoxRight, 61);
  EXPECT_EQ(menu.BoxTop, 4);
  EXPECT_EQ(layout.BoxBottom, 18);
  // The label goes in front and the text is padded with spaces to the common width of 30.
  EXPECT_EQ(menu.Items[8], "F9   Exit to Dos              ");
}

TEST(MenuLayout, FitsColumnsWidthAndRowsIntoTheScreen) {
  // Inputs come first and expected values after them. A box left or top of 0 lets the layout place
  // the box, as in the "fits as asked" case, where two columns of 20 are centred at 19 to 61, rows
  // 12 to 13.
  struct Case {
    const char* what;
    int columns, width, style, margin, left, top, count;
    bool headings;
    // expected
    int columnsOut, widthOut, marginOut, leftOut, rightOut, topOut, bottomOut, countOut;
  };
  // The cases show an order: first the item width is cut by up to three characters, then whole
  // columns are dropped, and only with one column left is the width cut down to the room. For
  // instance, 2 columns of 42 lose a column rather than be cut to 38.
  const Case cases[] = {
      {"fits as asked", 2, 20, 0, 0, 0, 0, 4, false, 2, 20, 0, 19, 61, 12, 13, 4},
      {"one character too wide: cut, columns kept", 2, 39, 0, 0, 0, 0, 4, false,  //
       2, 38, 0, 1, 79, 12, 13, 4},
      {"three characters too wide: cut, columns kept", 2, 41, 0, 0, 0, 0, 4, false,  //
       2, 38, 0, 1, 79, 12, 13, 4},
      {"four characters too wide: a column dropped", 2, 42, 0, 0, 0, 0, 4, false,  //
       1, 42, 0, 18, 61, 11, 14, 4},
      {"columns dropped until the items fit uncut", 3, 30, 0, 0, 0, 0, 6, false,  //
       2, 30, 0, 9, 71, 12, 14, 6},
      {"no column fits: one column cut to the room", 1, 100, 0, 0, 0, 0, 1, false,  //
       1, 78, 0, 1, 80, 13, 13, 1},
      {"widest centred box starts at column 1", 1, 100, 5, 5, 0, 0, 1, false,  //
       1, 67, 5, 1, 80, 11, 14, 1},
      {"ItemColumns 0 counts as 1", 0, 10, 1, 2, 0, 0, 3, false,  //
       1, 10, 2, 31, 48, 11, 15, 3},
      {"box too far right ends at column 80", 1, 30, 5, 5, 60, 2, 3, false,  //
       1, 30, 5, 39, 80, 2, 7, 3},
      {"box too low moves up above its shadow row", 1, 30, 5, 5, 1, 22, 3, false,  //
       1, 30, 5, 1, 43, 19, 24, 3},
      {"box too low without shadow ends on row 25", 1, 30, 0, 5, 1, 24, 3, false,  //
       1, 30, 5, 1, 42, 23, 25, 3},
      {"too many rows with headings: rows dropped", 1, 10, 5, 5, 0, 0, 30, true,  //
       1, 10, 5, 29, 51, 1, 24, 18},
      {"too many rows, no frame or headings", 1, 10, 0, 5, 0, 0, 30, false,  //
       1, 10, 5, 29, 50, 1, 25, 25},
      {"margin wider than the screen is narrowed", 1, 5, 5, 200, 0, 0, 2, false,  //
       1, 1, 38, 1, 80, 10, 14, 2},
      {"tiny items in too many columns lose columns", 10, 1, 0, 37, 0, 0, 4, false,  //
       2, 1, 37, 1, 79, 12, 13, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuDefinition menu = PlainMenu(c.count, c.width);
    menu.ItemColumns = static_cast<uint8_t>(c.columns);
    menu.BoxStyle = static_cast<uint8_t>(c.style);
    menu.SideMargin = static_cast<uint8_t>(c.margin);
    menu.BoxLeft = static_cast<uint8_t>(c.left);
    menu.BoxTop = static_cast<uint8_t>(c.top);
    // Both headings make a real difference to the rows: with 30 items and the bar, only 18 rows
    // remain.
    if (c.headings) menu.Title = "Title", menu.Subtitle = "Subtitle";
    const MenuLayout layout = LayOutMenu(menu);
    EXPECT_EQ(menu.ItemColumns, c.columnsOut);
    EXPECT_EQ(layout.ItemWidth, c.widthOut);
    EXPECT_EQ(menu.SideMargin, c.marginOut);
    EXPECT_EQ(menu.BoxLeft, c.leftOut);
    EXPECT_EQ(layout.BoxRight, c.rightOut);
    EXPECT_EQ(menu.BoxTop, c.topOut);
    EXPECT_EQ(layout.BoxBottom, c.bottomOut);
    EXPECT_EQ(menu.EntryCount, c.countOut);
    // The item strings themselves are cut or padded to the laid-out width, not just the width
    // field.
    EXPECT_EQ(menu.Items[0].size(), static_cast<size_t>(c.widthOut));
  }
}

// Whatever the caller asks for, the box, its shadow and every item stay on the screen, and the
// items stay inside the box and its frame.
TEST(MenuLayout, EveryLayoutStaysOnTheScreen) {
  // Each range holds ordinary values and edge values, including 0 and 255 for every byte-sized
  // field. 193,536 layouts are checked in all.
  const int styles[] = {0, 1, 4, 5, 6, 9, 10};
  const int margins[] = {0, 5, 37, 38, 39, 255};
  const int columnCounts[] = {0, 1, 2, 3, 7, 255};
  const int widths[] = {0, 1, 10, 39, 100, 255};
  const int counts[] = {0, 1, 7, 30};
  const int lefts[] = {0, 1, 40, 255};
  const int tops[] = {0, 1, 25, 255};
  // ASSERT returns from the test at the first bad layout, so one fault does not flood the output
  // with a copy of the failure for every later combination.
  for (int style : styles)
    for (int margin : margins)
      for (int columns : columnCounts)
        for (int width : widths)
          for (int count : counts)
            for (int left : lefts)
              for (int top : tops)
                for (bool headings : {false, true}) {
                  MenuDefinition menu = PlainMenu(count, width);
                  menu.BoxStyle = static_cast<uint8_t>(style);
                  menu.SideMargin = static_cast<uint8_t>(margin);
                  menu.ItemColumns = static_cast<uint8_t>(columns);
                  menu.BoxLeft = static_cast<uint8_t>(left);
                  menu.BoxTop = static_cast<uint8_t>(top);
                  if (headings) menu.Title = "T", menu.Subtitle = "S";
                  // Every check below reads the rewritten definition, since LayOutMenu may move
                  // the box or drop items and columns.
                  const MenuLayout layout = LayOutMenu(menu);
                  const int s = menu.BoxStyle;
                  const bool shadow = s >= 5;
                  // Here styles 1 to 4 and 6 and up count as framed and take one column and row at
                  // each edge. Style 5, the bar, gets a shadow but no side frame, and style 0 gets
                  // neither.
                  const int frame = (s >= 1 && s <= 4) || s >= 6 ? 1 : 0;
                  const auto where = [&] {
                    return testing::Message()
                           << "style " << style << " margin " << margin << " columns " << columns
                           << " width " << width << " count " << count << " left " << left
                           << " top " << top << " headings " << headings;
                  };
                  // The shadow row lies below the box, so it is the bottom plus shadow that must
                  // stay within row 25.
                  ASSERT_GE(menu.BoxLeft, 1) << where();
                  ASSERT_LE(layout.BoxRight, 80) << where();
                  ASSERT_GE(menu.BoxTop, 1) << where();
                  ASSERT_LE(layout.BoxBottom + (shadow ? 1 : 0), 25) << where();
                  ASSERT_GE(layout.ItemWidth, 0) << where();
                  for (int item = 1; item <= menu.EntryCount; ++item) {
                    const MenuCell cell = ItemCell(menu, layout, item);
                    // The marker sits in the column before each item, so that column too must lie
                    // inside the box and frame.
                    ASSERT_GE(cell.col - 1, menu.BoxLeft + frame) << where() << " item " << item;
                    ASSERT_LE(cell.col + layout.ItemWidth - 1, layout.BoxRight - frame)
                        << where() << " item " << item;
                    // Any style except 0 uses the box's top row for its bar or frame, so items
                    // start at least one row lower.
                    ASSERT_GE(cell.row, menu.BoxTop + (s != 0 ? 1 : 0)) << where();
                    ASSERT_LE(cell.row, layout.BoxBottom - frame) << where() << " item " << item;
                  }
                }
}

// ---- drawing ------------------------------------------------------------------------------

TEST_F(PopupMenuTest, MainMenuIsDrawnCellForCell) {
  std::optional<VideoMemory> shown;
  // Only the first blocked screen is kept: the menu as drawn before it reads the Enter.
  fe.onBlocked = [&](const VideoMemory& video) {
    if (!shown) shown = video;
  };
  // Enter is queued before the run so the menu ends after drawing once.
  TypeKey(fe, KeyEnter);
  Run(MainMenu(), 1);
  ASSERT_TRUE(shown.has_value());

  // The shadow takes the column left of the box and the row below it. The box's right edge at
  // column 61 leaves columns 62 to 80 untouched.
  const char* const screen[25] = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "..................▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀...................",
      ".................                 Depthweave                 ...................",
      ".................                    Menu                    ...................",
      "................. ───────────────────────────────────────────...................",
      ".................                                            ...................",
      ".................       ►F1   View RLE - Red/Green           ...................",
      ".................        F2   View RLE - White/Black         ...................",
      ".................        F3   Generate PostScript file       ...................",
      ".................        F4   Change Drive                   ...................",
      ".................        F5   Normal                         ...................",
      ".................        F6   Toggle screen colours          ...................",
      ".................        F7   Adjust Density 125             ...................",
      ".................        F8   View Shape                     ...................",
      ".................        F9   Exit to Dos                    ...................",
      ".................                                            ...................",
      ".................                                          .....................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
  };
  // s shadow (grey on black), n body (grey on blue), b bar and rule (light cyan on blue),
  // t headings (white on blue), h highlighted item (white on red), m marker (cyan on red).
  const char* const colours[25] = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "..................bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb...................",
      ".................snnnnnnnnnnnnnnnttttttttttttnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnntttttnnnnnnnnnnnnnnnnnnn...................",
      ".................sbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnmhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................snnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...................",
      ".................ssssssssssssssssssssssssssssssssssssssssss.....................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
  };
  // Background sits in the high nibble and foreground in the low one, matching the colour pairs
  // above. For example, NormalFg 7 on NormalBg 1 gives 0x17.
  const auto attrOf = [](char c) -> int {
    switch (c) {
      case 's':
        return 0x07;
      case 'n':
        return 0x17;
      case 'b':
        return 0x1B;
      case 't':
        return 0x1F;
      case 'h':
        return 0x4F;
      case 'm':
        return 0x4B;
      default:
        return kUntouchedAttr;
    }
  };
  // Both characters and attributes are compared for every one of the 2000 cells.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(*shown, row), screen[row - 1]) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(CellAttr(*shown, col, row), attrOf(colours[row - 1][col - 1]))
          << "column " << col << " row " << row;
    }
  }
}

TEST_F(PopupMenuTest, HeadingsRuleAndFirstItemRow) {
  // A row of 0 means that heading or rule is not expected anywhere.
  struct Case {
    const char* what;
    int style;
    bool title, subtitle;
    int headingRows, titleRow, subtitleRow, ruleRow, itemRow, itemCol;
  };
  // Box at column 10, row 3, side margin 2; rows 0 mean nothing is expected there.
  const Case cases[] = {
      {"bar, both headings", 5, true, true, 4, 4, 5, 6, 8, 14},
      {"bar, title only", 5, true, false, 3, 4, 0, 5, 7, 14},
      {"bar, subtitle only: written over the rule", 5, false, true, 3, 0, 5, 0, 7, 14},
      {"bar, no headings: the rule replaces the bar", 5, false, false, 1, 0, 0, 3, 5, 14},
      {"frame, both headings", 2, true, true, 3, 4, 5, 0, 7, 14},
      {"frame, subtitle only: on the first row", 2, false, true, 2, 0, 4, 0, 6, 14},
      {"no frame, both headings", 0, true, true, 3, 3, 4, 0, 6, 13},
      {"no frame, no headings", 0, false, false, 0, 0, 0, 0, 3, 13},
  };
  // Reset repaints the screen, so the text searches cannot find a heading left by an earlier case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    MenuDefinition menu = PlainMenu(1, 4);
    menu.Items[0] = "Item";
    menu.BoxStyle = static_cast<uint8_t>(c.style);
    menu.BoxLeft = 10;
    menu.BoxTop = 3;
    menu.SideMargin = 2;
    if (c.title) menu.Title = "Title";
    if (c.subtitle) menu.Subtitle = "Sub";
    // LayOutMenu changes its argument, so a copy is laid out here and Run still gets the
    // definition as written.
    MenuDefinition laidOut = menu;
    // With the bar, the rule takes a row after the headings. Without headings, the rule moves onto
    // the bar's row, and with only a subtitle, the subtitle is written where the rule would be.
    EXPECT_EQ(LayOutMenu(laidOut).HeadingRows, c.headingRows);
    TypeKey(fe, KeyEnter);
    Run(menu, 1);
    if (c.titleRow) {
      EXPECT_NE(RowText(m.video, c.titleRow).find("Title"), std::string::npos);
    }
    if (c.subtitleRow) {
      EXPECT_NE(RowText(m.video, c.subtitleRow).find("Sub"), std::string::npos);
    }
    if (c.ruleRow) {
      EXPECT_EQ(CellChar(m.video, 10, c.ruleRow), 0xC4);
    }
    // The string starts one column before the item so it takes in the highlight marker of the
    // chosen first item.
    EXPECT_EQ(RowText(m.video, c.itemRow, c.itemCol - 1, c.itemCol + 3), "►Item");
  }
}

TEST_F(PopupMenuTest, FrameStylesAndShadow) {
  // topLeft is compared with the byte the style draws there. A space means the style draws no
  // corner.
  struct Case {
    int style;
    int left;
    uint8_t topLeft;  // character at the box's top-left corner
    bool shadow;
  };
  // Styles 5 and up add a shadow, except style 10 and any box at column 1, where there is no
  // column left of the box for it.
  const Case cases[] = {
      {0, 10, ' ', false},  {1, 10, 0xDA, false}, {2, 10, 0xC9, false}, {3, 10, 0xD6, false},
      {4, 10, 0xD5, false}, {5, 10, 0xDF, true},  {6, 10, 0xDA, true},  {7, 10, 0xC9, true},
      {8, 10, 0xD6, true},  {9, 10, 0xD5, true},  {10, 10, ' ', false}, {5, 1, 0xDF, false},
      {6, 1, 0xDA, false},  {9, 1, 0xD5, false},  {5, 2, 0xDF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " at column " << c.left);
    Reset();
    MenuDefinition menu = PlainMenu(2, 2);
    menu.BoxStyle = static_cast<uint8_t>(c.style);
    menu.BoxLeft = static_cast<uint8_t>(c.left);
    menu.BoxTop = 5;
    menu.SideMargin = 1;
    menu.Title = "T";  // keeps the rule of style 5 off the bar
    MenuDefinition laidOut = menu;
    // The bottom and right edges come from the copy, since the menu passed to Run is not
    // rewritten.
    const MenuLayout layout = LayOutMenu(laidOut);
    const int right = layout.BoxRight, bottom = layout.BoxBottom;
    TypeKey(fe, KeyEnter);
    Run(menu, 1);

    EXPECT_EQ(CellChar(m.video, c.left, 5), c.topLeft);
    // The shadow keeps the normal foreground on background 0.
    const uint8_t shadowAttr = MakeAttribute(menu.NormalFg, 0);
    // The shadow: the column left of the box from the second row down to the row below the
    // box, and that row from the box's left edge to two columns short of its right edge.
    if (c.left > 1) {
      // The shadow column starts one row below the box's top, so the cell beside the top row stays
      // untouched.
      EXPECT_EQ(CellAttr(m.video, c.left - 1, 5), kUntouchedAttr);
      // The shadow column runs down through the row below the box.
      for (int row = 6; row <= bottom + 1; ++row) {
        EXPECT_EQ(CellAttr(m.video, c.left - 1, row), c.shadow ? shadowAttr : kUntouchedAttr)
            << "row " << row;
      }
    }
    for (int col = c.left; col <= right; ++col) {
      // The bottom shadow stops two columns short of the box's right edge, and those two cells
      // keep the untouched attribute.
      const bool shaded = c.shadow && col <= right - 2;
      EXPECT_EQ(CellAttr(m.video, col, bottom + 1), shaded ? shadowAttr : kUntouchedAttr)
          << "column " << col;
    }
  }
}

TEST_F(PopupMenuTest, RemoveAfterPutsTheScreenBack) {
  // The three cases are the bar, a framed style without shadow, and a framed style with one.
  for (int style : {5, 2, 8}) {
    SCOPED_TRACE(testing::Message() << "style " << style);
    Reset();
    // Every byte gets a value that differs from its neighbours, wrapping past 255, so a restore
    // that shifts or swaps bytes would not match.
    for (size_t i = 0; i < m.video.cells.size(); ++i)
      m.video.cells[i] = static_cast<uint8_t>(i * 7);
    const VideoMemory before = m.video;
    MenuDefinition menu = MainMenu();
    menu.BoxStyle = static_cast<uint8_t>(style);
    bool drawn = false;
    // The menu's last item is checked on the blocked screen. This proves the menu was on screen
    // before the restore, so an equal screen afterwards is not just a menu never drawn.
    fe.onBlocked = [&](const VideoMemory& video) {
      for (int row = 1; row <= 25; ++row) {
        drawn = drawn || RowText(video, row).find("Exit to Dos") != std::string::npos;
      }
    };
    // Down then Enter makes the run choose item 2.
    TypeExtendedKey(fe, 80);  // Down
    TypeKey(fe, KeyEnter);
    const MenuRun run = Run(menu, 1, true);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(run.choice, 2);
    // With removeAfter, every byte of the screen, attributes included, comes back as it was.
    EXPECT_TRUE(m.video.cells == before.cells);
    // No saved window stays on the window stack once the menu is removed.
    EXPECT_TRUE(m.screenKit.windows.empty());
  }
}

// ---- keys ---------------------------------------------------------------------------------

struct Input {
  // Each event is queued into the script before the run, in table order.
  enum Kind { Key, Extended, Move, Click } kind;
  // a is a key code, scan code or button number; for a mouse move, a and b are the horizontal and
  // vertical offsets.
  int a = 0, b = 0;
};
// A plain key with only a set: b keeps its default of 0.
Input Key(int code) {
  return {Input::Key, code};
}
Input Ext(int scanCode) {
  return {Input::Extended, scanCode};
}
// Enter, Escape and space as plain key codes 13, 27 and 32.
const Input kEnter = Key(13), kEscape = Key(27), kSpace = Key(32);
const Input kUp = Ext(72), kDown = Ext(80), kLeft = Ext(75), kRight = Ext(77), kHome = Ext(71),
            kEnd = Ext(79), kPgDn = Ext(81);
// This works out as scan code 58 + n, so F1 is 59 and F10 is 68.
Input F(int n) {
  return Ext(58 + n);
}
// Mouse moves of a few cells from the centre, each enough for one pseudo key.
const Input kMouseUp{Input::Move, 0, -16}, kMouseDown{Input::Move, 0, 24},
    kMouseLeft{Input::Move, -24, 0}, kMouseRight{Input::Move, 40, 0};
const Input kMouseLeftBy3{Input::Move, -16, 0};  // moves left only with a dead zone below 3
// Button 1 chooses and button 2 cancels, as the key table shows.
const Input kLeftButton{Input::Click, 1}, kRightButton{Input::Click, 2};

// Grid7x3 puts seven items in three columns; Grid2x3 has fewer items than columns.
enum class Menu { Main, MainNoCancel, Numbers5, Letters5, Grid7x3, Grid2x3, FKeys10 };

// Every menu comes from a fresh definition, so a case cannot see the layout changes of an earlier
// run.
MenuDefinition MakeMenu(Menu which) {
  switch (which) {
    case Menu::Main:
      return MainMenu();
    case Menu::MainNoCancel: {
      MenuDefinition menu = MainMenu();
      menu.CancelAllowed = 0;
      return menu;
    }
    case Menu::Numbers5:
      return LabelledMenu(5, kLabelNumbers);
    case Menu::Letters5:
      return LabelledMenu(5, kLabelLetters);
    case Menu::FKeys10:
      return LabelledMenu(10, kLabelFunctionKeys);
    case Menu::Grid7x3: {
      MenuDefinition menu = PlainMenu(7, 6);
      menu.ItemColumns = 3;
      return menu;
    }
    case Menu::Grid2x3: {
      MenuDefinition menu = PlainMenu(2, 6);
      menu.ItemColumns = 3;
      return menu;
    }
  }
  // Reached only for a value outside the enum.
  return {};
}

// Each case runs the queued events against one menu and first choice, then checks the returned
// choice, the cancel flag and the last key. It also checks that exactly the returned item is drawn
// highlighted.
TEST_F(PopupMenuTest, KeyTable) {
  struct Case {
    const char* what;
    Menu menu;
    int16_t start;
    std::vector<Input> keys;
    int16_t choice, cancelled;
    uint8_t lastKey;
  };
  // lastKey is the value the menu reports for the event that ended it. Plain keys report their own
  // code, such as 13 for Enter or 52 for '4'; function keys and buttons report the values listed.
  // Escape and the right button cancel only when CancelAllowed is set; otherwise they move to the
  // last item. In the grid, Down from item 7 at the foot of column 1 goes to item 2, the top of
  // column 2, and Down from item 6, the last column's foot, goes to item 1.
  const Case cases[] = {
      {"Enter chooses", Menu::Main, 4, {kEnter}, 4, 0, 13},
      {"left button chooses", Menu::Main, 2, {kLeftButton}, 2, 0, 133},
      {"Down", Menu::Main, 1, {kDown, kEnter}, 2, 0, 13},
      {"Down on the last item gives item 1", Menu::Main, 9, {kDown, kEnter}, 1, 0, 13},
      {"Up", Menu::Main, 5, {kUp, kEnter}, 4, 0, 13},
      {"Up on item 1 gives the last", Menu::Main, 1, {kUp, kEnter}, 9, 0, 13},
      {"mouse up", Menu::Main, 5, {kMouseUp, kEnter}, 4, 0, 13},
      {"mouse up on item 1 does nothing", Menu::Main, 1, {kMouseUp, kEnter}, 1, 0, 13},
      {"mouse down", Menu::Main, 5, {kMouseDown, kEnter}, 6, 0, 13},
      {"mouse down on the last item does nothing", Menu::Main, 9, {kMouseDown, kEnter}, 9, 0, 13},
      {"Left", Menu::Main, 5, {kLeft, kEnter}, 4, 0, 13},
      {"Left on item 1 gives the last", Menu::Main, 1, {kLeft, kEnter}, 9, 0, 13},
      {"Right", Menu::Main, 5, {kRight, kEnter}, 6, 0, 13},
      {"Right on the last item gives item 1", Menu::Main, 9, {kRight, kEnter}, 1, 0, 13},
      {"space on the last item gives item 1", Menu::Main, 9, {kSpace, kEnter}, 1, 0, 13},
      {"mouse left", Menu::Main, 3, {kMouseLeft, kEnter}, 2, 0, 13},
      {"mouse left three columns: dead zone 2", Menu::Main, 3, {kMouseLeftBy3, kEnter}, 2, 0, 13},
      {"mouse left on item 1 does nothing", Menu::Main, 1, {kMouseLeft, kEnter}, 1, 0, 13},
      {"mouse right in one column does nothing", Menu::Main, 3, {kMouseRight, kEnter}, 3, 0, 13},
      {"Home", Menu::Main, 6, {kHome, kEnter}, 1, 0, 13},
      {"End", Menu::Main, 2, {kEnd, kEnter}, 9, 0, 13},
      {"F3 chooses item 3", Menu::Main, 1, {F(3)}, 3, 0, 189},
      {"F9 chooses item 9", Menu::Main, 1, {F(9)}, 9, 0, 195},
      {"F10 in a nine-item menu does nothing", Menu::Main, 2, {F(10), kEnter}, 2, 0, 13},
      {"F10 in a ten-item menu chooses item 10", Menu::FKeys10, 2, {F(10)}, 10, 0, 196},
      {"digit with function-key labels chooses", Menu::Main, 1, {Key('4')}, 4, 0, 52},
      {"digit 0 does nothing", Menu::Main, 2, {Key('0'), kEnter}, 2, 0, 13},
      {"other keys do nothing", Menu::Main, 2, {Key('x'), kPgDn, Key('A'), kEnter}, 2, 0, 13},
      {"Escape cancels", Menu::Main, 6, {kEscape}, 6, 1, 27},
      {"right button cancels", Menu::Main, 6, {kRightButton}, 6, 1, 132},
      {"Escape without cancel goes to the last item",
       Menu::MainNoCancel,
       3,
       {kEscape, kEnter},
       9,
       0,
       13},
      {"right button without cancel goes to the last item",
       Menu::MainNoCancel,
       3,
       {kRightButton, kEnter},
       9,
       0,
       13},
      {"digit chooses a numbered item", Menu::Numbers5, 1, {Key('5')}, 5, 0, 53},
      {"digit past the items does nothing", Menu::Numbers5, 1, {Key('6'), kEnter}, 1, 0, 13},
      {"function key on numbers does nothing", Menu::Numbers5, 1, {F(2), kEnter}, 1, 0, 13},
      {"capital letter chooses", Menu::Letters5, 1, {Key('C')}, 3, 0, 67},
      {"lower-case letter does nothing", Menu::Letters5, 1, {Key('c'), kEnter}, 1, 0, 13},
      {"letter past the items does nothing", Menu::Letters5, 1, {Key('F'), kEnter}, 1, 0, 13},
      {"digit on letters does nothing", Menu::Letters5, 1, {Key('3'), kEnter}, 1, 0, 13},
      {"digit without labels does nothing", Menu::Grid7x3, 1, {Key('2'), kEnter}, 1, 0, 13},
      // Three columns: 1 2 3 / 4 5 6 / 7.
      {"grid: Down", Menu::Grid7x3, 2, {kDown, kEnter}, 5, 0, 13},
      {"grid: Down at a column's foot, top of the next",
       Menu::Grid7x3,
       7,
       {kDown, kEnter},
       2,
       0,
       13},
      {"grid: Down at the last column's foot, item 1", Menu::Grid7x3, 6, {kDown, kEnter}, 1, 0, 13},
      {"grid: Up", Menu::Grid7x3, 5, {kUp, kEnter}, 2, 0, 13},
      {"grid: Up at the top, foot of the previous column",
       Menu::Grid7x3,
       2,
       {kUp, kEnter},
       7,
       0,
       13},
      {"grid: Up from item 1, foot of the last column", Menu::Grid7x3, 1, {kUp, kEnter}, 6, 0, 13},
      {"grid: Up from item 3, foot of column 2", Menu::Grid7x3, 3, {kUp, kEnter}, 5, 0, 13},
      {"grid: Left and Right run through the rows", Menu::Grid7x3, 3, {kRight, kEnter}, 4, 0, 13},
      {"grid: Left from item 1 gives the last", Menu::Grid7x3, 1, {kLeft, kEnter}, 7, 0, 13},
      {"grid: mouse down", Menu::Grid7x3, 4, {kMouseDown, kEnter}, 7, 0, 13},
      {"grid: mouse down off the items", Menu::Grid7x3, 5, {kMouseDown, kEnter}, 5, 0, 13},
      {"grid: mouse up on the top row", Menu::Grid7x3, 3, {kMouseUp, kEnter}, 3, 0, 13},
      {"grid: mouse left in the first column", Menu::Grid7x3, 4, {kMouseLeft, kEnter}, 4, 0, 13},
      {"grid: mouse left", Menu::Grid7x3, 5, {kMouseLeft, kEnter}, 4, 0, 13},
      {"grid: mouse right in the last column", Menu::Grid7x3, 3, {kMouseRight, kEnter}, 3, 0, 13},
      {"grid: mouse right", Menu::Grid7x3, 1, {kMouseRight, kEnter}, 2, 0, 13},
      {"grid: mouse right past the last item", Menu::Grid7x3, 7, {kMouseRight, kEnter}, 7, 0, 13},
      // Fewer items than columns: the column rules would leave the items.
      {"short row: Down from the last item, item 1", Menu::Grid2x3, 2, {kDown, kEnter}, 1, 0, 13},
      {"short row: Up from item 1, the last item", Menu::Grid2x3, 1, {kUp, kEnter}, 2, 0, 13},
      {"short row: Down from item 1", Menu::Grid2x3, 1, {kDown, kEnter}, 2, 0, 13},
      {"short row: Up from item 2", Menu::Grid2x3, 2, {kUp, kEnter}, 1, 0, 13},
      // The caller's first choice outside the items.
      {"first choice 0 highlights item 1", Menu::Main, 0, {kEnter}, 1, 0, 13},
      {"first choice -3 highlights item 1", Menu::Main, -3, {kEnter}, 1, 0, 13},
      {"first choice past the items highlights the last", Menu::Main, 12, {kEnter}, 9, 0, 13},
      {"first choice past the items, then Up", Menu::Main, 12, {kUp, kEnter}, 8, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    fe.script.clear();
    EnableMouse();
    // The run sets this threshold to 2, as checked below; starting from 3 shows the change.
    input.MouseThreshold = 3;  // as the directory browser leaves it
    // All events are queued before the run starts, so the menu reads them in order as it waits.
    for (const Input& in : c.keys) {
      switch (in.kind) {
        case Input::Key:
          TypeKey(fe, static_cast<uint8_t>(in.a));
          break;
        case Input::Extended:
          TypeExtendedKey(fe, static_cast<uint8_t>(in.a));
          break;
        case Input::Move:
          MoveMouse(fe, in.a, in.b);
          break;
        case Input::Click:
          ClickMouse(fe, static_cast<uint16_t>(in.a));
          break;
      }
    }
    // A fresh copy keeps the unlaid-out definition for the highlight check below.
    const MenuDefinition menu = MakeMenu(c.menu);
    const MenuRun run = Run(menu, c.start);
    EXPECT_EQ(run.choice, c.choice);
    EXPECT_EQ(run.cancelled, c.cancelled);
    EXPECT_EQ(run.lastKey, c.lastKey);
    EXPECT_TRUE(fe.script.empty()) << "the menu ended before the last key";
    // kMouseLeftBy3 moves item 3 to item 2 only because of this dead zone of 2.
    EXPECT_EQ(input.MouseThreshold, 2);

    // Exactly one item is shown highlighted, the one returned.
    MenuDefinition laidOut = menu;
    // The layout is worked out again on a copy to find the cells where each item was drawn.
    const MenuLayout layout = LayOutMenu(laidOut);
    for (int item = 1; item <= laidOut.EntryCount; ++item) {
      const MenuCell cell = ItemCell(laidOut, layout, item);
      const bool highlighted = item == run.choice;
      // The marker goes in the column before the item, and any other item has a space there.
      EXPECT_EQ(CellChar(m.video, cell.col - 1, cell.row), highlighted ? 0x10 : ' ')
          << "item " << item;
      EXPECT_EQ(CellAttr(m.video, cell.col, cell.row),
                highlighted ? MakeAttribute(laidOut.HighlightFg, laidOut.HighlightBg)
                            : MakeAttribute(laidOut.NormalFg, laidOut.NormalBg))
          << "item " << item;
    }
  }
}

TEST_F(PopupMenuTest, KeysTypedAheadAreThrownAway) {
  // Typed before the menu asks: '3' would choose item 3.
  HostKeyTyped(m, '3');
  // Only Enter is queued through the script. The '3' already sits in the keyboard before the menu
  // starts, and had it been read it would have chosen item 3.
  TypeKey(fe, KeyEnter);
  MenuRun run = Run(MainMenu(), 1);
  EXPECT_EQ(run.choice, 1);
  EXPECT_EQ(run.lastKey, KeyEnter);

  // Typed while the menu handles a key: the '5' arrives with the Down.
  Reset();
  // Down, scan code 80, moves the highlight from item 1 to item 2.
  TypeExtendedKey(fe, 80);
  // The '5' is queued straight after the Down, so it arrives while the Down is being handled; had
  // it been read it would have chosen item 5.
  fe.script.push_back({ScriptEvent::Kind::Key, '5', 0, 0, 0, 0, 0});
  TypeKey(fe, KeyEnter);
  run = Run(MainMenu(), 1);
  EXPECT_EQ(run.choice, 2);
  EXPECT_EQ(run.lastKey, KeyEnter);
}

TEST_F(PopupMenuTest, RowsThatDoNotFitAreLeftOut) {
  // With 30 items, headings and the bar, the layout keeps 18 items, as in the layout table's
  // row-dropping case.
  MenuDefinition menu = PlainMenu(30, 4);
  menu.BoxStyle = kBoxStyleBar;
  menu.Title = "Title";
  menu.Subtitle = "Subtitle";
  // Rows 6..23 hold items 1..18 at column 39; the first choice, item 25, is not among them, so
  // item 18 is highlighted first, and Up goes to item 17.
  TypeExtendedKey(fe, 72);
  TypeKey(fe, KeyEnter);
  // The first choice of 25 is past the 18 kept items, so it is clamped to the last one.
  const MenuRun run = Run(menu, 25);
  EXPECT_EQ(run.choice, 17);
  for (int row = 1; row <= 25; ++row) {
    // Each item is the four x's at columns 39 to 42. They appear exactly on rows 6 to 23, with no
    // item drawn on any other row.
    EXPECT_EQ(RowText(m.video, row, 39, 42) == "xxxx", row >= 6 && row <= 23) << "row " << row;
  }
}

}  // namespace
}  // namespace dw
