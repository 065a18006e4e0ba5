// The safe way every output file is written: to a temporary file beside the target, put in
// place only once complete, so that a failure never destroys an earlier file; or in place, or
// straight through, where that is all the name allows.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

// An output file. How it is written depends on what the name stands for, looked at before
// anything is written:
//  - a new file, or a regular file in a folder the user may write: a temporary file beside the
//    target, renamed over it only once complete, so a failure never destroys an earlier file; a
//    replaced file's mode (and, where the user may set them, owner and group) carry over, and a
//    link is followed, so the link stays;
//  - a regular file the user may write in a folder the user may not: written in place;
//  - "-", a name for one of the process's open descriptors (/dev/stdout, /dev/fd/1), or anything
//    that is not a regular file (a pipe, a terminal, a device): written straight through the
//    descriptor, appending where it was opened for appending; a FIFO only when a reader is there.
// Refused before anything is written: a folder, a name ending in "/", a file the user may not
// write, a closed standard output, a FIFO without a reader.
enum class OutputWay : uint8_t { Replace, InPlace, Through };

struct Replacement {
  std::string target;     // host path the finished file goes to
  std::string temporary;  // the temporary file while replacing; empty otherwise
  OutputWay way = OutputWay::Replace;
  int fd = -1;
};

// Opens the temporary file (or the target itself); throws HostOutputError naming `name`.
Replacement BeginReplacement(const std::string& hostTarget, const std::string& name);
// Closes and puts the file in place. pendingError is the errno of an earlier failed write, or 0.
// On failure the temporary file is removed and HostOutputError (Unfinished) is thrown; when a
// quit signal came meanwhile, the temporary file is removed and HostQuit is thrown.
void CommitReplacement(Replacement& file, int pendingError, const std::string& name);
// Closes and removes the temporary file; the target is left as it was.
void AbandonReplacement(Replacement& file);

}  // namespace dw
