// Splitting terminal input into keys, mouse reports and replies. Every length is checked before
// a byte is read; an over-long or malformed sequence is skipped, never typed.
#include "platform/terminal/input_parser.h"

#include "platform/input/scan_codes.h"
#include "platform/terminal/glyphs.h"

namespace dw {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kBel = 0x07;
// A sequence with more parameter bytes than this is garbage; so is a string longer than the
// other limit. Real ones are far shorter.
constexpr size_t kLongestSequence = 64;
constexpr size_t kLongestString = 512;
constexpr int kMostParams = 8;
constexpr int kLargestParam = 100000;

// What the parse of one item gave: the bytes it used, or 0 when it needs more bytes.
using Used = size_t;
constexpr Used kNeedMore = 0;

TerminalInput Character(uint8_t c) {
  TerminalInput in;
  in.kind = TerminalInput::Kind::Character;
  in.code = c;
  return in;
}

TerminalInput Extended(uint8_t scan) {
  TerminalInput in;
  in.kind = TerminalInput::Kind::ExtendedKey;
  in.code = scan;
  return in;
}

void AddKey(std::vector<TerminalInput>& out, int scan) {
  if (scan > 0) out.push_back(Extended(static_cast<uint8_t>(scan)));
}

// The scan code of "CSI n ~" (and rxvt's "CSI n $", "^", "@" with modifiers), or 0.
int NumberedKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kScanHome;
    case 2:
      return kScanInsert;
    case 3:
      return kScanDelete;
    case 4:
    case 8:
      return kScanEnd;
    case 5:
      return kScanPgUp;
    case 6:
      return kScanPgDn;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return FunctionKeyScan(n - 10);
  if (n >= 17 && n <= 21) return FunctionKeyScan(n - 11);
  return 0;
}

// The scan code of a key named by its final letter, after CSI or SS3, or 0.
int LetteredKey(char c) {
  switch (c) {
    case 'A':
    case 'a':
      return kScanUp;
    case 'B':
    case 'b':
      return kScanDown;
    case 'C':
    case 'c':
      return kScanRight;
    case 'D':
    case 'd':
      return kScanLeft;
    case 'H':
      return kScanHome;
    case 'F':
      return kScanEnd;
    case 'P':
      return FunctionKeyScan(1);
    case 'Q':
      return FunctionKeyScan(2);
    case 'R':
      return FunctionKeyScan(3);
    case 'S':
      return FunctionKeyScan(4);
    default:
      return 0;
  }
}

bool IsParameterByte(char c) {
  return (c >= '0' && c <= '9') || c == ';' || c == ':';
}
bool IsIntermediateByte(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool IsFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}

struct Parameters {
  int values[kMostParams] = {};
  int count = 0;  // how many were given, empty ones included
  int operator[](int i) const { return i < count ? values[i] : 0; }
};

// Reads parameter bytes from in at i onwards into params; returns the index after them.
size_t ReadParameters(std::string_view in, size_t i, Parameters& params) {
  if (i < in.size() && IsParameterByte(in[i])) params.count = 1;
  for (; i < in.size() && IsParameterByte(in[i]); ++i) {
    const char c = in[i];
    if (c == ';' || c == ':') {
      ++params.count;
    } else if (params.count <= kMostParams) {
      int& v = params.values[params.count - 1];
      if (v < kLargestParam) v = v * 10 + (c - '0');
    }
  }
  if (params.count > kMostParams) params.count = kMostParams;
  return i;
}

TerminalInput MouseReport(int button, bool release, int col, int row) {
  TerminalInput in;
  in.kind = TerminalInput::Kind::Mouse;
  in.button = button;
  in.release = release;
  in.col = col;
  in.row = row;
  return in;
}

void InterpretCsi(char marker, const Parameters& p, char intermediate, char final,
                  std::vector<TerminalInput>& out) {
  if (marker == '<') {
    if ((final == 'M' || final == 'm') && p.count >= 3 && p[1] >= 1 && p[2] >= 1) {
      out.push_back(MouseReport(p[0], final == 'm', p[1], p[2]));
    }
    return;
  }
  if (marker == '?' && intermediate == 0 && final == 'c') {
    TerminalInput in;
    in.kind = TerminalInput::Kind::PrimaryReply;
    in.value = p[0];
    for (int i = 1; i < p.count; ++i) in.sixel = in.sixel || p[i] == 4;
    out.push_back(in);
    return;
  }
  if (marker == '>' && intermediate == 0 && final == 'c') {
    TerminalInput in;
    in.kind = TerminalInput::Kind::SecondaryReply;
    in.value = p[0];
    out.push_back(in);
    return;
  }
  if (marker == '?' && intermediate == '$' && final == 'y') {
    TerminalInput in;
    in.kind = TerminalInput::Kind::ModeReport;
    in.mode = p[0];
    in.value = p[1];
    out.push_back(in);
    return;
  }
  if (marker == 0 && intermediate == 0 && final == 't' && p.count == 3 &&
      (p[0] == 4 || p[0] == 6)) {
    TerminalInput in;
    in.kind = TerminalInput::Kind::SizeReport;
    in.mode = p[0];
    in.row = p[1];
    in.col = p[2];
    out.push_back(in);
    return;
  }
  if (marker != 0 || intermediate != 0) return;
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@':
      AddKey(out, NumberedKey(p[0]));
      return;
    case 'u': {
      // A key in the progressive keyboard protocol: typed only without modifiers.
      if (p.count >= 2 && p[1] > 1) return;
      const int c = p[0];
      if (c == 127) {
        out.push_back(Character(kCharBackspace));
      } else if (c == kCharTab || c == kCharEnter || c == kCharEscape) {
        out.push_back(Character(static_cast<uint8_t>(c)));
      } else if (int b = Cp437FromUnicode(static_cast<char32_t>(c)); b > 0) {
        out.push_back(Character(static_cast<uint8_t>(b)));
      }
      return;
    }
    default:
      // Cursor and function keys: "CSI A", or "CSI 1;5A" with modifiers. A first parameter
      // above 1 is something else (a cursor position report ends in R).
      if (p[0] <= 1) AddKey(out, LetteredKey(final));
      return;
  }
}

// CSI: ESC [ then the Linux console's "[ A".."[ E", the legacy mouse report "M" and three
// bytes, or a marker, parameters, intermediates and a final byte.
Used ParseCsi(std::string_view in, InputParser& parser, std::vector<TerminalInput>& out) {
  if (in.size() < 3) return kNeedMore;
  if (in[2] == '[') {
    if (in.size() < 4) return kNeedMore;
    if (in[3] >= 'A' && in[3] <= 'E') AddKey(out, FunctionKeyScan(in[3] - 'A' + 1));
    return 4;
  }
  if (in[2] == 'M') {
    if (in.size() < 6) return kNeedMore;
    const int button = static_cast<uint8_t>(in[3]) - 32;
    const int col = static_cast<uint8_t>(in[4]) - 32;
    const int row = static_cast<uint8_t>(in[5]) - 32;
    if (button >= 0 && col >= 1 && row >= 1) {
      const bool release = (button & 3) == 3 && (button & 64) == 0;
      out.push_back(MouseReport(button, release, col, row));
    }
    return 6;
  }
  size_t i = 2;
  char marker = 0;
  if (in[i] == '<' || in[i] == '=' || in[i] == '>' || in[i] == '?') marker = in[i++];
  Parameters params;
  i = ReadParameters(in, i, params);
  if (i > kLongestSequence) {
    parser.skipping = InputParser::Skipping::ToFinalByte;
    return i;
  }
  if (i == in.size()) return kNeedMore;
  char intermediate = 0;
  if (marker == 0 && in[i] == '$') {  // rxvt's Shift with a numbered key
    InterpretCsi(0, params, 0, '$', out);
    return i + 1;
  }
  while (i < in.size() && IsIntermediateByte(in[i]) && i <= kLongestSequence) {
    intermediate = in[i++];
  }
  if (i > kLongestSequence) {
    parser.skipping = InputParser::Skipping::ToFinalByte;
    return i;
  }
  if (i == in.size()) return kNeedMore;
  // A byte that cannot be part of the sequence ends it unfinished: drop what came before it.
  if (!IsFinalByte(in[i])) return i;
  InterpretCsi(marker, params, intermediate, in[i], out);
  return i + 1;
}

// SS3: ESC O, optional parameters (old forms of modified keys), then a final letter.
Used ParseSs3(std::string_view in, InputParser& parser, std::vector<TerminalInput>& out) {
  Parameters params;
  const size_t i = ReadParameters(in, 2, params);
  if (i > kLongestSequence) {
    parser.skipping = InputParser::Skipping::ToFinalByte;
    return i;
  }
  if (i == in.size()) return kNeedMore;
  const char final = in[i];
  if (!IsFinalByte(final)) return i;
  if (final == 'M') {
    out.push_back(Character(kCharEnter));  // the keypad's Enter
  } else if (final >= 'p' && final <= 'y') {
    out.push_back(Character(static_cast<uint8_t>('0' + final - 'p')));  // keypad digits
  } else {
    AddKey(out, LetteredKey(final));
  }
  return i + 1;
}

// A string (OSC, DCS, APC, PM, SOS): skipped up to its end, BEL or ESC \.
Used SkipString(std::string_view in, InputParser& parser) {
  for (size_t i = 2; i < in.size(); ++i) {
    if (in[i] == kBel) return i + 1;
    if (in[i] == kEsc) {
      if (i + 1 == in.size()) return kNeedMore;
      return in[i + 1] == '\\' ? i + 2 : i;
    }
  }
  if (in.size() <= kLongestString) return kNeedMore;
  parser.skipping = InputParser::Skipping::ToStringEnd;
  return in.size();
}

// A kitty graphics answer, ESC _ G i=N ; message ESC \: which image, and whether it says OK.
void NoteGraphicsReply(std::string_view apc, std::vector<TerminalInput>& out) {
  if (apc.size() < 4 || apc[2] != 'G') return;
  const size_t semicolon = apc.find(';');
  if (semicolon == std::string_view::npos) return;
  const std::string_view keys = apc.substr(3, semicolon - 3);
  const size_t id = keys.find("i=");
  if (id == std::string_view::npos) return;
  int number = 0;
  for (size_t i = id + 2; i < keys.size() && keys[i] >= '0' && keys[i] <= '9'; ++i) {
    if (number < kLargestParam) number = number * 10 + (keys[i] - '0');
  }
  TerminalInput in;
  in.kind = TerminalInput::Kind::GraphicsReply;
  in.mode = number;
  in.value = apc.substr(semicolon + 1, 2) == "OK" ? 1 : 0;
  out.push_back(in);
}

Used ParseEscape(std::string_view in, InputParser& parser, std::vector<TerminalInput>& out) {
  if (in.size() < 2) return kNeedMore;
  switch (in[1]) {
    case '[':
      return ParseCsi(in, parser, out);
    case 'O':
      if (in.size() < 3) return kNeedMore;
      return ParseSs3(in, parser, out);
    case '_': {
      const Used used = SkipString(in, parser);
      if (used != kNeedMore) NoteGraphicsReply(in.substr(0, used), out);
      return used;
    }
    case ']':
    case 'P':
    case '^':
    case 'X':
      return SkipString(in, parser);
    case kEsc:
      // Escape typed twice, or Escape before a sequence: the first is the key.
      out.push_back(Character(kCharEscape));
      return 1;
    default:
      // Alt with a key: no PC key of the program's, dropped whole.
      return 2;
  }
}

Used ParseUtf8(std::string_view in, std::vector<TerminalInput>& out) {
  const uint8_t lead = static_cast<uint8_t>(in[0]);
  size_t length;
  char32_t c;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i == in.size()) return kNeedMore;
    const uint8_t b = static_cast<uint8_t>(in[i]);
    if (i == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return i;
    c = (c << 6) | (b & 0x3F);
  }
  if (int b = Cp437FromUnicode(c); b > 0) out.push_back(Character(static_cast<uint8_t>(b)));
  return length;
}

// Parses one item at the start of in.
Used ParseOne(std::string_view in, InputParser& parser, std::vector<TerminalInput>& out) {
  const uint8_t b = static_cast<uint8_t>(in[0]);
  if (b == static_cast<uint8_t>(kEsc)) return ParseEscape(in, parser, out);
  if (b == 0) return 1;  // would be read as the start of an extended key
  if (b == 0x7F) {
    out.push_back(Character(kCharBackspace));
    return 1;
  }
  if (b < 0x80) {
    out.push_back(Character(b));
    return 1;
  }
  if (!parser.utf8) return 1;
  return ParseUtf8(in, out);
}

// Skips the rest of an over-long sequence; returns how many bytes of in it took.
size_t Skip(std::string_view in, InputParser& parser) {
  size_t i = 0;
  for (; i < in.size(); ++i) {
    const char c = in[i];
    if (parser.skipping == InputParser::Skipping::ToStringEnd) {
      if (c == kBel) {
        ++i;
        break;
      }
      if (c == kEsc) break;
    } else {
      if (IsFinalByte(c)) {
        ++i;
        break;
      }
      if (!IsParameterByte(c) && !IsIntermediateByte(c) && c != '<' && c != '=' && c != '>' &&
          c != '?') {
        break;
      }
    }
  }
  if (i < in.size()) parser.skipping = InputParser::Skipping::Nothing;
  return i;
}

}  // namespace

void ParseTerminalInput(InputParser& parser, std::string_view bytes,
                        std::vector<TerminalInput>& out) {
  parser.pending.append(bytes.data(), bytes.size());
  std::string_view in = parser.pending;
  while (!in.empty()) {
    if (parser.skipping != InputParser::Skipping::Nothing) {
      in.remove_prefix(Skip(in, parser));
      continue;
    }
    const Used used = ParseOne(in, parser, out);
    if (used == kNeedMore) break;
    in.remove_prefix(used);
  }
  parser.pending.erase(0, parser.pending.size() - in.size());
}

void ExpireTerminalInput(InputParser& parser, std::vector<TerminalInput>& out) {
  if (parser.pending.size() == 1 && parser.pending[0] == kEsc) {
    out.push_back(Character(kCharEscape));
  }
  parser.pending.clear();
  parser.skipping = InputParser::Skipping::Nothing;
}

}  // namespace dw
