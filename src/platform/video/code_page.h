// Code page 437, the character set of the text screen and of the program's texts, and its
// conversion to UTF-8 where a host needs Unicode (a terminal, a snapshot file).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dw {

extern const std::array<char32_t, 256> kCodePage437;

void AppendUtf8(std::string& out, char32_t c);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace dw
