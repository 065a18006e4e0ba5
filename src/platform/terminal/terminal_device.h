// The terminal on standard input and output as a device: taken over (raw keys with the signal
// keys kept, the alternate screen, a hidden cursor, no line wrap) and given back exactly as it
// was; writes of whole frames, reads of what is waiting, waits with a timeout, its size.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace dw {

struct TerminalDevice {
  int input = 0;
  int output = 1;
  struct termios saved {};
  bool taken = false;
  bool mouseOn = false;
  bool hungUp = false;  // the terminal went away: nothing more is read or written
  // A terminal without an alternate screen (the Linux console) keeps the program's last
  // screen: it is cleared on the way out instead.
  bool clearOnLeave = false;
  bool outputCut = false;  // a quit signal ended a write part way through a frame
};

// The bytes that leave the program's screen: mouse reporting off, colours reset, line wrap and
// the cursor back, the main screen again.
inline constexpr const char* kLeaveScreen =
    "\x1b[?1006l\x1b[?1003l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Saves the modes and takes the terminal over; false with the reason when it is no terminal.
bool TakeTerminal(TerminalDevice& device, std::string& problem);
// Takes it over again after the process was stopped and continued (the shell had it meanwhile).
void RetakeTerminal(TerminalDevice& device);
// Hands it to the shell for a while (the process is about to stop): the main screen and the
// saved modes, as when it is given back, but still noted for the crash handlers.
void LendTerminal(TerminalDevice& device);
// Gives it back: the main screen, the saved modes, input typed but not read dropped. The main
// screen's sequences are written only as far as the terminal takes them without a long wait.
void GiveBackTerminal(TerminalDevice& device);

void SwitchMouseReporting(TerminalDevice& device, bool on);

// Writes all of bytes (one write unless the terminal takes less at a time); stops at a quit
// signal.
void WriteToTerminal(TerminalDevice& device, std::string_view bytes);
// Appends to into what is waiting to be read, without blocking.
void ReadFromTerminal(TerminalDevice& device, std::string& into);

enum class TerminalWait { Input, Timeout, Interrupted, HungUp };
// Waits up to timeoutMs (negative: no limit) for input; a signal interrupts the wait.
TerminalWait WaitForTerminal(TerminalDevice& device, int timeoutMs);

struct TerminalSize {
  int cols = 0, rows = 0;
};
// The terminal's size; one that does not tell counts as 80 x 25.
TerminalSize QueryTerminalSize(const TerminalDevice& device);

// The terminal's text area in pixels, where it tells (0 x 0 where not).
struct TerminalPixels {
  int width = 0, height = 0;
};
TerminalPixels QueryTerminalPixels(const TerminalDevice& device);

// Whether the terminal takes output at once (a write would not wait).
bool OutputHasRoom(const TerminalDevice& device);

}  // namespace dw
