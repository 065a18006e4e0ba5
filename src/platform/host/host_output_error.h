// The one error host output throws: what went wrong, the errno behind it where there is one, and
// a message that names the output and the problem. Callers that number their errors (the DOS
// file services) tell the kinds apart; everyone else shows what() as it is.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace dw {

enum class HostOutputFault : uint8_t {
  Failed,         // a call to the host failed; hostErrno says why
  NotWritable,    // a folder, or a descriptor not open for writing
  FolderMissing,  // a name ending in "/" where there is no folder
  NoReader,       // a FIFO that no program reads
  NotOpen,        // finishing an output that was never begun
  Unfinished,     // not completed or not put in place; hostErrno 0 when the encoder gave up
};

class HostOutputError : public std::runtime_error {
 public:
  HostOutputError(HostOutputFault fault, int hostErrno, const std::string& message)
      : std::runtime_error(message), fault_(fault), hostErrno_(hostErrno) {}
  HostOutputFault fault() const { return fault_; }
  int hostErrno() const { return hostErrno_; }

 private:
  HostOutputFault fault_;
  int hostErrno_;
};

}  // namespace dw
