// A headless machine with the program-wide picture state, for tests of the program's modules.
// Its files are reached by host paths (the tests' temporary folders), as in batch use.
#pragma once

#include <memory>

#include "picture/decoder.h"
#include "platform/headless/headless_front_end.h"
#include "platform/machine.h"
#include "textui/input.h"

namespace dw::test {

struct HeadlessMachine {
  HeadlessFrontEnd frontEnd;
  Machine machine;
  std::unique_ptr<PictureWork> work = std::make_unique<PictureWork>();
  InputState input;
  uint8_t lastKey = 0;
  std::string message;

  HeadlessMachine() {
    machine.dos = HostFileAccess();
    AttachFrontEnd(machine, frontEnd);
  }
};

}  // namespace dw::test
