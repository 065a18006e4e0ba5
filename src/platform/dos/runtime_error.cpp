// Host errors, and failures of host output, as the DOS error numbers the program reports.
#include "platform/dos/runtime_error.h"

#include <cerrno>

#include "platform/host/host_output_error.h"

namespace dw {

// Sorts errno into DOS numbers: ENOENT gives 2, ENOTDIR and ELOOP give 3, and refusals, read-only
// media and directories give 5. Any other errno becomes 101 when writing and 100 otherwise, so EIO
// while reading gives 100.
int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ELOOP:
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

namespace {

// Only Failed carries a host errno, and it is mapped as a write; every other fault has a fixed
// number.
int DosErrorOf(const HostOutputError& error) {
  switch (error.fault()) {
    case HostOutputFault::Failed:
      return DosErrorFromErrno(error.hostErrno(), true);
    case HostOutputFault::NotWritable:
      return kErrorAccessDenied;
    case HostOutputFault::FolderMissing:
      return kErrorPathNotFound;
    case HostOutputFault::NotOpen:
      return kErrorFileNotOpen;
    case HostOutputFault::NoReader:
    case HostOutputFault::Unfinished:
      return kErrorDiskWrite;
  }
  // Reached only for a fault value outside the listed cases, which then counts as a failed write.
  return kErrorDiskWrite;
}

}  // namespace

// The message text is kept as it is; only the number is derived.
RuntimeError AsRuntimeError(const HostOutputError& error) {
  return RuntimeError(DosErrorOf(error), error.what());
}

}  // namespace dw
