// The front end for a web page: the screen drawn into the page's canvas, keys and the mouse
// taken from the page's events, tones played with Web Audio. The program's blocking waits
// hand control back to the browser's event loop (emscripten's Asyncify) and resume when an
// event arrives or the wait's time is up, so an idle program uses no CPU.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/front_end.h"

namespace dw {

class WebFrontEnd : public FrontEnd {
 public:
  bool ShowsPixels() const override { return true; }
  bool HasMouse() const override { return true; }
  void Poll(Machine& machine, PollKind kind) override;
  void WaitForInput(Machine& machine) override;
  void Pause(Machine& machine, int milliseconds) override;
  void Tone(Machine& machine, int hertz, int milliseconds) override;
  void KeepResponsive(Machine& machine) override;

 private:
  using Clock = std::chrono::steady_clock;
  bool TakeEvents(Machine& machine);
  void Present(Machine& machine, bool now);

  std::vector<uint8_t> rgba_;
  std::vector<uint8_t> shown_;  // the colour indices last drawn
  int shownWidth_ = 0, shownHeight_ = 0;
  Clock::time_point nextPresent_{};
  Clock::time_point nextYield_{};
};

}  // namespace dw
