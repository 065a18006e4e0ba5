// The file picker's box, its pages and its key loop. The listing itself, the paging and the
// entry texts come from textui/listing; all writing goes straight into the text cells.
#include "textui/browser.h"

#include <algorithm>
#include <memory>

namespace dw {
namespace {

constexpr int kCellWidth = 13;  // entry cells start this far apart
constexpr int kSingleFrame = 1;
constexpr char kHorizontalLine = '\xC4';
constexpr char kMarkOpen = '\x10';   // >
constexpr char kMarkClose = '\x11';  // <
constexpr char kEnterSymbol = '\xD9';
constexpr int kWidestFit = 5;  // entry columns of the widest box the screen holds

int InfoRows(const BrowserSettings& s) {
  return s.InfoLine ? 1 : 0;
}

bool IsMouseMove(uint8_t key) {
  return key >= KeyMouseUp && key <= KeyMouseRight;
}

void Write(const BrowserCall& call, int col, int row, uint8_t fg, uint8_t bg,
           const std::string& text) {
  PutString(call.machine.video, static_cast<uint8_t>(col), static_cast<uint8_t>(row),
            MakeAttribute(fg, bg), text);
}

// Top-left cell of entry i.
int EntryCellColumn(const BrowserCall& call, int i) {
  return call.settings.Left + kCellWidth * (EntryColumn(i, call.settings.Columns) - 1) + 1;
}
int EntryCellRow(const BrowserCall& call, int i) {
  return call.settings.Top + EntryRow(i, call.settings.Columns) + InfoRows(call.settings);
}

void WriteInfoLine(const BrowserCall& call, uint8_t fg, const std::string& text) {
  const BrowserSettings& s = call.settings;
  Write(call, s.Left + 1, s.Top + 1, fg, s.Background,
        CentreText(text, kCellWidth * s.Columns, ' '));
}

std::string StatusLine(const ListingPage& page) {
  std::string line = " Esc-quit";
  if (page.Count > 0) line += std::string("  ") + kMarkClose + kEnterSymbol + " to select ";
  if (page.PageNumber > 1) line += "  PgUp ";
  if (page.More) line += "  PgDn ";
  return line;
}

void MoveCursorTo(BrowserCall& call, int cursor) {
  DrawEntry(call, call.page.Cursor);
  call.page.Cursor = static_cast<uint8_t>(cursor);
  DrawSelectedEntry(call, call.page.Cursor);
}

// Enter or the left button on a page with entries: a directory is entered and its first page
// shown (the result stays empty); a file ends the browser with its name.
std::string Pick(BrowserCall& call) {
  const DirEntry& entry = call.page.Slots[call.page.Cursor - 1];
  if (!IsDirectory(entry)) return entry.Name;
  const std::string name = entry.Name;
  EnterSubdirectory(call.machine.dos, name, call.directory, call.mask);
  ShowPage(call, 1);
  return "";
}

std::string KeyLoop(BrowserCall& call, InputState& input) {
  const BrowserSettings& s = call.settings;
  ListingPage& page = call.page;
  std::string result;
  for (;;) {
    uint8_t key = NextInputKey(call.machine, input);
    const bool escape = key == KeyEscape || key == KeyMouseRightButton;
    if (page.Count == 0) {
      result = kBrowserEscape;
    } else if (const int moved = MovedCursor(key, page.Cursor, page.Count, s.Columns, s.Rows)) {
      if (!IsMouseMove(key) || moved != page.Cursor) MoveCursorTo(call, moved);
    } else if (key == KeyPgUp) {
      if (page.PageNumber > 1) ShowPage(call, page.PageNumber - 1);
    } else if (key == KeyPgDn) {
      if (page.More) ShowPage(call, page.PageNumber + 1);
    } else if (key == KeyEnter || key == KeyMouseLeftButton) {
      result = Pick(call);
      if (result.empty()) key = KeySpace;  // a directory was entered: browsing goes on
    } else if (escape && s.EscapeAllowed) {
      result = kBrowserEscape;
    }
    if (key == KeyEnter || key == KeyMouseLeftButton) return result;
    if (escape && s.EscapeAllowed) return result;
  }
}

}  // namespace

BrowserSettings DefaultBrowserSettings(const TextScreenState& screen) {
  BrowserSettings s;
  if (screen.VideoSegment == kMonochromeSegment) {
    s.FrameColour = 15;
    s.Background = 0;
    s.FileColour = 15;
    s.DirColour = 7;
    s.SelFileColour = 0;
    s.SelBackground = 7;
  }
  return s;
}

void InitBrowser(BrowserSettings& settings, InputState& input, const TextScreenState& screen) {
  settings = DefaultBrowserSettings(screen);
  input.MouseThreshold = 3;
}

void FitBrowserLayout(BrowserSettings& s) {
  const int info = InfoRows(s);
  if (s.InfoLine && s.Columns < 4) s.Columns = 4;
  // The box is narrowed to the screen rather than drawn past it: cells are not clipped, so a
  // right edge on column 81 would wrap onto the next row (and at the bottom-right corner go
  // past the last cell). Six columns of 13 plus the two frame edges need 81 columns even from
  // column 1, so 0 or more than five columns become five; and a Left that would push the
  // right edge, Left + 13 x Columns + 2, beyond column 80 is re-centred.
  if (s.Columns == 0 || s.Columns > kWidestFit) s.Columns = kWidestFit;
  if (s.Rows == 0 || s.Rows + info > kMaxListingRows) s.Rows = static_cast<uint8_t>(23 - info);
  const int width = kCellWidth * s.Columns + 2;
  if (s.Left == 0 || s.Left + width > kTextColumns) {
    s.Left = static_cast<uint8_t>(std::max(1, 40 - width / 2));
  }
  if (s.Top == 0 || s.Top > kTextRows - 1 - s.Rows - info) {
    s.Top = static_cast<uint8_t>(std::max(1, (23 - s.Rows - info) / 2));
  }
}

std::string PickFile(Machine& machine, InputState& input, BrowserSettings& settings,
                     std::string& directory, const std::string& mask) {
  if (!EnterStartDirectory(machine.dos, directory)) return "";
  // The slots are taken here and given back on return, so that browsing allocates nothing.
  // (The machine always has the 3,036 bytes they need, so there is no shortage to report.)
  auto page = std::make_unique<ListingPage>();
  FitBrowserLayout(settings);
  BrowserCall call{machine,
                   settings,
                   *page,
                   directory,
                   mask,
                   settings.Left + kCellWidth * settings.Columns + 2,
                   settings.Top + settings.Rows + InfoRows(settings) + 1};
  page->PageNumber = 1;
  ShowPage(call, 1);
  return KeyLoop(call, input);
}

void ShowPage(BrowserCall& call, int n) {
  const BrowserSettings& s = call.settings;
  ListingPage& page = call.page;
  DrawPanel(call.machine.video, s.Left, s.Top, static_cast<int16_t>(call.RightEdge),
            static_cast<int16_t>(call.BottomRow), s.FrameColour, s.Background, kSingleFrame);
  Write(call, s.Left + 1, s.Top, s.DirColour, s.Background, "Reading Directory...");
  LoadPage(call.machine.dos, page, n, call.directory, call.mask, s.SearchAttributes,
           s.Columns * s.Rows);
  Write(call, s.Left + 1, s.Top, s.FrameColour, s.Background, std::string(20, kHorizontalLine));

  const int span = call.RightEdge - s.Left;
  const std::string title = " Directory " + call.directory + call.mask + " ";
  const std::string shortTitle = " " + call.mask + " ";
  Write(call, s.Left + 1, s.Top, s.FrameColour, s.Background,
        static_cast<int>(title.size()) < span ? title : shortTitle);

  for (int i = 1; i <= page.Count; ++i) DrawEntry(call, i);
  // Below a drive root entry 1 is normally "..": start past it.
  const bool skip = page.Count > 1 && call.directory.size() > 3 && s.SkipFirstEntry;
  page.Cursor = skip ? 2 : 1;
  DrawSelectedEntry(call, page.Cursor);

  const std::string status = StatusLine(page);
  if (static_cast<int>(status.size()) < span) {
    Write(call, s.Left + 1, call.BottomRow, s.FrameColour, s.Background, status);
  }
}

void DrawEntry(const BrowserCall& call, int i) {
  const BrowserSettings& s = call.settings;
  const DirEntry& entry = call.page.Slots[i - 1];
  Write(call, EntryCellColumn(call, i), EntryCellRow(call, i),
        IsDirectory(entry) ? s.DirColour : s.FileColour, s.Background,
        " " + PadRight(entry.Name, kCellWidth, ' '));
}

void DrawSelectedEntry(const BrowserCall& call, int i) {
  const BrowserSettings& s = call.settings;
  const DirEntry& entry = call.page.Slots[i - 1];
  const uint8_t mark = IsDirectory(entry) ? s.DirColour : s.SelFileColour;
  if (call.page.Count == 0) {
    WriteInfoLine(call, mark, "No File(s)");
    return;
  }
  Write(call, EntryCellColumn(call, i), EntryCellRow(call, i), mark, s.SelBackground,
        PadRight(kMarkOpen + entry.Name, kCellWidth, ' ') + kMarkClose);
  if (!s.InfoLine) return;
  std::string info;
  if (IsDirectory(entry)) {
    info = "Directory " +
           (entry.Name == ".." ? ParentPath(call.directory) : call.directory + entry.Name);
  } else {
    info = entry.Name + "  " + EntryDetails(entry);
  }
  WriteInfoLine(call, mark, info);
}

int MovedCursor(uint8_t key, int cursor, int count, int columns, int rows) {
  switch (key) {
    case KeyUp: {
      if (cursor > columns) return cursor - columns;
      // To the lowest entry of the column to the left; from entry 1, of the last column.
      int t = cursor == 1 ? columns * rows : (cursor - 1) + columns * (rows - 1);
      while (t > count) t -= columns;
      return t == 0 ? count : t;  // a page of one short row
    }
    case KeyDown: {
      if (cursor + columns <= count) return cursor + columns;
      // To the first entry of the next column; from the last column, to entry 1.
      const int t = cursor % columns == 0 ? 1 : (cursor - 1) % columns + 2;
      return t > count ? 1 : t;
    }
    case KeyLeft:
      return cursor == 1 ? count : cursor - 1;
    case KeyRight:
      return cursor == count ? 1 : cursor + 1;
    // The mouse moves stop at the page's edges instead of wrapping.
    case KeyMouseUp:
      return cursor > columns ? cursor - columns : cursor;
    case KeyMouseDown:
      return cursor + columns <= count ? cursor + columns : cursor;
    case KeyMouseLeft:
      return cursor > 1 && cursor % columns != 1 ? cursor - 1 : cursor;
    case KeyMouseRight:
      return cursor % columns != 0 && cursor < count ? cursor + 1 : cursor;
    default:
      return 0;
  }
}

}  // namespace dw
