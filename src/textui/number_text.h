// Numbers as texts without leading blanks: whole numbers, and reals rounded to a number of
// decimals (a half goes away from zero).
#pragma once

#include <cstdint>
#include <string>

namespace dw {

std::string NumberText(int32_t n);
std::string RealText(double x, uint8_t decimals);

}  // namespace dw
