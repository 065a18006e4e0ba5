// The program's strings hold at most 255 characters, as a length byte and its characters did:
// text built longer (a title with a file name, a label with its item) is cut to that.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dw {

inline constexpr size_t kMaxStringLength = 255;

inline void CutToStringLength(std::string& text) {
  if (text.size() > kMaxStringLength) text.resize(kMaxStringLength);
}
inline void CutToStringLength(std::string_view& text) {
  if (text.size() > kMaxStringLength) text = text.substr(0, kMaxStringLength);
}

}  // namespace dw
