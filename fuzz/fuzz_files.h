// Where the fuzzers put their inputs and outputs as files, without leaving anything behind:
// inputs in memory files (memfd) opened by their /proc path and rewritten for each input, so
// that no input touches a folder; outputs in a private folder made once with mkdtemp and removed
// with everything in it when the fuzzer exits.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace dw::fuzz {

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("depthweave-fuzz", 0)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The file holds prefix and then data, and nothing else; returns its path.
  const std::string& Hold(std::string_view prefix, const uint8_t* data, size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    WriteAt(0, prefix.data(), prefix.size());
    WriteAt(prefix.size(), data, size);
    return path_;
  }

 private:
  void WriteAt(size_t offset, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
      const ssize_t n = ::pwrite(fd_, at, size, static_cast<off_t>(offset));
      if (n <= 0) std::abort();
      at += n, offset += static_cast<size_t>(n), size -= static_cast<size_t>(n);
    }
  }
  int fd_;
  std::string path_;
};

// The fuzzer's private output folder; it goes when the process exits.
inline const std::filesystem::path& OutputFolder() {
  static const std::filesystem::path folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "depthweave-fuzz.XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    return std::filesystem::path(name);
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(OutputFolder(), ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return folder;
}

}  // namespace dw::fuzz
