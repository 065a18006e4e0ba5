// What an output's name stands for before anything is opened: standard output, another of the
// process's own descriptors, or something written straight through rather than replaced.
#pragma once

#include <string>

namespace dw {

// The name of standard output among output names.
inline constexpr const char* kStandardOutputName = "-";

// The name a message gives an output: standard output is named so, not "-".
std::string ShownOutputName(const std::string& name);

// The descriptor a path names when it is one of the process's own (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, or a link leading to one of those), or -1.
int DescriptorNamedBy(const std::string& hostPath);

// Whether a host path is, by whatever name, the regular file standard output writes to (the same
// device and inode: a link to /proc/self/fd, a hard link, the file's own name).
bool IsStandardOutputFile(const std::string& hostPath);

// Whether a host path names standard output ("-", /dev/stdout, /dev/fd/1, or its file).
bool NamesStandardOutput(const std::string& hostPath);
// Whether output to a host path is written straight through (a descriptor, a pipe, a terminal,
// a device), so that no file is made and no disk space is taken.
bool WrittenThrough(const std::string& hostPath);

}  // namespace dw
