// Writing depth pictures: rows of depth levels become the bytes of a valid ".RLE" file. Runs
// flow across row ends, long runs are split into pairs, a pair seen again within the last 30
// pairs becomes a one-character back-reference, and the encoding is varied where needed so that
// the file always ends in a checksum character that validates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

inline constexpr int kMaxLevel = 63;
inline constexpr int kMaxPairCount = 93;  // count code of a literal pair: a run of 1..94 samples
inline constexpr int kMaxBackReference = 30;
inline constexpr int kMaxTitleLength = 255;
inline constexpr int kMaxLineLength = 78;

// What a picture file holds: the title, the repeat factors and the source rows, each of
// 512 / horizontalFactor levels 0..63, top row first.
struct DepthSource {
  std::string title;
  int horizontalFactor = 1;
  int verticalFactor = 1;
  std::vector<std::vector<uint8_t>> rows;
};

// A literal pair: depth level and count (the run holds count + 1 source samples).
struct CodePair {
  uint8_t depth = 0;
  uint8_t count = 0;
  bool operator==(const CodePair&) const = default;
};

// Throws std::invalid_argument with a one-line reason when the title, the factors or the rows
// cannot make a picture file.
void CheckTitle(const std::string& title);
void CheckFactors(int horizontalFactor, int verticalFactor);
void CheckDepthSource(const DepthSource& source);

// The rows as one stream of runs, each cut into pairs of at most 94 samples.
std::vector<CodePair> PairsOfRows(const std::vector<std::vector<uint8_t>>& rows);

// The code characters of the pairs: each pair as the back-reference to the nearest identical
// pair among the last 30 used, or else as its two literal characters.
std::string CodesOfPairs(const std::vector<CodePair>& pairs);

// The whole file, CR LF line ends, lines of at most 78 characters after the title line, ending
// in its checksum character. Throws std::invalid_argument as CheckDepthSource does.
std::string WriteDepthPicture(const DepthSource& source);

}  // namespace dw
