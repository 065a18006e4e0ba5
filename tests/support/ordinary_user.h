// Running the program as an ordinary user. Permissions do not stop the superuser, and the
// superuser must never write through the machine's /dev/stdout, so where the tests run as root
// (CI) such commands run as nobody, in folders handed to nobody first.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace dw::test {

inline constexpr uid_t kNobody = 65534;

// The text quoted for sh.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A shell command line run by sh as an ordinary user.
inline std::string AsOrdinaryUser(const std::string& command) {
  const std::string shell = "sh -c " + ShellQuoted(command);
  if (::geteuid() != 0) return shell;
  return "setpriv --reuid=65534 --regid=65534 --clear-groups " + shell;
}

// Hands a folder and everything in it to the user AsOrdinaryUser runs as.
inline void GiveToOrdinaryUser(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return;
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return;
  }
}

}  // namespace dw::test
