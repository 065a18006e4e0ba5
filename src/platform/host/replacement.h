// The safe way every output file is written: to a temporary file beside the target, put in
// place only once complete, so that a failure never destroys an earlier file; or copied over it
// in place once complete, or straight through, where that is all the name allows.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

// An output file. How it is written depends on what the name stands for, looked at before
// anything is written:
//  - a new file, or a regular file in a folder the user may write: a temporary file beside the
//    target, renamed over it only once complete, so a failure never destroys an earlier file; a
//    replaced file's mode (and, where the user may set them, owner and group) carry over, and a
//    link is followed, so the link stays (a dangling link: the file it names is made);
//  - a regular file the user may write in a folder the user may not: written whole to a scratch
//    file in the temporary folder, then copied over the file, whose earlier bytes stay until
//    then and are put back should the copy fail;
//  - "-", a name for one of the process's open descriptors (/dev/stdout, /dev/fd/1), the very
//    file standard output writes to, by whatever name, or anything that is not a regular file (a
//    pipe, a terminal, a device): written straight through the descriptor, appending where it
//    was opened for appending; a FIFO only when a reader is there.
// Refused before anything is written: a folder, a name ending in "/", a file the user may not
// write, another user's file in a sticky folder, a socket, a link loop, a closed standard
// output, a FIFO without a reader.
enum class OutputWay : uint8_t { Replace, InPlace, Through };

struct Replacement {
  std::string target;     // host path the finished file goes to
  std::string temporary;  // the temporary file while replacing; empty otherwise
  OutputWay way = OutputWay::Replace;
  int fd = -1;                // where the content is written
  int targetFd = -1;          // written in place: the target, untouched until the commit
  std::string scratchFolder;  // written in place: the folder of the scratch file
};

// Opens the temporary file (or the target itself); throws HostOutputError naming `name`.
Replacement BeginReplacement(const std::string& hostTarget, const std::string& name);
// Closes and puts the file in place. pendingError is the errno of an earlier failed write, or 0.
// On failure the temporary file is removed and HostOutputError (Unfinished) is thrown; when a
// quit signal came meanwhile, the temporary file is removed and HostQuit is thrown.
void CommitReplacement(Replacement& file, int pendingError, const std::string& name);
// Closes and removes the temporary file; the target is left as it was.
void AbandonReplacement(Replacement& file);
// The message for a write to file.fd that failed with err, saying where it was written.
std::string WriteProblem(const Replacement& file, int err, const std::string& name);

}  // namespace dw
