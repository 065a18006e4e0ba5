// Words and numbers of a model's text.
#include "depth/model/text_scan.h"

#include <charconv>

namespace dw {
namespace {

// Leaves out '\n', so a word never spans lines and NextWord stops at a line end.
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// At a '\n', or at the end of the text, this returns an empty word and leaves at on the newline.
// Only NextLine moves past it.
std::string_view NextWord(TextScan& scan) {
  const std::string_view t = scan.text;
  while (scan.at < t.size() && Blank(t[scan.at])) ++scan.at;
  const size_t start = scan.at;
  while (scan.at < t.size() && !Blank(t[scan.at]) && t[scan.at] != '\n') ++scan.at;
  return t.substr(start, scan.at - start);
}

bool NextLine(TextScan& scan) {
  const size_t end = scan.text.find('\n', scan.at);
  if (end == std::string_view::npos) {
    scan.at = scan.text.size();
    return false;
  }
  scan.at = end + 1;
  // The count rises only when a newline is actually crossed, so it stays the line of the next
  // word.
  ++scan.line;
  return true;
}

std::string_view NextWordAnywhere(TextScan& scan) {
  for (;;) {
    const std::string_view word = NextWord(scan);
    if (!word.empty()) return word;
    if (!NextLine(scan)) return {};
  }
}

bool AtEnd(const TextScan& scan) {
  return scan.at >= scan.text.size();
}

bool WordToDouble(std::string_view word, double& value) {
  // A leading '+' is removed first, because from_chars does not accept one. A word that was only
  // "+" becomes empty and is refused.
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be consumed: "1.5" passes and "1.5x" fails. from_chars ignores the locale.
  return ec == std::errc() && ptr == end && !word.empty();
}

bool WordToInt(std::string_view word, int64_t& value) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end && !word.empty();
}

}  // namespace dw
