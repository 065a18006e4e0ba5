// Host errors as the DOS error numbers the program reports.
#include "platform/dos/runtime_error.h"

#include <cerrno>

namespace dw {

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
