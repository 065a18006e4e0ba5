// Replies a terminal sends to the graphics queries: an APC "G" answer to the kitty query
// (ESC _ G i=31;OK ESC \), CSI 4;h;w t and CSI 6;h;w t for sizes in pixels, and the primary
// device attributes CSI ? a;b;... c. Anything else read meanwhile was typed.
#include "platform/terminal/graphics_probe.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/terminal/kitty_image.h"
#include "platform/video/screen_geometry.h"

namespace dw {
namespace {

constexpr char kEsc = '\x1b';

std::vector<int> Numbers(std::string_view text) {
  std::vector<int> list{0};
  for (char c : text) {
    if (c == ';') {
      list.push_back(0);
    } else if (c >= '0' && c <= '9' && list.back() < 100000) {
      list.back() = list.back() * 10 + (c - '0');
    }
  }
  return list;
}

void TakeCsi(std::string_view params, char final, TerminalReplies& replies) {
  if (final == 'c' && !params.empty() && params[0] == '?') {
    replies.attributesSeen = true;
    for (int n : Numbers(params.substr(1))) {
      if (n == 4) replies.sixel = true;
    }
  } else if (final == 't') {
    const std::vector<int> n = Numbers(params);
    if (n.size() == 3 && n[0] == 4) replies.areaHeight = n[1], replies.areaWidth = n[2];
    if (n.size() == 3 && n[0] == 6) replies.cellHeight = n[1], replies.cellWidth = n[2];
  }
}

}  // namespace

std::string GraphicsQueries() {
  return KittyQuery() + "\x1b[14t\x1b[16t\x1b[c";
}

void TakeTerminalReplies(std::string& pending, TerminalReplies& replies, std::string& typed) {
  size_t i = 0;
  while (i < pending.size()) {
    if (pending[i] != kEsc) {
      typed += pending[i++];
      continue;
    }
    if (i + 1 >= pending.size()) break;  // a lone escape so far: wait for more
    const char kind = pending[i + 1];
    if (kind == '_') {
      const size_t end = pending.find("\x1b\\", i + 2);
      if (end == std::string::npos) break;
      const std::string_view body(pending.data() + i + 2, end - i - 2);
      const std::string id = "Gi=" + std::to_string(kKittyQueryId);
      if (body.substr(0, id.size()) == id && body.find(";OK") != std::string_view::npos) {
        replies.kittyAnswered = true;
      }
      i = end + 2;
    } else if (kind == '[') {
      size_t j = i + 2;
      while (j < pending.size() && (pending[j] < 0x40 || pending[j] > 0x7E)) ++j;
      if (j >= pending.size()) break;
      const std::string_view params(pending.data() + i + 2, j - i - 2);
      const char final = pending[j];
      if (final == 'c' || final == 't') {
        TakeCsi(params, final, replies);
      } else {
        typed.append(pending, i, j + 1 - i);  // a key such as an arrow
      }
      i = j + 1;
    } else {
      typed += pending[i++];
    }
  }
  pending.erase(0, i);
}

TerminalGraphics ChooseTerminalGraphics(const char* override, const TerminalReplies& replies,
                                        std::string& problem) {
  if (override && *override) {
    if (std::strcmp(override, "kitty") == 0) return TerminalGraphics::Kitty;
    if (std::strcmp(override, "sixel") == 0) return TerminalGraphics::Sixel;
    if (std::strcmp(override, "none") == 0) return TerminalGraphics::None;
    problem = "DEPTHWEAVE_GRAPHICS must be kitty, sixel or none";
  }
  if (replies.kittyAnswered) return TerminalGraphics::Kitty;
  if (replies.sixel) return TerminalGraphics::Sixel;
  return TerminalGraphics::None;
}

int SixelScale(int cellWidth, int cellHeight, int columns, int rows) {
  if (cellWidth <= 0 || cellHeight <= 0 || columns <= 0 || rows <= 0) return 0;
  const long width = static_cast<long>(cellWidth) * columns;
  const long height = static_cast<long>(cellHeight) * rows;
  // Sizes come from the terminal's replies; a scale past 8 would only make huge images.
  return static_cast<int>(std::min({width / kScreenWidth, height / kScreenHeight, 8L}));
}

}  // namespace dw
