// Recursive descent over JSON text, the depth bounded.
#include "depth/model/json.h"

#include <charconv>

namespace dw {
namespace {

// Reads text from offset at; values counts every value parsed so far, and problem keeps the first
// failure.
struct JsonParser {
  std::string_view text;
  size_t at = 0;
  size_t values = 0;
  std::string problem;

  // Only the first failure is recorded, so an inner message such as "a bad escape" is not replaced
  // by the outer failures each caller returns on the way out.
  bool Fail(const std::string& what) {
    if (problem.empty()) problem = "offset " + std::to_string(at) + ": " + what;
    return false;
  }
  // Skips the four whitespace characters JSON allows.
  void Blanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
      ++at;
    }
  }
  // substr stops at the end of the text, so a cut-off "tru" simply fails the comparison.
  bool Word(std::string_view word) {
    if (text.substr(at, word.size()) != word) return Fail("unexpected text");
    at += word.size();
    return true;
  }
  bool Value(JsonValue& v, int depth);
  bool String(std::string& out);
  bool Escape(std::string& out);
  bool Number(JsonValue& v);
  bool Array(JsonValue& v, int depth);
  bool Object(JsonValue& v, int depth);
};

// Encodes a code point as UTF-8 in one to four bytes; U+00E9, for example, gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool JsonParser::Escape(std::string& out) {
  if (at >= text.size()) return Fail("the text ends in a string");
  const char c = text[at++];
  switch (c) {
    case '"':
    case '\\':
    case '/':
      out += c;
      return true;
    case 'b':
      out += '\b';
      return true;
    case 'f':
      out += '\f';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'u': {
      uint32_t code = 0;
      // Exactly four hex digits must follow, so the code is at most 0xFFFF.
      if (text.size() - at < 4) return Fail("a short \\u escape");
      const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + at + 4, code, 16);
      if (ec != std::errc() || ptr != text.data() + at + 4) return Fail("a bad \\u escape");
      at += 4;
      AppendUtf8(out, code);  // surrogates are kept as they are: names need no more
      return true;
    }
    default:
      return Fail("a bad escape");
  }
}

bool JsonParser::String(std::string& out) {
  ++at;  // the opening quote
  for (;;) {
    // Copies the run up to the next quote or backslash in one step; after a backslash the escape
    // is decoded and the scan goes on.
    const size_t end = text.find_first_of("\"\\", at);
    if (end == std::string_view::npos) return Fail("the text ends in a string");
    out.append(text.substr(at, end - at));
    at = end + 1;
    if (text[end] == '"') return true;
    if (!Escape(out)) return false;
  }
}

// Takes the longest run of characters that can belong to a number and requires from_chars to use
// all of it: "1.5e3" gives 1500, while "1-2", or the empty run before a stray letter, is "a bad
// number".
bool JsonParser::Number(JsonValue& v) {
  size_t end = at;
  while (end < text.size() &&
         std::string_view("+-0123456789.eE").find(text[end]) != std::string_view::npos)
    ++end;
  const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, v.number);
  if (ec != std::errc() || ptr != text.data() + end) return Fail("a bad number");
  v.kind = JsonValue::Kind::Number;
  at = end;
  return true;
}

// Each element is added before it is parsed, and the character after it must be ',' or ']'. A
// trailing comma fails when the next Value meets ']' and reads it as a bad number.
bool JsonParser::Array(JsonValue& v, int depth) {
  v.kind = JsonValue::Kind::Array;
  ++at;
  Blanks();
  if (at < text.size() && text[at] == ']') return ++at, true;
  for (;;) {
    v.items.emplace_back();
    if (!Value(v.items.back(), depth + 1)) return false;
    Blanks();
    if (at >= text.size()) return Fail("the text ends in an array");
    if (text[at++] == ']') return true;
    if (text[at - 1] != ',') return Fail("expected , or ]");
  }
}

bool JsonParser::Object(JsonValue& v, int depth) {
  v.kind = JsonValue::Kind::Object;
  ++at;
  Blanks();
  if (at < text.size() && text[at] == '}') return ++at, true;
  for (;;) {
    Blanks();
    if (at >= text.size() || text[at] != '"') return Fail("expected a member name");
    // A name and its value are pushed together, which keeps names[i] paired with items[i];
    // duplicate names are both kept.
    v.names.emplace_back();
    v.items.emplace_back();
    if (!String(v.names.back())) return false;
    Blanks();
    if (at >= text.size() || text[at++] != ':') return Fail("expected :");
    if (!Value(v.items.back(), depth + 1)) return false;
    Blanks();
    if (at >= text.size()) return Fail("the text ends in an object");
    if (text[at++] == '}') return true;
    if (text[at - 1] != ',') return Fail("expected , or }");
  }
}

bool JsonParser::Value(JsonValue& v, int depth) {
  // Depth is checked before the count, and the count covers every value in the text, so both
  // bounds hold whatever the nesting.
  if (depth > kMaxJsonDepth) return Fail("nested too deeply");
  if (++values > kMaxJsonValues)
    return Fail("more than " + std::to_string(kMaxJsonValues) + " values");
  Blanks();
  if (at >= text.size()) return Fail("the text ends early");
  switch (text[at]) {
    case '{':
      return Object(v, depth);
    case '[':
      return Array(v, depth);
    case '"':
      v.kind = JsonValue::Kind::String;
      return String(v.text);
    case 't':
      v.kind = JsonValue::Kind::Boolean;
      v.boolean = true;
      return Word("true");
    case 'f':
      v.kind = JsonValue::Kind::Boolean;
      return Word("false");
    case 'n':
      // null leaves kind at its default, Null; false likewise leaves boolean at its default,
      // false.
      return Word("null");
    default:
      return Number(v);
  }
}

}  // namespace

// A linear scan, in which the first of any duplicate names wins.
const JsonValue* JsonValue::Member(std::string_view name) const {
  if (kind != Kind::Object) return nullptr;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return &items[i];
  }
  return nullptr;
}

bool ParseJson(std::string_view text, JsonValue& value, std::string& problem) {
  JsonParser parser;
  parser.text = text;
  // A leading UTF-8 byte-order mark is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") parser.at = 3;
  bool ok = parser.Value(value, 0);
  if (ok) {
    parser.Blanks();
    // Only blanks may follow the single top-level value.
    if (parser.at != text.size()) ok = parser.Fail("text after the end");
  }
  problem = parser.problem;
  return ok;
}

}  // namespace dw
