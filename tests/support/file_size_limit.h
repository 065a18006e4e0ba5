// A limit on the size of the files the test process writes, so that a write fails part way as
// on a full disk, with EFBIG rather than the signal that would end the process.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace dw::test {

// Limits the size of files written while it lives, so that a write fails part way.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  rlimit saved{};
  void (*oldHandler)(int) = nullptr;
};

}  // namespace dw::test
