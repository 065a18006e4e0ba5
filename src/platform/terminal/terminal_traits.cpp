// The terminal's traits from the locale and TERM, read as any untrusted text.
#include "platform/terminal/terminal_traits.h"

#include <string_view>

namespace dw {
namespace {

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i) {
    bool same = true;
    for (size_t j = 0; j < part.size() && same; ++j) {
      char a = text[i + j];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      same = a == part[j];
    }
    if (same) return true;
  }
  return false;
}

// The locale that decides the character set: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty, as the C library takes it.
std::string_view CharacterLocale(const std::function<const char*(const char*)>& getenv) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

TerminalTraits ReadTerminalTraits(const std::function<const char*(const char*)>& getenv) {
  TerminalTraits traits;
  const std::string_view locale = CharacterLocale(getenv);
  traits.utf8 = ContainsIgnoringCase(locale, "utf-8") || ContainsIgnoringCase(locale, "utf8");
  const char* term = getenv("TERM");
  const std::string_view termName = term != nullptr ? term : "";
  traits.linuxConsole = termName == "linux" || termName.substr(0, 6) == "linux-";
  traits.dumb = termName == "dumb";
  const char* mouse = getenv("DEPTHWEAVE_MOUSE");
  traits.mouseWanted = mouse == nullptr || std::string_view(mouse) != "0";
  // Only the two values terminals set for it; anything else keeps the named colours.
  const char* colours = getenv("COLORTERM");
  const std::string_view colourTerm = colours != nullptr ? colours : "";
  traits.trueColour = colourTerm == "truecolor" || colourTerm == "24bit";
  return traits;
}

}  // namespace dw
