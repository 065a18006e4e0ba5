// Path resolution and free space of the machine's drives.
#include "platform/dos/dos.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/dos/runtime_error.h"

namespace dw {

std::string HostPath(const DosState&, const std::string& path) {
  return path;
}

int32_t FreeSpace(const DosState& dos, const std::string& path) {
  const std::string host = HostPath(dos, path);
  struct statvfs st;
  if (statvfs(host.empty() ? "." : host.c_str(), &st) != 0) return 0;
  unsigned long long bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  return bytes > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrorAccessDenied;
    default:
      return writing ? kErrorDiskWrite : kErrorDiskRead;
  }
}

}  // namespace dw
