// Terminal modes, reads, writes and waits through POSIX calls only.
#include "platform/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/host_signals.h"
#include "platform/video/screen_geometry.h"

namespace dw {
namespace {

constexpr const char* kEnterScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Ends a picture's or any other string sequence a cut frame may have left open.
constexpr const char* kEndString = "\x1b\\";
// How long the sequences that leave the screen may wait for a terminal that does not read.
constexpr std::chrono::milliseconds kLeaveTimeout{200};

// Raw input (no echo, no line editing, no translation, reads that never block), with the signal
// keys kept: Ctrl+C and Ctrl+Z reach the process as signals. Output is passed through untouched.
struct termios RawModes(const struct termios& saved) {
  struct termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool EnterRawModes(TerminalDevice& device) {
  const struct termios raw = RawModes(device.saved);
  int result;
  do {
    result = ::tcsetattr(device.input, TCSANOW, &raw);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Writes what the terminal takes within kLeaveTimeout and gives up on the rest: leaving must not
// hang on a terminal nobody reads, whatever it was left doing.
void WriteWithoutWaiting(TerminalDevice& device, std::string_view bytes) {
  const int flags = ::fcntl(device.output, F_GETFL);
  if (flags < 0 || ::fcntl(device.output, F_SETFL, flags | O_NONBLOCK) != 0) return;
  const auto deadline = std::chrono::steady_clock::now() + kLeaveTimeout;
  while (!bytes.empty()) {
    const ssize_t n = ::write(device.output, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd out = {device.output, POLLOUT, 0};
    ::poll(&out, 1, static_cast<int>(left.count()));
  }
  // The flag belongs to the open terminal, which the shell shares.
  ::fcntl(device.output, F_SETFL, flags);
}

// The main screen and the saved modes again; input typed but not read is dropped. The modes are
// set at once rather than after the output drains, which a terminal that does not read never
// lets happen.
void LeaveScreen(TerminalDevice& device) {
  std::string bytes = device.outputCut ? kEndString : "";
  if (device.clearOnLeave) bytes += "\x1b[0m\x1b[2J\x1b[H";
  bytes += kLeaveScreen;
  WriteWithoutWaiting(device, bytes);
  ::tcsetattr(device.input, TCSANOW, &device.saved);
  ::tcflush(device.input, TCIFLUSH);
}

}  // namespace

bool TakeTerminal(TerminalDevice& device, std::string& problem) {
  if (::isatty(device.input) != 1 || ::isatty(device.output) != 1) {
    problem = "standard input and output are not a terminal";
    return false;
  }
  if (::tcgetattr(device.input, &device.saved) != 0) {
    problem = "cannot read the terminal's modes";
    return false;
  }
  NoteTerminalToRestore(device.output, device.saved, kLeaveScreen);
  if (!EnterRawModes(device)) {
    ForgetTerminalToRestore();
    problem = "cannot set the terminal's modes";
    return false;
  }
  device.taken = true;
  WriteToTerminal(device, kEnterScreen);
  return true;
}

void RetakeTerminal(TerminalDevice& device) {
  if (!device.taken || device.hungUp) return;
  EnterRawModes(device);
  WriteToTerminal(device, kEnterScreen);
  if (device.mouseOn) SwitchMouseReporting(device, true);
}

void LendTerminal(TerminalDevice& device) {
  if (!device.taken || device.hungUp) return;
  if (device.clearOnLeave) WriteToTerminal(device, "\x1b[0m\x1b[2J\x1b[H");
  WriteToTerminal(device, kLeaveScreen);
  ::tcsetattr(device.input, TCSADRAIN, &device.saved);
}

void GiveBackTerminal(TerminalDevice& device) {
  if (!device.taken) return;
  if (!device.hungUp) LeaveScreen(device);
  ForgetTerminalToRestore();
  device.taken = false;
}

void SwitchMouseReporting(TerminalDevice& device, bool on) {
  WriteToTerminal(device, on ? "\x1b[?1003h\x1b[?1006h" : "\x1b[?1006l\x1b[?1003l");
  device.mouseOn = on;
}

void WriteToTerminal(TerminalDevice& device, std::string_view bytes) {
  while (!bytes.empty() && !device.hungUp) {
    // A quit signal ends a write that waits on a terminal nobody reads: the program unwinds
    // instead of waiting for a second signal.
    if (CaughtQuitSignal() != 0) {
      device.outputCut = true;
      return;
    }
    const ssize_t n = ::write(device.output, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      struct pollfd out = {device.output, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else {
      device.hungUp = true;
    }
  }
}

void ReadFromTerminal(TerminalDevice& device, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(device.input, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      if (static_cast<size_t>(n) < sizeof buffer) return;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN) device.hungUp = true;
      return;
    }
  }
}

TerminalWait WaitForTerminal(TerminalDevice& device, int timeoutMs) {
  if (device.hungUp) return TerminalWait::HungUp;
  struct pollfd in = {device.input, POLLIN, 0};
  const int n = ::poll(&in, 1, timeoutMs);
  if (n < 0) return errno == EINTR ? TerminalWait::Interrupted : TerminalWait::HungUp;
  if (n == 0) return TerminalWait::Timeout;
  if (in.revents & POLLIN) return TerminalWait::Input;
  device.hungUp = true;
  return TerminalWait::HungUp;
}

TerminalPixels QueryTerminalPixels(const TerminalDevice& device) {
  struct winsize size {};
  if (::ioctl(device.output, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_xpixel, size.ws_ypixel};
}

bool OutputHasRoom(const TerminalDevice& device) {
  struct pollfd out {};
  out.fd = device.output;
  out.events = POLLOUT;
  return ::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0;
}

TerminalSize QueryTerminalSize(const TerminalDevice& device) {
  struct winsize size {};
  if (::ioctl(device.output, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return {kTextColumns, kTextRows};
  }
  return {size.ws_col, size.ws_row};
}

}  // namespace dw
