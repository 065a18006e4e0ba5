// The check the program makes before any picture action, with what the user sees meanwhile: the
// notice while the file is read, and a beep and the refusal's message when it is refused.
#pragma once

#include <string>

#include "platform/machine.h"
#include "rle/picture_file.h"
#include "stereo/graphics_screen.h"

namespace dw {

// Checks the picture (see CheckPicture). Shows " File Validation please wait... " in the status
// bar while graphics is shown, otherwise on text row 12; on refusal sets messageText to the
// refusal's message and beeps. Input/output errors throw RuntimeError.
PictureVerdict ValidatePictureFile(Machine& machine, const std::string& path,
                                   const GraphicsState& graphics, std::string& messageText,
                                   FileBuffer& buffer);

}  // namespace dw
