// What a front end does for the machine: take host events (handing them to the machine's Host*
// entry points), present video memory, time pauses and sound tones. Headless, terminal and window
// front ends implement it; the program never sees which one runs.
#pragma once

namespace dw {

struct Machine;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Whether the host can show the 640 x 480 graphics screen (the adapter then answers as a VGA).
  virtual bool ShowsPixels() const = 0;
  // Whether the host gives the machine a mouse (its driver then answers the reset).
  virtual bool HasMouse() const = 0;
  // Takes waiting host events without blocking and presents the screen if it is due. The
  // program asks either whether a key is waiting or where the mouse is.
  enum class PollKind { Keyboard, Mouse };
  virtual void Poll(Machine& machine, PollKind kind) = 0;
  // Blocks until new input may have arrived (a key, a mouse change) or a timeout passed,
  // presenting the screen first. Never spins.
  virtual void WaitForInput(Machine& machine) = 0;
  virtual void Pause(Machine& machine, int milliseconds) = 0;
  virtual void Tone(Machine& machine, int hertz, int milliseconds) = 0;
  // Called every few milliseconds while the program works without waiting (validating,
  // decoding, an export): takes host events and presents the screen if it is due, so a window
  // stays responsive and the work shows as it goes.
  virtual void KeepResponsive(Machine&) {}
};

}  // namespace dw
