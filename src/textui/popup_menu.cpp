// The pop-up menu: layout (labels, width, columns, rows and position fitted to the screen),
// drawing (box, shadow, frame or bar, headings, items) and the key loop that moves the
// highlight until an item is chosen or the menu is cancelled.
#include "textui/popup_menu.h"

#include <algorithm>
#include <string_view>

#include "platform/program_string.h"
#include "platform/video/screen_kit.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

constexpr char kMarker = '\x10';   // right-pointing triangle left of the highlighted item
constexpr char kBarChar = '\xDF';  // upper half block
constexpr char kRuleChar = '\xC4';

bool HasShadow(int style) {
  return style >= 6 || style == kBoxStyleBar;
}

// Columns the frame, bar and shadow add to the width.
int FrameColumns(int style) {
  if (style == 0) return 0;
  if (style <= 4) return 2;
  if (style == kBoxStyleBar) return 1;
  return 3;
}

// Rows the frame, bar and shadow add to the height.
int FrameRows(int style) {
  if (style == 0) return 0;
  if (style <= kBoxStyleBar) return 2;
  return 3;
}

void Normalise(MenuDefinition& menu) {
  // The item array holds 30 texts; a larger count would reach past it.
  menu.EntryCount = std::clamp<int16_t>(menu.EntryCount, 0, kMenuItemSlots);
  if (menu.ItemColumns == 0) menu.ItemColumns = 1;
  if (menu.EntryCount == 10 && menu.LabelKind == kLabelNumbers) {
    menu.LabelKind = kLabelFunctionKeys;
  }
  if (menu.EntryCount > 10 &&
      (menu.LabelKind == kLabelNumbers || menu.LabelKind == kLabelFunctionKeys)) {
    menu.LabelKind = kLabelLetters;
  }
  if (menu.LabelKind > kLabelFunctionKeys || menu.EntryCount > 26) menu.LabelKind = kLabelNone;
  if (menu.BoxStyle > 9) menu.BoxStyle = 0;
}

std::string Label(const MenuDefinition& menu, int item) {
  switch (menu.LabelKind) {
    case kLabelNumbers:
      return std::to_string(item) + " ";
    case kLabelLetters:
      return std::string(1, static_cast<char>('A' + item - 1)) + " ";
    case kLabelFunctionKeys:
      // Ten items: F1..F9 get two spaces, so that all labels are as wide as "F10 ".
      if (menu.EntryCount == 10) return "F" + std::to_string(item) + (item == 10 ? " " : "  ");
      return "F" + std::to_string(item) + " ";
    default:
      return "";
  }
}

void LabelItems(MenuDefinition& menu) {
  for (int i = 1; i <= menu.EntryCount; ++i) {
    std::string& item = menu.Items[i - 1];
    item = Label(menu, i) + item;
    CutToStringLength(item);
  }
}

int CountHeadingRows(const MenuDefinition& menu) {
  int rows = (menu.Title.empty() ? 0 : 1) + (menu.Subtitle.empty() ? 0 : 1);
  if (rows >= 1) ++rows;                      // the gap below the headings
  if (menu.BoxStyle == kBoxStyleBar) ++rows;  // the rule
  return rows;
}

// Columns left for the items: the screen less the margins and the frame.
int RoomForItems(const MenuDefinition& menu) {
  return kTextColumns - 1 - 2 * menu.SideMargin - FrameColumns(menu.BoxStyle);
}

// Keeps all columns if the items need to lose at most three characters, else drops columns
// until the items fit uncut, else leaves one column of items cut to the room.
void FitColumns(MenuDefinition& menu, int room, int& width) {
  int columns = menu.ItemColumns;
  if (columns * (width + 1) <= room) return;
  // Items of at most two characters always pass the cut test; with more columns than room
  // the cut would leave a negative width, so such menus lose columns instead.
  if (columns * (width - 2) <= room && room / columns >= 1) {
    width = room / columns - 1;
    return;
  }
  while (columns > 0 && columns * (width + 1) > room) --columns;
  if (columns == 0) {
    width = room - 1;
    columns = 1;
  }
  menu.ItemColumns = static_cast<uint8_t>(columns);
}

void PlaceHorizontally(MenuDefinition& menu, MenuLayout& layout) {
  const int total =
      2 * menu.SideMargin + menu.ItemColumns * (layout.ItemWidth + 1) + FrameColumns(menu.BoxStyle);
  int left = menu.BoxLeft;
  if (left == 0) {
    left = (kTextColumns - total) / 2;
    // The widest box the fitting lets through (total 79) would be centred at column 0, one
    // column left of the screen. It is placed at column 1 instead and keeps the width every
    // centred box has (total + 1 columns), which then ends exactly at column 80.
    if (left < 1) {
      menu.BoxLeft = 1;
      layout.BoxRight = std::min(kTextColumns, 1 + total);
      return;
    }
  }
  if (left + total < kTextColumns) {
    layout.BoxRight = left + total;
  } else {
    layout.BoxRight = kTextColumns;
    left = kTextColumns + 1 - total;
  }
  menu.BoxLeft = static_cast<uint8_t>(left);
}

void PlaceVertically(MenuDefinition& menu, MenuLayout& layout) {
  const int columns = menu.ItemColumns;
  const int itemRows = (menu.EntryCount + columns - 1) / columns;
  const int borderRows = FrameRows(menu.BoxStyle);
  const int gap = layout.HeadingRows > 0 ? 1 : 0;
  int height = borderRows + itemRows + layout.HeadingRows + gap;
  if (height > kTextRows) {
    // Only the item rows that fit are kept.
    const int keep = columns * (kTextRows - borderRows - layout.HeadingRows - gap);
    menu.EntryCount = static_cast<int16_t>(std::min<int>(menu.EntryCount, keep));
    height = kTextRows;
  }
  int top = menu.BoxTop;
  if (top == 0) top = (kTextRows - height) / 2 + 1;
  const bool shadow = HasShadow(menu.BoxStyle);
  if (top + height - 1 <= kTextRows) {
    layout.BoxBottom = top + height - 1 - (shadow ? 1 : 0);
  } else {
    layout.BoxBottom = shadow ? kTextRows - 1 : kTextRows;
    top = kTextRows + 1 - height;
  }
  menu.BoxTop = static_cast<uint8_t>(top);
}

void WriteAt(Machine& machine, int col, int row, uint8_t fg, uint8_t bg, std::string_view text) {
  WriteColoured(machine.video, static_cast<uint8_t>(col), static_cast<uint8_t>(row), fg, bg, text);
}

void DrawItem(Machine& machine, const MenuDefinition& menu, const MenuLayout& layout, int item,
              bool highlighted) {
  const MenuCell cell = ItemCell(menu, layout, item);
  const std::string& text = menu.Items[item - 1];
  if (highlighted) {
    WriteAt(machine, cell.col - 1, cell.row, menu.BorderFg, menu.HighlightBg,
            std::string_view(&kMarker, 1));
    WriteAt(machine, cell.col, cell.row, menu.HighlightFg, menu.HighlightBg, text);
  } else {
    WriteAt(machine, cell.col - 1, cell.row, menu.NormalFg, menu.NormalBg, " ");
    WriteAt(machine, cell.col, cell.row, menu.NormalFg, menu.NormalBg, text);
  }
}

void DrawBox(Machine& machine, const MenuDefinition& menu, const MenuLayout& layout,
             bool removeAfter) {
  const int left = menu.BoxLeft, top = menu.BoxTop;
  const int right = layout.BoxRight, bottom = layout.BoxBottom;
  const int style = menu.BoxStyle;
  const bool shadow = HasShadow(style) && left > 1;

  if (removeAfter) {
    // The saved area reaches one row below the box for the shadow row, and one column left of
    // it when there is a shadow column, so that closing puts back every cell the menu drew on.
    // The fill covers the box and the row below it, as a window of that size would.
    SaveWindowArea(machine.screenKit, machine.video, shadow ? left - 1 : left, top, right,
                   bottom + 1);
    PaintRectangle(machine.video, left, top, right, bottom + 1, ' ', menu.NormalFg, menu.NormalBg);
  } else {
    BlankArea(machine.video, static_cast<int16_t>(left), static_cast<int16_t>(top),
              static_cast<int16_t>(right), static_cast<int16_t>(bottom), menu.NormalFg,
              menu.NormalBg);
  }

  if (shadow) {
    for (int row = top + 1; row <= bottom + 1; ++row)
      WriteAt(machine, left - 1, row, menu.NormalFg, 0, " ");
    WriteAt(machine, left, bottom + 1, menu.NormalFg, 0, CharRun(right - left - 1, ' '));
  }

  if ((style >= 1 && style <= 4) || style >= 6) {
    DrawFrame(machine.video, static_cast<int16_t>(left), static_cast<int16_t>(top),
              static_cast<int16_t>(right), static_cast<int16_t>(bottom), menu.BorderFg,
              menu.NormalBg, static_cast<int16_t>(style >= 6 ? style - 5 : style));
  } else if (style == kBoxStyleBar) {
    WriteAt(machine, left, top, menu.BorderFg, menu.NormalBg, CharRun(right - left + 1, kBarChar));
    WriteAt(machine, left, top + layout.HeadingRows - 1, menu.BorderFg, menu.NormalBg,
            CharRun(right - left + 1, kRuleChar));
  }

  // With a single heading and no rule (HeadingRows 2) a lone subtitle takes the title's row.
  const int titleRow = top + (style != 0 ? 1 : 0);
  const int subtitleRow = titleRow + (layout.HeadingRows == 2 ? 0 : 1);
  if (!menu.Title.empty()) {
    WriteCentredInSpan(machine.video, static_cast<uint8_t>(left), static_cast<uint8_t>(right),
                       static_cast<uint8_t>(titleRow), menu.HighlightFg, menu.NormalBg, menu.Title);
  }
  if (!menu.Subtitle.empty()) {
    WriteCentredInSpan(machine.video, static_cast<uint8_t>(left), static_cast<uint8_t>(right),
                       static_cast<uint8_t>(subtitleRow), menu.HighlightFg, menu.NormalBg,
                       menu.Subtitle);
  }

  for (int item = 1; item <= menu.EntryCount; ++item) DrawItem(machine, menu, layout, item, false);
}

enum class KeyOutcome { Continue, Choose, Cancel };

struct KeyStep {
  int choice;
  KeyOutcome outcome;
};

// The highlight after one key, and whether the key ends the menu. choice lies in 1..count and
// every move keeps it there; where the column rules of a menu with fewer items than columns
// would leave the items, the move wraps to the first or the last item instead.
KeyStep ApplyKey(const MenuDefinition& menu, int choice, uint8_t key) {
  const int count = menu.EntryCount;
  const int columns = menu.ItemColumns;
  auto choose = [&](int item) {
    return item <= count ? KeyStep{item, KeyOutcome::Choose}
                         : KeyStep{choice, KeyOutcome::Continue};
  };
  switch (key) {
    case KeyEnter:
    case KeyMouseLeftButton:
      return {choice, KeyOutcome::Choose};
    case KeyEscape:
    case KeyMouseRightButton:
      if (menu.CancelAllowed) return {choice, KeyOutcome::Cancel};
      return {count, KeyOutcome::Continue};
    case KeyDown: {
      int next = choice + columns;
      if (next > count) next = choice % columns + 1;  // top of the next column
      if (next > count) next = 1;
      return {next, KeyOutcome::Continue};
    }
    case KeyMouseDown:
      return {choice + columns <= count ? choice + columns : choice, KeyOutcome::Continue};
    case KeyUp: {
      int next = choice - columns;
      if (next < 1) {
        // Bottom of the previous column.
        next = (count / columns - 1) * columns + choice - 1;
        if (next + columns <= count) next += columns;
      }
      if (next < 1) next = count;
      return {next, KeyOutcome::Continue};
    }
    case KeyMouseUp:
      return {choice - columns >= 1 ? choice - columns : choice, KeyOutcome::Continue};
    case KeyLeft:
      return {choice > 1 ? choice - 1 : count, KeyOutcome::Continue};
    case KeyMouseLeft:
      return {choice >= 2 && choice % columns != 1 ? choice - 1 : choice, KeyOutcome::Continue};
    case KeyRight:
    case ' ':
      return {choice < count ? choice + 1 : 1, KeyOutcome::Continue};
    case KeyMouseRight:
      return {choice + 1 <= count && choice % columns != 0 ? choice + 1 : choice,
              KeyOutcome::Continue};
    case KeyHome:
      return {1, KeyOutcome::Continue};
    case KeyEnd:
      return {count, KeyOutcome::Continue};
    default:
      break;
  }
  if (key >= KeyF1 && key <= KeyF10 && menu.LabelKind == kLabelFunctionKeys) {
    return choose(key - KeyF1 + 1);
  }
  if (key >= '1' && key <= '9' &&
      (menu.LabelKind == kLabelNumbers || menu.LabelKind == kLabelFunctionKeys)) {
    return choose(key - '0');
  }
  if (key >= 'A' && key <= 'Z' && menu.LabelKind == kLabelLetters) return choose(key - 'A' + 1);
  return {choice, KeyOutcome::Continue};
}

}  // namespace

MenuLayout LayOutMenu(MenuDefinition& menu) {
  Normalise(menu);
  LabelItems(menu);

  MenuLayout layout;
  layout.HeadingRows = CountHeadingRows(menu);
  for (int i = 0; i < menu.EntryCount; ++i) {
    layout.ItemWidth = std::max(layout.ItemWidth, static_cast<int>(menu.Items[i].size()));
  }

  // A margin so wide that not even a one-character item fits between the margins would leave
  // a negative item width and items placed past column 80; the margin is narrowed to the
  // widest that leaves room for one such item (two columns: the marker and the character).
  if (RoomForItems(menu) < 2) {
    menu.SideMargin = static_cast<uint8_t>((77 - FrameColumns(menu.BoxStyle)) / 2);
  }
  FitColumns(menu, RoomForItems(menu), layout.ItemWidth);
  for (int i = 0; i < menu.EntryCount; ++i) {
    menu.Items[i].resize(static_cast<size_t>(layout.ItemWidth), ' ');
  }

  PlaceHorizontally(menu, layout);
  PlaceVertically(menu, layout);
  return layout;
}

MenuCell ItemCell(const MenuDefinition& menu, const MenuLayout& layout, int item) {
  const int columns = menu.ItemColumns;
  const int gridRow = (item + columns - 1) / columns;
  const int gridColumn = item % columns == 0 ? columns : item % columns;
  const int framed = menu.BoxStyle != 0 ? 1 : 0;
  MenuCell cell;
  cell.row = menu.BoxTop + gridRow + layout.HeadingRows - (1 - framed);
  cell.col =
      menu.BoxLeft + menu.SideMargin + (gridColumn - 1) * (layout.ItemWidth + 1) + 1 + framed;
  return cell;
}

void RunPopupMenu(Machine& machine, InputState& input, MenuDefinition menu, bool removeAfter,
                  int16_t& choice, int16_t& cancelled, uint8_t& lastKey) {
  const MenuLayout layout = LayOutMenu(menu);
  const int count = menu.EntryCount;
  // The highlight starts inside the items, also when the caller's choice does not, or when the
  // rows that did not fit took the chosen item away.
  int current = count >= 1 ? std::clamp<int>(choice, 1, count) : choice;

  DrawBox(machine, menu, layout, removeAfter);
  if (count >= 1) DrawItem(machine, menu, layout, current, true);
  input.MouseThreshold = 2;

  uint8_t key = 0;
  for (;;) {
    // Type-ahead is never used: a key pressed before the menu asks is thrown away.
    DiscardTypeAhead(machine);
    cancelled = 1;
    key = NextInputKey(machine, input);
    if (count < 1) {
      // Nothing to highlight: only choosing or cancelling means anything.
      if (key == KeyEnter || key == KeyMouseLeftButton) {
        cancelled = 0;
        break;
      }
      if ((key == KeyEscape || key == KeyMouseRightButton) && menu.CancelAllowed) break;
      continue;
    }
    const KeyStep step = ApplyKey(menu, current, key);
    if (step.choice != current) {
      DrawItem(machine, menu, layout, current, false);
      DrawItem(machine, menu, layout, step.choice, true);
      current = step.choice;
    }
    if (step.outcome == KeyOutcome::Choose) {
      cancelled = 0;
      break;
    }
    if (step.outcome == KeyOutcome::Cancel) break;
  }
  choice = static_cast<int16_t>(current);
  lastKey = key;
  if (removeAfter) CloseWindow(machine.screenKit, machine.video);
}

}  // namespace dw
