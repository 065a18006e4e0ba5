// Running the program as an ordinary user. Permissions do not stop the superuser, and the
// superuser must never write through the machine's /dev/stdout, so where the tests run as root
// (CI) such commands run as nobody, in folders handed to nobody first.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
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

// The program as the ordinary user can start it. The build folder may be closed to others (a
// private temporary clone, as CI makes), so for the superuser the program is copied into
// folder, which is handed to the ordinary user; otherwise it is the program itself.
inline std::string ProgramForOrdinaryUser(const std::filesystem::path& folder,
                                          const std::string& program) {
  if (::geteuid() != 0) return program;
  const std::filesystem::path copy = folder / "depthweave";
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(
      copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                std::filesystem::perms::others_exec);
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) return program;
  return copy.string();
}

// Hands a folder and everything in it to the user AsOrdinaryUser runs as.
inline void GiveToOrdinaryUser(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return;
  if (::chown(folder.c_str(), kNobody, kNobody) != 0) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return;
  }
}

// Runs the program as the ordinary user, arguments quoted for sh, its standard output sent to
// `captured`, a file in `folder`, which is handed to that user first (so a fault that replaced
// "the standard output" could reach only that file); the exit status as std::system gives it.
inline int RunWithOutputCaptured(const std::filesystem::path& folder, const std::string& arguments,
                                 const std::filesystem::path& captured,
                                 const std::filesystem::path& programFolder,
                                 const std::string& program) {
  GiveToOrdinaryUser(folder);
  const std::string line = ShellQuoted(ProgramForOrdinaryUser(programFolder, program)) + " " +
                           arguments + " > " + ShellQuoted(captured.string());
  return std::system(AsOrdinaryUser(line).c_str());
}

}  // namespace dw::test
