// depthweave info.
#include <ostream>

#include "cli/commands.h"

namespace dw {

int RunInfo(const Arguments&, std::ostream&, std::ostream& err) {
  err << "depthweave info: not built yet\n";
  return 2;
}

}  // namespace dw
