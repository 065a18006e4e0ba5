// The front end without a display: input comes from a script of events given in advance, time
// is virtual and tones are recorded. An event is delivered when the program blocks waiting for
// input, or, when it carries a poll count, after the program has asked that many more times
// whether a key is waiting. Waiting when no event is left ends the run with InputExhausted, so
// a batch command or a test stops the program where it waits. Each time the program blocks
// and the screen changed, an observer (if set) is shown the screen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/front_end.h"

namespace dw {

struct VideoMemory;

struct InputExhausted {};

struct ScriptEvent {
  enum class Kind : uint8_t { Key, MouseMove, MouseClick, Quit };
  Kind kind = Kind::Key;
  uint8_t key = 0;       // Key: the key byte; 0 is followed by scanCode
  uint8_t scanCode = 0;  // Key with key 0: an extended key
  int dx = 0, dy = 0;    // MouseMove: pointer motion in virtual units (8 a text cell)
  uint16_t buttons = 0;  // MouseClick: the buttons pressed, then released
  int afterPolls = -1;   // >= 0: delivered after that many more key checks, not at a wait
  int exitCode = 0;      // Quit: the exit code the host asks for
};

struct RecordedTone {
  uint64_t atMs;
  int hertz;
  int milliseconds;
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  bool showsPixels = true;
  bool hasMouse = true;  // scripts may move and click it
  uint64_t clockMs = 0;
  std::deque<ScriptEvent> script;
  std::vector<RecordedTone> tones;
  // Shown the screen whenever the program blocks (a wait for input or a pause).
  std::function<void(const VideoMemory&)> onBlocked;

  bool ShowsPixels() const override { return showsPixels; }
  bool HasMouse() const override { return hasMouse; }
  void Poll(Machine& machine, PollKind kind) override;
  void WaitForInput(Machine& machine) override;
  void Pause(Machine& machine, int milliseconds) override;
  void Tone(Machine&, int hertz, int milliseconds) override {
    tones.push_back({clockMs, hertz, milliseconds});
    clockMs += static_cast<uint64_t>(milliseconds);
  }

 private:
  void Deliver(Machine& machine, const ScriptEvent& event);
  void ReleaseButtons(Machine& machine);
  bool buttonsHeld_ = false;
};

// Script building for tests and the replay command.
inline void TypeKey(HeadlessFrontEnd& fe, uint8_t key) {
  fe.script.push_back({ScriptEvent::Kind::Key, key, 0, 0, 0, 0, -1});
}
inline void TypeExtendedKey(HeadlessFrontEnd& fe, uint8_t scanCode) {
  fe.script.push_back({ScriptEvent::Kind::Key, 0, scanCode, 0, 0, 0, -1});
}
inline void MoveMouse(HeadlessFrontEnd& fe, int dx, int dy) {
  fe.script.push_back({ScriptEvent::Kind::MouseMove, 0, 0, dx, dy, 0, -1});
}
// Presses the buttons (bit 0 left, bit 1 right) and lets them go at the program's next pause
// or wait, as a quick click does.
inline void ClickMouse(HeadlessFrontEnd& fe, uint16_t buttons) {
  fe.script.push_back({ScriptEvent::Kind::MouseClick, 0, 0, 0, 0, buttons, -1});
}

}  // namespace dw
