// The application's state: the settings, the menu choice, the results of the user-facing
// steps, the shared message line, and the program-wide picture state. One instance a run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture/decoder.h"
#include "stereo/picture_types.h"
#include "textui/browser.h"
#include "textui/input.h"
#include "textui/popup_menu.h"
#include "textui/text_screen.h"

namespace dw {

struct AppState {
  AppSettings settings;
  ViewMode CurrentChoice = kViewTwoColour;
  int16_t MenuCancelled = 0;
  // Set only by a yes to the exit question: the one way out of the main loop. A menu left with
  // Escape while its highlight rests on "Exit to Dos" ends nothing.
  bool ExitConfirmed = false;
  bool DriveReady = false;
  bool FileSelected = false;
  bool ChecksumOk = false;
  std::string CurrentDir;   // ends in a backslash once a file has been chosen
  std::string FileMask;     // "*.RLE"
  std::string PictureFile;  // name only
  std::string MessageText;
  uint8_t LastKey = 0;
  MenuDefinition MainMenu;
  InputState input;
  TextScreenState screen;
  BrowserSettings browser;
  DecodeOutcome LastOutcome = DecodeOutcome::Complete;
  // Row buffers, history, read buffer and document writer: large, so kept off the stack.
  std::unique_ptr<PictureWork> picture = std::make_unique<PictureWork>();
};

}  // namespace dw
