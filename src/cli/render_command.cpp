// depthweave render.
#include <ostream>

#include "cli/commands.h"

namespace dw {

int RunRender(const Arguments&, std::ostream&, std::ostream& err) {
  err << "depthweave render: not built yet\n";
  return 2;
}

}  // namespace dw
