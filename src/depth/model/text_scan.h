// Reading the text of a model file: words separated by blanks, line by line, and numbers read
// exactly as C reads them whatever the locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace dw {

struct TextScan {
  std::string_view text;
  size_t at = 0;
  uint64_t line = 1;  // of the next word, for messages
};

// The next word on the current line, or empty at its end (the line end is not taken).
std::string_view NextWord(TextScan& scan);
// Moves past the rest of the current line; false at the end of the text.
bool NextLine(TextScan& scan);
// The next word anywhere after the current position, lines included; empty at the end.
std::string_view NextWordAnywhere(TextScan& scan);
bool AtEnd(const TextScan& scan);

// A whole word as a number; false when it is not one (or only partly).
bool WordToDouble(std::string_view word, double& value);
bool WordToInt(std::string_view word, int64_t& value);

}  // namespace dw
