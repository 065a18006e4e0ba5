// Running the interactive program headless from a key script.
#include "cli/replay.h"

#include <cstdlib>
#include <fstream>
#include <ostream>

#include "app/shell.h"
#include "cli/drive_setup.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

void WriteTones(const std::string& folder, const std::vector<RecordedTone>& tones) {
  std::ofstream out(folder + "/beeps.txt");
  for (const RecordedTone& t : tones) {
    out << t.atMs << " ms: " << t.hertz << " Hz for " << t.milliseconds << " ms\n";
  }
}

}  // namespace

std::unique_ptr<ReplaySession> StartReplaySession(const std::string& folder) {
  auto session = std::make_unique<ReplaySession>();
  session->snapshots.folder = folder;
  SnapshotWriter& snapshots = session->snapshots;
  session->frontEnd.onBlocked = [&snapshots](const VideoMemory& video) {
    TakeSnapshot(snapshots, video);
  };
  AttachFrontEnd(session->machine, session->frontEnd);
  MapDrives(session->machine.dos, DefaultDrives(),
            [](const char* name) -> const char* { return std::getenv(name); });
  return session;
}

int RunReplaySession(ReplaySession& session, std::ostream& err) {
  int code = 0;
  try {
    code = RunProgram(session.machine, session.app);
  } catch (const InputExhausted&) {
    code = 0;
  } catch (const HostQuit& quit) {
    code = quit.exitCode;
  } catch (const RuntimeError& e) {
    err << "Runtime error " << e.code() << ": " << e.what() << "\n";
    code = 1;
  }
  WriteTones(session.snapshots.folder, session.frontEnd.tones);
  return code;
}

}  // namespace dw
