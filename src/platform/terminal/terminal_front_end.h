// The front end for a text terminal: the 80 x 25 screen in the terminal's alternate screen,
// keys and mouse from the terminal, the bell for beeps.
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace dw {

// Takes over the terminal on standard input and output; nullptr with the reason in problem
// when it cannot. Destroying the front end gives the terminal back exactly as it was.
std::unique_ptr<FrontEnd> OpenTerminalFrontEnd(std::string& problem);

}  // namespace dw
