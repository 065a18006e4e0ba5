// Writing a whole buffer to a descriptor, the one loop every output's bytes go through, so that
// an interrupted or partial write is carried on and a quit signal stops it.
#pragma once

#include <cstddef>

namespace dw {

// Writes all the bytes, going on after interruptions unless a quit signal came; 0 or errno.
int WriteAll(int fd, const void* data, size_t count);

}  // namespace dw
