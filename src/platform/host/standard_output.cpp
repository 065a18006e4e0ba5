// Names of the process's own descriptors, followed through links by hand: such a name must not
// be opened anew, which would start at the beginning of what the descriptor writes to, or
// replace it.
#include "platform/host/standard_output.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace dw {

std::string ShownOutputName(const std::string& name) {
  return name == kStandardOutputName ? "standard output" : name;
}

// Follows the path through at most 16 links, normalizing each step lexically and checking the text
// against the known descriptor names before reading the next link; a name that is not a link, an
// unreadable link, or more hops gives -1. Example: a link /tmp/out holding "../dev/fd/1" becomes
// /tmp/../dev/fd/1, then /dev/fd/1, and 1 is returned.
int DescriptorNamedBy(const std::string& hostPath) {
  namespace fs = std::filesystem;
  // The process's own /proc entry by number names the same descriptors as /proc/self.
  const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
  fs::path path = fs::path(hostPath).lexically_normal();
  for (int hop = 0; hop < 16; ++hop) {
    const std::string text = path.string();
    if (text == "/dev/stdin") return 0;
    if (text == "/dev/stdout") return 1;
    if (text == "/dev/stderr") return 2;
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), ownProcess}) {
      if (text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0) {
        const std::string number = text.substr(folder.size());
        // A name with more than six digits, or with any character that is not a digit (such as
        // "1/x"), gives -1, so atoi only ever sees a number that fits in an int.
        if (number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos) {
          return -1;
        }
        return std::atoi(number.c_str());
      }
    }
    struct stat st;
    if (::lstat(text.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(text.c_str(), link, sizeof link - 1);
    if (length <= 0) return -1;
    fs::path next(std::string(link, static_cast<size_t>(length)));
    // A relative link target is read from the link's own folder, as the system resolves it.
    if (next.is_relative()) next = path.parent_path() / next;
    path = next.lexically_normal();
  }
  return -1;
}

bool IsStandardOutputFile(const std::string& hostPath) {
  struct stat output, named;
  // Only a regular file behind standard output can match, so a pipe or terminal there never equals
  // a name on disk.
  return ::fstat(1, &output) == 0 && S_ISREG(output.st_mode) &&
         ::stat(hostPath.c_str(), &named) == 0 && named.st_dev == output.st_dev &&
         named.st_ino == output.st_ino;
}

bool NamesStandardOutput(const std::string& hostPath) {
  return hostPath == kStandardOutputName || DescriptorNamedBy(hostPath) == 1 ||
         IsStandardOutputFile(hostPath);
}

// A name that does not exist yet and names no descriptor is not written through.
bool WrittenThrough(const std::string& hostPath) {
  struct stat st;
  return hostPath == kStandardOutputName || DescriptorNamedBy(hostPath) >= 0 ||
         IsStandardOutputFile(hostPath) ||
         (::stat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
}

}  // namespace dw
