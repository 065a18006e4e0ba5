// Depth pictures of any size for the benchmarks, streamed to disk so that even a file of
// hundreds of megabytes needs no memory: rows of equal runs whose levels shift from row to row.
#pragma once

#include <cstdio>
#include <string>

namespace dw::bench {

// Writes a valid picture of `rows` output rows (factors 1 and 1), each of 512 / runLength runs.
// Returns the file's size in bytes.
inline long WriteBenchPicture(const std::string& path, long rows, int runLength) {
  const int runs = 512 / runLength;
  auto code = [](int value) { return static_cast<char>(33 + value); };
  // The checksum: every run's two codes plus the title and the factor characters.
  long sum = 0;
  for (long r = 0; r < rows; ++r)
    for (int k = 0; k < runs; ++k) sum += (r / 4 + k * 5) % 64 + runLength - 1;
  std::string title = "Bench picture";
  for (char c : title) sum += c > 33 ? c - 33 : 0;
  sum += 2;  // the two factor characters
  if (sum % 64 == 0) {
    title += "s";
    sum += 's' - 33;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  std::string line = title + "\r\n\"\"";
  for (long r = 0; r < rows; ++r) {
    for (int k = 0; k < runs; ++k) {
      line += code((r / 4 + k * 5) % 64);
      line += code(runLength - 1);
      if (line.size() >= 76) {
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
        line.clear();
      }
    }
  }
  line += code(static_cast<int>(sum % 64));
  std::fwrite(line.data(), 1, line.size(), f);
  long size = std::ftell(f);
  std::fclose(f);
  return size;
}

}  // namespace dw::bench
