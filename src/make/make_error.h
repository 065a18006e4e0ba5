// A stereogram that cannot be made from what it was given; what() names the file or option and
// the problem in one line.
#pragma once

#include <stdexcept>

namespace dw {

class MakeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dw
