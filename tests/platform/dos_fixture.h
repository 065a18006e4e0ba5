// Drive C: on a private temporary folder, for tests of the drive services and the directory
// search.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/dos.h"
#include "support/test_files.h"

namespace dw::test {

inline const char* NoEnvironment(const char*) {
  return nullptr;
}

struct DriveC {
  TempDir dir;
  DosState dos;
  std::string root;  // C:'s host folder, canonical

  DriveC() {
    MapDrives(dos, {dir.path().string(), "", ""}, NoEnvironment);
    root = dos.drives[2].hostRoot;
  }
  std::string Host(const std::string& relative) const { return root + "/" + relative; }
  void File(const std::string& relative, const std::string& bytes = "x") const {
    WriteFile(Host(relative), bytes);
  }
  void Folder(const std::string& relative) const { ::mkdir(Host(relative).c_str(), 0755); }
  void Link(const std::string& target, const std::string& relative) const {
    if (::symlink(target.c_str(), Host(relative).c_str()) != 0) std::abort();
  }
};

}  // namespace dw::test
