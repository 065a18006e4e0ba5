// The write loop, which gives up at a quit signal so that a pipe nobody reads cannot hold the
// program.
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "platform/host_signals.h"

namespace dw {

int WriteAll(int fd, const void* data, size_t count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    // A quit signal interrupts a write that waits (a pipe nobody reads): no more is written.
    if (CaughtQuitSignal() != 0) return EINTR;
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace dw
