// A headless machine with the program-wide picture state, for tests of the program's modules.
#pragma once

#include <memory>

#include "platform/headless/headless_front_end.h"
#include "platform/machine.h"
#include "rle/decoder.h"
#include "textui/input.h"

namespace dw::test {

struct HeadlessMachine {
  HeadlessFrontEnd frontEnd;
  Machine machine;
  std::unique_ptr<PictureWork> work = std::make_unique<PictureWork>();
  InputState input;
  uint8_t lastKey = 0;
  std::string message;

  HeadlessMachine() { AttachFrontEnd(machine, frontEnd); }
};

}  // namespace dw::test
