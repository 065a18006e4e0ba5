// Whether two names lead to one file, so that a command never writes its output over its own
// input.
#pragma once

#include <string>

namespace dw {

// Whether two host paths (kStandardOutputName for standard output) name the same existing file.
bool SameHostFile(const std::string& first, const std::string& second);

}  // namespace dw
