// The PostScript document: prologue, marker rows, picture rows as hexadecimal text, end.
#include "postscript/postscript_writer.h"

#include <array>
#include <bit>
#include <cstring>

namespace dw {
namespace {

// Lines 1 to 39 of every document; the caption line and the credits come from outside.
constexpr std::array<const char*, 2> kHead = {
    "%!PS-Adobe-1.0",
    "%PostScript Stereogram created by Depthweave (PC)",
};
constexpr std::array<const char*, 6> kCaptionSetup = {
    "%",     "/inch { 72 mul } def", "/Helvetica-Bold findfont 10 scalefont setfont",
    "gsave", "30 20 translate",      "90 rotate",
};
constexpr std::array<const char*, 28> kImageSetup = {
    "8.875 inch 0 moveto",
    "(Created by Depthweave) show",
    "-90 rotate",
    "-30 -20 translate",
    "grestore",
    "/bitdump % stk: width, height, iscale",
    "% dump a bit image with lower left corner at current origin,",
    "% scaling by iscale (iscale=1 means 1/300 inch per pixel)",
    "{",
    "% read arguments",
    "/iscale exch def",
    "/height exch def",
    "/width exch def",
    "% scale appropriately",
    "10.0 inch 7.5 inch scale",
    "% allocate space for one scanline of input",
    "/picturestr % picturestr holds one scan line",
    "width 7 add 8 idiv % width of image in bytes = ceiling(width/8)",
    "string",
    "def",
    "% read and dump the image",
    "width height 1 [width 0 0 height neg 0 height]",
    "{ currentfile picturestr readhexstring pop }",
    "image",
    "} def",
    "8.0 inch 0.75 inch translate",
    "90 rotate",
    "1280 1033 2 bitdump",
};

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

void WriteLine(TextFileWriter& file, std::string_view text) {
  WriteText(file, text);
  WriteLineEnd(file);
}

// A marker row, four dots to a lower-case digit.
void WriteMarkerRow(TextFileWriter& file, const uint8_t* dots) {
  for (int group = 0; group < kPrintWidth / 4; ++group) {
    const uint8_t* four = dots + 4 * group;
    WriteChar(file, kLowerHex[four[0] << 3 | four[1] << 2 | four[2] << 1 | four[3]]);
  }
  WriteLineEnd(file);
}

// Eight dots (bytes of 0 or 1) as one byte, the first in the most significant bit. The
// multiplication gathers 128 x dot0 + 64 x dot1 + ... + dot7 in the top byte without carries.
inline int EightDots(const uint8_t* dots) {
  uint64_t x;
  std::memcpy(&x, dots, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return static_cast<int>((x * 0x8040201008040201ull) >> 56);
}

// The two upper-case hexadecimal digits of every byte.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (int v = 0; v < 256; ++v) pairs[v] = {kUpperHex[v >> 4], kUpperHex[v & 15]};
  return pairs;
}();

}  // namespace

std::string BaseName(const std::string& pictureName) {
  size_t dot = pictureName.find('.');
  return dot == std::string::npos ? std::string() : pictureName.substr(0, dot + 1);
}

std::string PostScriptName(const std::string& directory, const std::string& baseName) {
  // Never cut: a shortened name would be some other file's.
  return directory + baseName + "ps";
}

// The title goes into a PostScript string: an unbalanced parenthesis or a backslash in it would
// end the string early and run the rest of the title as PostScript, so those three are escaped.
std::string EscapePostScriptText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\' || c == '(' || c == ')') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void BeginPostScript(const DosState& dos, PostScriptDocument& document, const std::string& path,
                     const std::string& title) {
  TextFileWriter& file = document.file;
  CreateTextFile(file, dos, path);
  for (const char* line : kHead) WriteLine(file, line);
  WriteText(file, "%written by ");
  WriteLine(file, kCredits);
  for (const char* line : kCaptionSetup) WriteLine(file, line);
  WriteLine(file, ".5 inch 0 moveto");
  WriteText(file, "(");
  WriteText(file, EscapePostScriptText(title));
  WriteLine(file, ") show");
  for (const char* line : kImageSetup) WriteLine(file, line);
}

void PostScriptDocument::PrintRow(PrintRowKind kind, const uint8_t* dots) {
  if (kind == PrintRowKind::Marker) {
    WriteMarkerRow(file, dots);
    return;
  }
  if (char* out = TextSpace(file, 322)) {
    for (int i = 0; i < 160; ++i)
      std::memcpy(out + 2 * i, kHexPairs[EightDots(&dots[8 * i])].data(), 2);
    out[320] = '\r';
    out[321] = '\n';
    TextWritten(file, 322);
  } else {
    // Near the end of the buffer: digit by digit, so the buffer is written when it is full.
    for (int i = 0; i < 160; ++i) {
      const std::array<char, 2>& pair = kHexPairs[EightDots(&dots[8 * i])];
      WriteChar(file, pair[0]);
      WriteChar(file, pair[1]);
    }
    WriteLineEnd(file);
  }
}

void EndPostScript(PostScriptDocument& document) {
  WriteLine(document.file, "showpage");
  CloseTextFile(document.file);
}

void AbandonPostScript(PostScriptDocument& document) {
  DiscardTextFile(document.file);
}

}  // namespace dw
