// Depth pictures written straight in the file format, for tests that need whole pictures.
#pragma once

#include <string>

#include "support/test_files.h"

namespace dw::test {

// The smallest whole picture: "T", CR LF, factors 64 and 1, one pair (depth 10, count 7), and
// the checksum "&".
inline const std::string kWorkedExample = "T\r\na\"+(&";

// A picture of the given number of output rows with factor 1 across and down: each row holds
// eight runs of 64 samples whose levels change from row to row. A different first title
// character is taken when the checksum would need the "!" that carries no value.
inline std::string StripedPicture(int rowCount, const std::string& title = "Stripes") {
  std::string codes;
  for (int r = 0; r < rowCount; ++r) {
    for (int k = 0; k < 8; ++k) {
      codes += static_cast<char>(33 + (r / 8 + k * 7) % 64);
      codes += '`';  // count value 63: 64 samples
      if (codes.size() % 78 == 76) codes += "\r\n";
    }
  }
  std::string body = title + "\r\n\"\"" + codes;
  if (ValueSum(body) == 0) body = "_" + body.substr(1);
  return WithChecksum(body);
}

}  // namespace dw::test
