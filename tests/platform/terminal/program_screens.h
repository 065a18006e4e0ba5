// The text screens the interactive program waits on for a key script, run on the headless
// machine without pixels (as in a terminal): what a terminal must show, cell for cell.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/replay.h"
#include "cli/replay_script.h"
#include "platform/video/screen_geometry.h"
#include "support/test_files.h"

namespace dw::test {

using TextCells = std::array<uint8_t, kTextCellCount * kCellBytes>;

// Every screen the program blocked on that differs from the one before, in order. Drive C: is
// the given folder, D: the samples, E: unmapped. tones, if given, gets how many were sounded.
inline std::vector<TextCells> HeadlessScreens(const std::string& script, const std::string& driveC,
                                              size_t* tones = nullptr) {
  setenv("DEPTHWEAVE_DRIVE_C", driveC.c_str(), 1);
  setenv("DEPTHWEAVE_DRIVE_D", DEPTHWEAVE_SAMPLES, 1);
  setenv("DEPTHWEAVE_DRIVE_E", "", 1);
  TempDir records;  // where the session notes its beeps
  auto session = StartReplaySession(records.path().string());
  session->frontEnd.showsPixels = false;
  AttachFrontEnd(session->machine, session->frontEnd);
  std::vector<TextCells> screens;
  session->frontEnd.onBlocked = [&screens](const VideoMemory& video) {
    if (screens.empty() || screens.back() != video.cells) screens.push_back(video.cells);
  };
  std::string problem = ParseReplayScript(script, session->frontEnd.script);
  if (!problem.empty()) std::abort();
  std::ostringstream err;
  RunReplaySession(*session, err);
  if (tones != nullptr) *tones = session->frontEnd.tones.size();
  for (const char* name : {"DEPTHWEAVE_DRIVE_C", "DEPTHWEAVE_DRIVE_D", "DEPTHWEAVE_DRIVE_E"}) {
    unsetenv(name);
  }
  return screens;
}

}  // namespace dw::test
