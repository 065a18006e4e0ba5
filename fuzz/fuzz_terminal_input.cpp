// Fuzzing the terminal's input: any bytes, cut into reads where the first byte says, through
// the key parser and the mouse tracker. Nothing may crash, pile up or type a NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal/input_parser.h"
#include "platform/terminal/terminal_mouse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = data[0] % 16 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  dw::InputParser parser;
  parser.utf8 = (data[0] & 0x80) == 0;
  dw::MouseTracker mouse;
  std::vector<dw::TerminalInput> out;
  for (size_t at = 0; at < bytes.size(); at += step) {
    dw::ParseTerminalInput(parser, bytes.substr(at, step), out);
    if (parser.pending.size() > 1000) std::abort();
    if (at % 7 == 0) dw::ExpireTerminalInput(parser, out);
    for (const dw::TerminalInput& in : out) {
      if (in.kind == dw::TerminalInput::Kind::Character && in.code == 0) std::abort();
      dw::TrackMouse(mouse, in);
    }
    out.clear();
  }
  return 0;
}
