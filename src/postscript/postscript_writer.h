// The PostScript print document: a fixed prologue, nine marker rows, two hexadecimal rows of
// 1280 dots for every picture row, and "showpage". Written through a 25,000-byte buffer with
// CR LF line ends; the percentage done goes to text row 12 after every row.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/files.h"
#include "platform/machine.h"
#include "stereo/row_builders.h"

namespace dw {

inline constexpr int kPrintRows = 1024;  // picture rows in every document: 2 per output row
inline constexpr const char* kCredits = "the Depthweave developers, 2026";

struct PostScriptState {
  TextFileWriter file;
  int16_t PrintRowsWritten = 0;
  int percentShown = -1;  // the percentage last written on the screen
};

// Where the document goes: a file named by the program, or (for rendering) a string.
struct PostScriptTarget {
  std::string path;
  std::string* memory = nullptr;
};

// The document's name beside its picture: directory + base name (the picture's name up to and
// including its first ".") + "ps".
std::string PostScriptName(const std::string& directory, const std::string& baseName);
// A picture name up to and including its first "."; empty when it holds none.
std::string BaseName(const std::string& pictureName);
// The title as a PostScript string body: "\", "(" and ")" escaped with a backslash.
std::string EscapePostScriptText(const std::string& text);

// Creates the document and writes everything up to the first picture row.
void BeginPostScript(Machine& machine, PostScriptState& ps, const PostScriptTarget& target,
                     const std::string& title);
// Builds the print row of the current depth row and writes it; rows beyond the document's
// 1024 are neither built nor written.
void WritePrintRow(Machine& machine, PostScriptState& ps, StereoState& stereo,
                   const AppSettings& settings, uint8_t lastKey);
// Fills the image up to 1024 rows with white, writes "showpage" and puts the file in place.
void EndPostScript(PostScriptState& ps);
// Abandons an unfinished document; any earlier file of the same name stays as it was.
void AbandonPostScript(PostScriptState& ps);

}  // namespace dw
