// Files compared by device and inode, which sees through links and other names for one file.
#include "platform/host/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/standard_output.h"

namespace dw {

bool SameHostFile(const std::string& first, const std::string& second) {
  struct stat a, b;
  const auto look = [](const std::string& path, struct stat& st) {
    return path == kStandardOutputName ? ::fstat(1, &st) == 0 : ::stat(path.c_str(), &st) == 0;
  };
  return look(first, a) && look(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace dw
