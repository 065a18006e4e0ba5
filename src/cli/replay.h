// A replay session: the interactive program on a headless machine with a key script, its
// screens written as snapshots each time it blocks. The replay command runs one; tests build
// one themselves to set up the machine (a drive's faked free space, say) before it starts.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/snapshots.h"
#include "platform/machine.h"

namespace dw {

struct ReplaySession {
  HeadlessFrontEnd frontEnd;
  Machine machine;
  AppState app;
  SnapshotWriter snapshots;
};

// A session with the drives mapped as in the interactive program and snapshots going to
// folder (which must exist).
std::unique_ptr<ReplaySession> StartReplaySession(const std::string& folder);
// Runs the program until it exits or waits with the script used up; writes beeps.txt.
// Returns the program's exit code; a run-time error is reported on err and gives 1.
int RunReplaySession(ReplaySession& session, std::ostream& err);

}  // namespace dw
