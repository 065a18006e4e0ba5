// The bytes a terminal sends, split into keys, mouse reports and answers to our queries. Keys
// are PC keys: a character of code page 437, or an extended key's scan code. The common
// terminals' sequences for F1..F10, the cursor and paging keys are understood with and without
// modifiers (a modified key counts as the key itself); anything else that is a sequence is
// dropped whole, never typed. A sequence may arrive split over several reads: its start waits
// in the parser for the rest. An Escape with nothing after it stays waiting too, until the caller
// decides (after a short timeout) that it was the Escape key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

struct TerminalInput {
  enum class Kind : uint8_t {
    Character,       // code: the code page 437 byte
    ExtendedKey,     // code: the PC scan code
    Mouse,           // an xterm mouse report
    ModeReport,      // the answer to a mode query: mode, value (0 not recognised)
    PrimaryReply,    // the answer to the primary device attributes query; sixel when it
                     // lists 4 (sixel graphics)
    SecondaryReply,  // the answer to the secondary one: value is the terminal's type number
    SizeReport,      // a size in pixels: mode 4 the text area, 6 a cell; col x row pixels
    GraphicsReply    // a kitty graphics answer: mode the image number, value 1 for "OK"
  };
  Kind kind = Kind::Character;
  uint8_t code = 0;
  // Mouse: the button field as reported (bits 0-1 the button, 3 none; +32 motion; +64 wheel),
  // whether it was a release, and the 1-based cell.
  int button = 0;
  bool release = false;
  int col = 0, row = 0;
  int mode = 0, value = 0;
  bool sixel = false;
};

struct InputParser {
  bool utf8 = true;     // multi-byte characters are UTF-8; else bytes above 127 are dropped
  std::string pending;  // the unfinished start of a sequence or character
  // Inside an over-long sequence, skipping to its final byte or to the end of its string.
  enum class Skipping : uint8_t { Nothing, ToFinalByte, ToStringEnd };
  Skipping skipping = Skipping::Nothing;
};

// Takes bytes read from the terminal and appends what they complete to out.
void ParseTerminalInput(InputParser& parser, std::string_view bytes,
                        std::vector<TerminalInput>& out);

// Whether bytes wait for more (a lone Escape, an unfinished sequence or character).
inline bool InputIsPending(const InputParser& parser) {
  return !parser.pending.empty() || parser.skipping != InputParser::Skipping::Nothing;
}

// Nothing more came in time: a lone Escape is the Escape key, anything else unfinished is
// dropped.
void ExpireTerminalInput(InputParser& parser, std::vector<TerminalInput>& out);

}  // namespace dw
