// Headless waiting: hand over the next scripted key byte, or end the run when none is left.
#include "platform/headless/headless_front_end.h"

#include "platform/machine.h"

namespace dw {

void HeadlessFrontEnd::WaitForInput(Machine& machine) {
  if (keys.empty()) throw InputExhausted{};
  uint8_t b = keys.front();
  keys.pop_front();
  PushKey(machine.keyboard, b);
  // An extended key arrives as two bytes at once.
  if (b == 0 && !keys.empty()) {
    PushKey(machine.keyboard, keys.front());
    keys.pop_front();
  }
}

}  // namespace dw
