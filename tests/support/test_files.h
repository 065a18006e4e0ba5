// Helpers for tests that need files: a private temporary folder, whole-file reads and writes,
// and depth-picture bytes given a correct checksum character.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dw::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "depthweave-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The names of a folder's entries (temporary files included), sorted.
inline std::vector<std::string> EntryNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sum of the values (byte - 33) of the bytes above 33, mod 64.
inline int ValueSum(const std::string& bytes) {
  int sum = 0;
  for (unsigned char c : bytes)
    if (c > 33) sum = (sum + c - 33) % 64;
  return sum;
}

// The bytes followed by their checksum character. A body whose values sum to a multiple of 64
// cannot carry one; tests choose their bodies so that this does not happen.
inline std::string WithChecksum(const std::string& body) {
  int sum = ValueSum(body);
  if (sum == 0) std::abort();
  return body + static_cast<char>(33 + sum);
}

}  // namespace dw::test
