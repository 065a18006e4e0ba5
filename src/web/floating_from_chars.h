// Included ahead of every source of the web build: the C++ library of emscripten 3.1.6 has
// std::from_chars for integers only, and the option and model readers read decimals with it.
// This gives the floating-point overloads with the standard's rules (no leading space or '+',
// no hexadecimal prefix in the general format, the exponent only where the format allows one),
// parsed by strtod, which rounds correctly and knows no locale but "C" here.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  string text(first, last);
  size_t digits = text.empty() || text[0] != '-' ? 0 : 1;
  if (digits == text.size() || text[digits] == '+' ||
      isspace(static_cast<unsigned char>(text[digits]))) {
    return {first, errc::invalid_argument};
  }
  if (format != chars_format::hex && text.compare(digits, 2, "0x") == 0) text.resize(digits + 1);
  if (format != chars_format::hex && text.compare(digits, 2, "0X") == 0) text.resize(digits + 1);
  if (format == chars_format::fixed) text = text.substr(0, text.find_first_of("eE"));
  errno = 0;
  char* end = nullptr;
  const double parsed = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
  double wide = 0;
  const from_chars_result result = from_chars(first, last, wide, format);
  if (result.ec == errc{}) value = static_cast<float>(wide);
  return result;
}

}  // namespace std
