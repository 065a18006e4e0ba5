// Colouring the prefix of each message line.
#include "cli/message_colour.h"

#include <algorithm>
#include <cstring>

namespace dw {
namespace {

constexpr const char* kPrefix = "depthweave";
constexpr const char* kColourOn = "\x1b[1;31m";
constexpr const char* kColourOff = "\x1b[0m";
// A held line start longer than this is let go uncoloured, so a line that begins like "depthweave"
// but has no early colon is not held to its end.
constexpr size_t kLongestPrefix = 40;  // "depthweave COMMAND:" is never longer

}  // namespace

// Colour needs all three: errors on a terminal, NO_COLOR unset or empty, and TERM not "dumb"; a
// null TERM counts as not dumb.
bool MessagesInColour(bool errorIsTerminal, const char* noColor, const char* term) {
  if (!errorIsTerminal) return false;
  if (noColor && *noColor) return false;
  return !(term && std::strcmp(term, "dumb") == 0);
}

// Writes any held line start plainly, so a last line with no colon is not lost.
ColouredMessageBuffer::~ColouredMessageBuffer() {
  Flush(false);
}

// Writes the held start of a line, its prefix coloured when asked.
void ColouredMessageBuffer::Flush(bool coloured) {
  if (coloured) {
    // Flush(true) runs only when the ':' just held is the first colon in lineStart_, so the
    // coloured part is everything held and the tail written after it is empty.
    const size_t colon = lineStart_.find(':');
    target_->sputn(kColourOn, static_cast<std::streamsize>(std::strlen(kColourOn)));
    target_->sputn(lineStart_.data(), static_cast<std::streamsize>(colon + 1));
    target_->sputn(kColourOff, static_cast<std::streamsize>(std::strlen(kColourOff)));
    target_->sputn(lineStart_.data() + colon + 1,
                   static_cast<std::streamsize>(lineStart_.size() - colon - 1));
  } else {
    target_->sputn(lineStart_.data(), static_cast<std::streamsize>(lineStart_.size()));
  }
  lineStart_.clear();
  holding_ = false;
}

ColouredMessageBuffer::int_type ColouredMessageBuffer::overflow(int_type c) {
  // End of file writes nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  // Mid-line bytes go straight through; a newline starts holding the next line's start.
  if (!holding_) {
    target_->sputc(ch);
    if (ch == '\n') holding_ = true;
    return c;
  }
  lineStart_.push_back(ch);
  const size_t known = std::min(lineStart_.size(), std::strlen(kPrefix));
  // The held start is let go plainly once it parts from "depthweave", e.g. "Usage:" at its 'U', or
  // meets a newline or grows too long.
  if (lineStart_.compare(0, known, kPrefix, known) != 0 || ch == '\n' ||
      lineStart_.size() > kLongestPrefix) {
    Flush(false);  // not a message prefix
    if (ch == '\n') holding_ = true;
  } else if (ch == ':') {
    // A ':' is only reached here after the full prefix matched, since a colon inside "depthweave"
    // would fail the comparison.
    Flush(true);
  }
  return c;
}

// Held bytes stay held; only what was already passed on is flushed.
int ColouredMessageBuffer::sync() {
  return target_->pubsync();
}

}  // namespace dw
