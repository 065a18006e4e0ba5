// Parsing key scripts into the headless front end's events.
#include "cli/replay_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/input/scan_codes.h"

namespace dw {
namespace {

// Pointer motions that give each pseudo key from the centre, whatever the dead zone (1..3).
constexpr int kMoveUp = -16, kMoveDown = 24, kMoveLeft = -32, kMoveRight = 40;

// Key names are compared in lower case, so <Enter>, <ENTER> and <enter> all give the same key.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A false result means the name is unknown, and event is then left in its reset state.
bool NamedEvent(const std::string& name, ScriptEvent& event) {
  const std::string key = Lower(name);
  event = ScriptEvent{};
  // Keyboard names are looked up first, so a keyboard name would win over a mouse name that
  // matched it.
  if (std::optional<NamedKey> named = FindNamedKey(key)) {
    event.key = named->character;
    event.scanCode = named->scanCode;
  } else if (key == "mouseup") {
    // Each offset reaches beyond any dead zone from 1 to 3, so a single move always gives its
    // pseudo key.
    event.kind = ScriptEvent::Kind::MouseMove, event.dy = kMoveUp;
  } else if (key == "mousedown") {
    event.kind = ScriptEvent::Kind::MouseMove, event.dy = kMoveDown;
  } else if (key == "mouseleft") {
    event.kind = ScriptEvent::Kind::MouseMove, event.dx = kMoveLeft;
  } else if (key == "mouseright") {
    event.kind = ScriptEvent::Kind::MouseMove, event.dx = kMoveRight;
  } else if (key == "leftclick") {
    // The button number is 1 for the left button and 2 for the right one.
    event.kind = ScriptEvent::Kind::MouseClick, event.buttons = 1;
  } else if (key == "rightclick") {
    event.kind = ScriptEvent::Kind::MouseClick, event.buttons = 2;
  } else if (key == "quit") {
    event.kind = ScriptEvent::Kind::Quit;  // as a closed window asks
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Events are appended, not replacing what events held, and parsing stops at the first error, so
// events may keep those parsed before it.
std::string ParseReplayScript(const std::string& text, std::deque<ScriptEvent>& events) {
  int lineNumber = 0;
  size_t start = 0;
  // The loop test uses <= so a last line without '\n' is still read; a text ending in '\n' gives
  // one more, empty line, which is skipped as blank.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Lines are counted from 1, with comment and blank lines included, so the number matches the
    // line in an editor.
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const size_t first = line.find_first_not_of(" \t\r");
    // '#' starts a comment only as the line's first non-blank character; later in a line it is
    // typed as a key.
    if (first == std::string::npos || line[first] == '#') continue;
    // -1 means no {N} is waiting; a {0} gives 0, which still counts as a count that was given.
    int afterPolls = -1;
    for (size_t i = first; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == ' ' || c == '\t' || c == '\r') continue;
      ScriptEvent event;
      if (c == '{') {
        const size_t close = line.find('}', i);
        int polls = -1;
        if (close != std::string::npos) {
          // from_chars must consume every character up to '}': "{3}" gives 3, while "{}", "{ 3}"
          // and "{3x}" fail, and a number too large for int returns an error, so each of these
          // becomes -1.
          auto [ptr, ec] = std::from_chars(line.data() + i + 1, line.data() + close, polls);
          if (ec != std::errc() || ptr != line.data() + close) polls = -1;
        }
        // A negative count such as "{-2}" parses but is rejected here together with the malformed
        // ones.
        if (polls < 0) return where + "expected {N} with a whole number N";
        // "{2}{3}a" is refused instead of letting one count replace the other.
        if (afterPolls >= 0) return where + "two counts before one key";
        afterPolls = polls;
        i = close;
        continue;
      }
      if (c == '<') {
        const size_t close = line.find('>', i);
        if (close == std::string::npos) {
          return where + "a < without its > (the < key itself is typed as <Lt>)";
        }
        const std::string name = line.substr(i + 1, close - i - 1);
        if (!NamedEvent(name, event)) return where + "unknown key <" + name + ">";
        i = close;
      } else if (c >= 33 && c <= 126) {
        event.key = c;
      } else {
        return where + "only printable ASCII characters and named keys can be typed";
      }
      // The waiting count applies to this one key and is then cleared, so "{5}ab" delays only the
      // a.
      event.afterPolls = afterPolls;
      afterPolls = -1;
      events.push_back(event);
    }
    // A count cannot carry over to the next line: "{5}" ending a line is an error.
    if (afterPolls >= 0) return where + "{N} at the end of a line, with no key after it";
  }
  return "";
}

}  // namespace dw
