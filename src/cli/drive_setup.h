// Where the interactive program's default drives point: C: the folder it was started in,
// D: the sample pictures (the installed copy, or the source tree's when run from a build),
// E: the home folder.
#pragma once

#include "platform/dos/dos.h"

namespace dw {

DriveDefaults DefaultDrives();

}  // namespace dw
