// The one error that ends the program: an input/output failure with its DOS-style error number
// (2 file not found, 3 path not found, 5 access denied, 100 disk read error, 101 disk write
// error, ...) and a message that names the file and the problem.
#pragma once

#include <stdexcept>
#include <string>

namespace dw {

class HostOutputError;

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorDiskRead = 100;
inline constexpr int kErrorDiskWrite = 101;
inline constexpr int kErrorFileNotOpen = 103;

// The DOS error number for a host errno, in the spirit of the DOS error table.
int DosErrorFromErrno(int err, bool writing);

// A failure of host output as the program reports it: the same text, with the number DOS gives
// such a failure (a refused name by its errno, a write that could not be finished as 101).
RuntimeError AsRuntimeError(const HostOutputError& error);

}  // namespace dw
