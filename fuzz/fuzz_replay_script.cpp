// Fuzzing the replay command's key-script parser: any bytes as a script.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "cli/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::deque<dw::ScriptEvent> events;
  dw::ParseReplayScript(std::string(reinterpret_cast<const char*>(data), size), events);
  return 0;
}
