// The front end without a display: keys come from a list given in advance, time is virtual
// and beeps are recorded. Waiting for input when no key is left ends the run with
// InputExhausted, so a batch command or a test can stop the program where it waits.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/front_end.h"

namespace dw {

struct InputExhausted {};

struct RecordedTone {
  uint64_t atMs;
  int hertz;
  int milliseconds;
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  bool showsPixels = true;
  uint64_t clockMs = 0;
  std::deque<uint8_t> keys;  // key bytes handed to the keyboard one wait at a time
  std::vector<RecordedTone> tones;

  bool ShowsPixels() const override { return showsPixels; }
  void Poll(Machine&) override {}
  void WaitForInput(Machine& machine) override;
  void Pause(Machine&, int milliseconds) override { clockMs += milliseconds; }
  void Tone(Machine&, int hertz, int milliseconds) override {
    tones.push_back({clockMs, hertz, milliseconds});
    clockMs += milliseconds;
  }
};

}  // namespace dw
