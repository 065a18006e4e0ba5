// Depth-picture writer. The pairs are chosen first (runs across row ends, cut at 94 samples),
// then each pair's characters (nearest back-reference or literal). A file whose values sum to
// a multiple of 64 could only end in "!", which carries no value and so never validates; such
// a file is re-encoded in an equivalent way until its sum is not a multiple of 64.
#include "rle/picture_writer.h"

#include <algorithm>
#include <stdexcept>

namespace dw {
namespace {

constexpr int kCodeBase = 33;                  // the character of code value 0
constexpr int kBackReferenceBase = kMaxLevel;  // back-reference k has code value 63 + k
constexpr int kRowPositions = 512;

// How one pair is written: 0 for its two literal characters, else the back-reference distance.
using PairCode = int;

int ValueOfByte(uint8_t byte) {
  return byte > kCodeBase ? byte - kCodeBase : 0;
}

int ValueOfText(const std::string& text) {
  int sum = 0;
  for (char c : text) sum += ValueOfByte(static_cast<uint8_t>(c));
  return sum;
}

int ValueOfCode(const CodePair& pair, PairCode code) {
  return code == 0 ? pair.depth + pair.count : kBackReferenceBase + code;
}

// The nearest identical pair among the last 30 before pairs[index], 0 when there is none.
PairCode NearestIdentical(const std::vector<CodePair>& pairs, size_t index) {
  for (size_t k = 1; k <= kMaxBackReference && k <= index; ++k) {
    if (pairs[index - k] == pairs[index]) return static_cast<PairCode>(k);
  }
  return 0;
}

std::vector<PairCode> ChooseCodes(const std::vector<CodePair>& pairs) {
  std::vector<PairCode> codes(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) codes[i] = NearestIdentical(pairs, i);
  return codes;
}

int ValueOfCodes(const std::vector<CodePair>& pairs, const std::vector<PairCode>& codes,
                 size_t from, size_t to) {
  int sum = 0;
  for (size_t i = from; i < to; ++i) sum += ValueOfCode(pairs[i], codes[i]);
  return sum;
}

bool Carryable(int sum) {
  return sum % 64 != 0;
}

// The ways of re-encoding the same samples, cheapest first. Each is tried over the whole
// stream; the first whose change of the sum is not a multiple of 64 is kept.
struct Encoding {
  std::vector<CodePair> pairs;
  std::vector<PairCode> codes;
  int sum = 0;  // every value of the file before the checksum character
};

// Another distance to an identical pair: the same length, and the history is unchanged.
bool TryOtherDistance(Encoding& e) {
  for (size_t i = e.pairs.size(); i-- > 0;) {
    if (e.codes[i] == 0) continue;
    for (size_t k = 1; k <= kMaxBackReference && k <= i; ++k) {
      const int delta = static_cast<int>(k) - e.codes[i];
      if (delta != 0 && e.pairs[i - k] == e.pairs[i] && Carryable(e.sum + delta)) {
        e.codes[i] = static_cast<PairCode>(k);
        e.sum += delta;
        return true;
      }
    }
  }
  return false;
}

// A back-reference written as its literal pair: one character more, the history unchanged.
bool TryLiteralInstead(Encoding& e) {
  for (size_t i = e.pairs.size(); i-- > 0;) {
    if (e.codes[i] == 0) continue;
    const int delta = ValueOfCode(e.pairs[i], 0) - ValueOfCode(e.pairs[i], e.codes[i]);
    if (Carryable(e.sum + delta)) {
      e.codes[i] = 0;
      e.sum += delta;
      return true;
    }
  }
  return false;
}

// One run split into two pairs. The extra pair in the history moves the distances of the
// back-references that reach across it, so the 30 pairs after the split are encoded again;
// pairs further on see the same last 30 pairs as before and keep their codes.
bool TrySplit(Encoding& e) {
  const size_t total = e.pairs.size();
  for (size_t i = total; i-- > 0;) {
    const CodePair pair = e.pairs[i];
    if (pair.count == 0) continue;
    const size_t from = i >= kMaxBackReference ? i - kMaxBackReference : 0;
    const size_t to = std::min(total, i + kMaxBackReference + 1);
    const int before = ValueOfCodes(e.pairs, e.codes, i, to);
    const int last = pair.count - 1;
    for (int first : {0, last, last / 2}) {
      std::vector<CodePair> local(e.pairs.begin() + from, e.pairs.begin() + i);
      local.push_back({pair.depth, static_cast<uint8_t>(first)});
      local.push_back({pair.depth, static_cast<uint8_t>(last - first)});
      local.insert(local.end(), e.pairs.begin() + i + 1, e.pairs.begin() + to);
      const std::vector<PairCode> localCodes = ChooseCodes(local);
      const int after = ValueOfCodes(local, localCodes, i - from, local.size());
      if (Carryable(e.sum + after - before)) {
        e.pairs.erase(e.pairs.begin() + i);
        e.pairs.insert(e.pairs.begin() + i, local.begin() + (i - from),
                       local.begin() + (i - from) + 2);
        e.codes = ChooseCodes(e.pairs);
        e.sum += after - before;
        return true;
      }
    }
  }
  return false;
}

// The last resort, when no re-encoding changes the sum by other than a multiple of 64 (a stream
// without back-references whose runs are all single samples has none at all): one extra
// sample after the last row, written as a literal of value 1 (as a back-reference at distance
// 1 it would add 64). The decoder emits a row only when its 512th position is filled, so that
// sample is never shown.
void AddUnseenSample(Encoding& e) {
  e.pairs.push_back({1, 0});
  e.codes.push_back(0);
  e.sum += ValueOfCode(e.pairs.back(), 0);
}

std::string CharactersOf(const std::vector<CodePair>& pairs, const std::vector<PairCode>& codes) {
  std::string text;
  text.reserve(pairs.size() * 2);
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (codes[i] == 0) {
      text += static_cast<char>(kCodeBase + pairs[i].depth);
      text += static_cast<char>(kCodeBase + pairs[i].count);
    } else {
      text += static_cast<char>(kCodeBase + kBackReferenceBase + codes[i]);
    }
  }
  return text;
}

// Lines of at most 78 characters; the checksum character never stands alone on the last line,
// and the factor characters, at the start of the first line, are never parted.
void AppendLines(std::string& file, const std::string& body) {
  size_t at = 0;
  while (at < body.size()) {
    size_t length = std::min<size_t>(kMaxLineLength, body.size() - at);
    if (body.size() - at - length == 1) --length;
    if (at > 0) file += "\r\n";
    file.append(body, at, length);
    at += length;
  }
}

}  // namespace

void CheckTitle(const std::string& title) {
  if (title.empty()) throw std::invalid_argument("the title is empty");
  if (title.size() > kMaxTitleLength) {
    throw std::invalid_argument("the title is longer than 255 bytes");
  }
  for (char c : title) {
    if (static_cast<uint8_t>(c) < 32) {
      throw std::invalid_argument("the title holds a control character");
    }
  }
}

void CheckFactors(int horizontalFactor, int verticalFactor) {
  if (horizontalFactor < 1 || horizontalFactor > 64 || kRowPositions % horizontalFactor != 0) {
    throw std::invalid_argument("the horizontal factor " + std::to_string(horizontalFactor) +
                                " is not one of 1, 2, 4, 8, 16, 32, 64");
  }
  if (verticalFactor < 1 || verticalFactor > 93) {
    throw std::invalid_argument("the vertical factor " + std::to_string(verticalFactor) +
                                " is not within 1..93");
  }
}

void CheckDepthSource(const DepthSource& source) {
  CheckTitle(source.title);
  CheckFactors(source.horizontalFactor, source.verticalFactor);
  if (source.rows.empty()) throw std::invalid_argument("the picture has no rows");
  const size_t width = kRowPositions / source.horizontalFactor;
  for (size_t y = 0; y < source.rows.size(); ++y) {
    const std::vector<uint8_t>& row = source.rows[y];
    if (row.size() != width) {
      throw std::invalid_argument("row " + std::to_string(y) + " has " +
                                  std::to_string(row.size()) + " samples, not " +
                                  std::to_string(width));
    }
    for (uint8_t level : row) {
      if (level > kMaxLevel) {
        throw std::invalid_argument("row " + std::to_string(y) + " holds the level " +
                                    std::to_string(level) + ", above 63");
      }
    }
  }
}

std::vector<CodePair> PairsOfRows(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<CodePair> pairs;
  const auto flush = [&pairs](uint8_t depth, size_t length) {
    for (; length > kMaxPairCount + 1; length -= kMaxPairCount + 1) {
      pairs.push_back({depth, kMaxPairCount});
    }
    if (length > 0) pairs.push_back({depth, static_cast<uint8_t>(length - 1)});
  };
  uint8_t depth = 0;
  size_t length = 0;
  for (const std::vector<uint8_t>& row : rows) {
    for (uint8_t level : row) {
      if (length > 0 && level != depth) {
        flush(depth, length);
        length = 0;
      }
      depth = level;
      ++length;
    }
  }
  flush(depth, length);
  return pairs;
}

std::string CodesOfPairs(const std::vector<CodePair>& pairs) {
  return CharactersOf(pairs, ChooseCodes(pairs));
}

std::string WriteDepthPicture(const DepthSource& source) {
  CheckDepthSource(source);
  std::string factors;
  factors += static_cast<char>(kCodeBase + source.horizontalFactor);
  factors += static_cast<char>(kCodeBase + source.verticalFactor);

  Encoding e;
  e.pairs = PairsOfRows(source.rows);
  e.codes = ChooseCodes(e.pairs);
  e.sum = ValueOfText(source.title) + ValueOfText(factors) +
          ValueOfCodes(e.pairs, e.codes, 0, e.pairs.size());
  if (!Carryable(e.sum) && !TryOtherDistance(e) && !TryLiteralInstead(e) && !TrySplit(e)) {
    AddUnseenSample(e);
  }

  const std::string body = factors + CharactersOf(e.pairs, e.codes);
  const int sum = ValueOfText(source.title) + ValueOfText(body);
  if (sum != e.sum) throw std::logic_error("depth picture writer: checksum bookkeeping differs");
  std::string file = source.title + "\r\n";
  AppendLines(file, body + static_cast<char>(kCodeBase + sum % 64));
  return file;
}

}  // namespace dw
