// The PostScript print document: a fixed prologue, then every row of the print as a line of
// hexadecimal digits, and "showpage". Written through a 25,000-byte buffer with CR LF line ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/files.h"
#include "stereo/print_rows.h"

namespace dw {

inline constexpr const char* kCredits = "the Depthweave developers, 2026";

// The document takes the print's rows as they are made.
class PostScriptDocument final : public PrintSink {
 public:
  TextFileWriter file;
  void PrintRow(PrintRowKind kind, const uint8_t* dots) override;
};

// Where the document goes: the file as the program names it.
struct PostScriptTarget {
  std::string path;
};

// The document's name beside its picture: directory + base name (the picture's name up to and
// including its first ".") + "ps".
std::string PostScriptName(const std::string& directory, const std::string& baseName);
// A picture name up to and including its first "."; empty when it holds none.
std::string BaseName(const std::string& pictureName);
// The title as a PostScript string body: "\", "(" and ")" escaped with a backslash.
std::string EscapePostScriptText(const std::string& text);

// Creates the document and writes its prologue, up to the first row of the print.
void BeginPostScript(const DosState& dos, PostScriptDocument& document, const std::string& path,
                     const std::string& title);
// Writes "showpage" and puts the file in place; the sink has had every row of the print.
void EndPostScript(PostScriptDocument& document);
// Abandons an unfinished document; any earlier file of the same name stays as it was.
void AbandonPostScript(PostScriptDocument& document);

}  // namespace dw
