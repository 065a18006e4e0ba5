// depthweave ps.
#include <ostream>

#include "cli/commands.h"

namespace dw {

int RunPs(const Arguments&, std::ostream&, std::ostream& err) {
  err << "depthweave ps: not built yet\n";
  return 2;
}

}  // namespace dw
