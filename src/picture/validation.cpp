// Validation of a picture file on the machine: the format's check with the program's notice.
#include "picture/validation.h"

#include "textui/input.h"
#include "textui/text_screen.h"

namespace dw {

PictureVerdict ValidatePictureFile(Machine& machine, const std::string& path,
                                   const GraphicsState& graphics, std::string& messageText,
                                   FileBuffer& buffer) {
  messageText = " File Validation please wait... ";
  if (graphics.GraphicsShown) {
    DrawStatusBar(machine, graphics, messageText);
  } else {
    WriteCentred(machine.video, 12, 4, 0, messageText);
  }
  const PictureVerdict verdict =
      CheckPicture(machine.dos, path, buffer, [&machine] { YieldToHost(machine); });
  if (verdict != PictureVerdict::Valid) {
    AlertBeep(machine);
    messageText = VerdictMessage(verdict);
  }
  return verdict;
}

}  // namespace dw
