// The standard streams as terminals.
#include "platform/host/terminal_streams.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/host/write_all.h"

namespace dw {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

int StandardErrorColumns() {
  winsize size{};
  // A failed ioctl, as when standard error is not a terminal, and a reported width of 0 both give
  // 80 columns.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

void WriteToStandardError(const std::string& text) {
  (void)WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace dw
