// Encoding frames: a walk over the cells in screen order, choosing for each changed cell the
// shortest way to put the cursor there and the shortest colour change.
#include "platform/terminal/screen_output.h"

#include <algorithm>

#include "platform/terminal/glyphs.h"
#include "platform/video/video_memory.h"

namespace dw {
namespace {

// PC colour order (blue, green, red bits) to ANSI order (red, green, blue bits).
int Ansi(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc >> 2) & 1);
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// Cursor to terminal cell (col, row), 0-based.
void AppendCursorPosition(std::string& out, int col, int row) {
  out += "\x1b[";
  if (row > 0 || col > 0) AppendNumber(out, row + 1);
  if (col > 0) {
    out += ';';
    AppendNumber(out, col + 1);
  }
  out += 'H';
}

void AppendCursorForward(std::string& out, int n) {
  out += "\x1b[";
  if (n > 1) AppendNumber(out, n);
  out += 'C';
}

// The background the terminal can show for a PC background colour.
int ShownBackground(int bg, const OutputStyle& style) {
  return style.linuxConsole ? bg & 7 : bg;
}

bool NeedsColourChange(const ShownScreen& shown, uint8_t attr, const OutputStyle& style) {
  const int fg = attr & 0x0F, bg = ShownBackground(attr >> 4, style);
  return fg != shown.fg || bg != shown.bg;
}

// SGR 38;2;r;g;b (or 48 for the background) for a palette colour.
void AddRgb(std::string& params, int which, int colour) {
  const uint32_t rgb = kPaletteRgb[colour & 0x0F];
  if (!params.empty()) params += ';';
  params += std::to_string(which) + ";2;" + std::to_string(rgb >> 16 & 0xFF) + ";" +
            std::to_string(rgb >> 8 & 0xFF) + ";" + std::to_string(rgb & 0xFF);
}

void SetColours(ShownScreen& shown, uint8_t attr, const OutputStyle& style, std::string& out) {
  const int fg = attr & 0x0F, bg = ShownBackground(attr >> 4, style);
  if (fg == shown.fg && bg == shown.bg) return;
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  if (fg != shown.fg) {
    if (style.trueColour && !style.linuxConsole) {
      AddRgb(params, 38, fg);
    } else if (style.linuxConsole) {
      const bool bright = fg >= 8;
      if (shown.fg < 0 || bright != shown.bold) add(bright ? 1 : 22);
      if (shown.fg < 0 || (fg & 7) != (shown.fg & 7)) add(30 + Ansi(fg & 7));
      shown.bold = bright;
    } else {
      add((fg < 8 ? 30 : 90) + Ansi(fg & 7));
    }
  }
  if (bg != shown.bg) {
    if (style.trueColour && !style.linuxConsole) {
      AddRgb(params, 48, bg);
    } else {
      add((bg < 8 ? 40 : 100) + Ansi(bg & 7));
    }
  }
  out += "\x1b[";
  out += params;
  out += 'm';
  shown.fg = fg;
  shown.bg = bg;
}

// Moves the cursor to the screen's cell (col, row), 0-based, the cheapest way: an absolute
// position, a step forward, line feeds, or writing again the unchanged cells in between.
void MoveCursor(ShownScreen& shown, const std::array<uint8_t, kTextCellCount * kCellBytes>& cells,
                int col, int row, const OutputStyle& style, std::string& out) {
  const int tc = shown.originCol + col, tr = shown.originRow + row;
  const int cc = shown.cursorCol, cr = shown.cursorRow;
  if (cc == tc && cr == tr) return;
  std::string best;
  AppendCursorPosition(best, tc, tr);
  if (cr == tr && cc >= 0 && tc > cc) {
    std::string forward;
    AppendCursorForward(forward, tc - cc);
    if (forward.size() < best.size()) best = forward;
    // The cells between are unchanged: writing them again costs their glyphs, if their colours
    // are the ones set now.
    if (cc >= shown.originCol) {
      std::string again;
      bool possible = true;
      for (int c = cc - shown.originCol; c < col && possible; ++c) {
        const size_t at = CellOffset(c + 1, row + 1);
        possible = !NeedsColourChange(shown, cells[at + 1], style);
        if (possible) AppendGlyph(again, cells[at], style.utf8);
        possible = possible && again.size() < best.size();
      }
      if (possible) best = again;
    }
  }
  if (cr >= 0 && tr > cr && tr - cr <= 4) {
    std::string down(static_cast<size_t>(tr - cr), '\n');  // output processing is off: no CR
    if (cc != tc) {
      down += '\r';
      if (tc > 0) AppendCursorForward(down, tc);
    }
    if (down.size() < best.size()) best = down;
  }
  out += best;
  shown.cursorCol = tc;
  shown.cursorRow = tr;
}

}  // namespace

void PlaceScreen(ShownScreen& shown, int cols, int rows) {
  shown.valid = false;
  shown.originCol = std::max(0, (cols - kTextColumns) / 2);
  shown.originRow = std::max(0, (rows - kTextRows) / 2);
}

void EncodeScreen(ShownScreen& shown, const std::array<uint8_t, kTextCellCount * kCellBytes>& cells,
                  const OutputStyle& style, std::string& out) {
  const bool redraw = !shown.valid;
  if (redraw) {
    out += "\x1b[0m\x1b[2J";
    shown.fg = shown.bg = -1;
    shown.bold = false;
    shown.cursorCol = shown.cursorRow = -1;
  }
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const size_t at = CellOffset(col + 1, row + 1);
      const uint16_t cell = static_cast<uint16_t>(cells[at + 1] << 8 | cells[at]);
      uint16_t& known = shown.cells[static_cast<size_t>(row * kTextColumns + col)];
      if (!redraw && known == cell) continue;
      MoveCursor(shown, cells, col, row, style, out);
      SetColours(shown, cells[at + 1], style, out);
      AppendGlyph(out, cells[at], style.utf8);
      known = cell;
      // Autowrap is off: at the last column the cursor stays put, or moves on in a wider
      // terminal; either way the next move is absolute.
      shown.cursorCol = col + 1 < kTextColumns ? shown.cursorCol + 1 : -1;
    }
  }
  shown.valid = true;
}

void EncodeSizeNotice(ShownScreen& shown, int cols, int rows, std::string& out) {
  EncodeNotice(shown, cols, rows,
               "Depthweave needs a terminal of at least " + std::to_string(kTextColumns) + " x " +
                   std::to_string(kTextRows) + ".",
               "This one is " + std::to_string(cols) + " x " + std::to_string(rows) +
                   ": please make it larger.",
               out);
}

void EncodeNotice(ShownScreen& shown, int cols, int rows, const std::string& first,
                  const std::string& second, std::string& out) {
  shown.valid = false;
  shown.fg = shown.bg = -1;
  shown.bold = false;
  shown.cursorCol = shown.cursorRow = -1;
  out += "\x1b[0m\x1b[2J";
  const std::string lines[] = {first, second};
  const int top = std::max(0, rows / 2 - 1);
  for (int i = 0; i < 2 && top + i < std::max(rows, 1); ++i) {
    const std::string text = lines[i].substr(0, static_cast<size_t>(std::max(cols, 1)));
    const int left = std::max(0, (cols - static_cast<int>(text.size())) / 2);
    AppendCursorPosition(out, left, top + i);
    out += text;
  }
}

}  // namespace dw
