// Checks of the standard streams at the start and the end of a run.
#include "platform/host_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace dw {

bool StandardOutputOpen() {
  const int flags = ::fcntl(1, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

void FillClosedStandardStreams(bool output) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fd == 1 && !output) continue;
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open gives the lowest free number, which is this one while the lower ones are open.
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

int CloseStandardOutput() {
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  if (std::fflush(stdout) != 0) return errno != 0 ? errno : EIO;
  if (streamFailed || std::ferror(stdout)) return errno != 0 ? errno : EIO;
  if (std::fclose(stdout) != 0 && errno != EBADF) return errno;
  return 0;
}

}  // namespace dw
