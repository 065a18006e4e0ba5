// depthweave encode: a depth picture from a grey depth map.
#include <ostream>

#include "cli/commands.h"

namespace dw {

int RunEncode(const Arguments&, std::ostream&, std::ostream& err) {
  err << "depthweave encode: not built yet\n";
  return 2;
}

}  // namespace dw
