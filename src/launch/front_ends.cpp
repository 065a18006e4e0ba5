// The table of front ends, one row from each front end's folder (the generated header includes
// them in the order of src/platform/front_ends.txt), and the help made from it.
#include "launch/front_ends.h"

#include <algorithm>
#include <array>

#include "launch/front_end_rows.h"

namespace dw {
namespace {

constexpr std::array kFrontEnds = {DEPTHWEAVE_FRONT_END_ROWS};
constexpr size_t kHelpWidth = 80;
constexpr size_t kHelpColumn = 23;  // where the commands' and flags' descriptions start

// Breaks text into lines of at most kHelpWidth characters at spaces.
std::string Wrapped(const std::string& text) {
  std::string lines, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() >= kHelpWidth) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines + line + "\n";
}

}  // namespace

std::span<const FrontEndEntry> FrontEnds() {
  return kFrontEnds;
}

bool IsFrontEndFlag(const std::string& arg) {
  for (const FrontEndEntry& entry : kFrontEnds) {
    if (entry.flag != nullptr && arg == entry.flag) return true;
  }
  return false;
}

std::string FrontEndHelp() {
  std::string synopsis = "Usage: depthweave [";
  std::string unasked, flags, names;
  for (const FrontEndEntry& entry : kFrontEnds) {
    if (entry.flag != nullptr) {
      synopsis += std::string(entry.flag) + " | ";
      std::string line = "  " + std::string(entry.flag);
      line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
      flags += line + entry.flagHelp + "\n";
    }
    if (*entry.startsUnasked != '\0') {
      unasked += (unasked.empty() ? "" : ", else ") + std::string(entry.startsUnasked);
    }
    names += (names.empty() ? "" : "|") + std::string(entry.name);
  }
  return synopsis + "COMMAND [ARGS...]]\n" +
         Wrapped("Without a command, the interactive program starts: " + unasked + ".") + flags +
         "  (DEPTHWEAVE_FRONTEND=" + names + " chooses as well)\n";
}

}  // namespace dw
