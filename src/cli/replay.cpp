// Running the interactive program headless from a key script.
#include "cli/replay.h"

#include <cstdlib>
#include <ostream>

#include "app/shell.h"
#include "cli/drive_setup.h"
#include "cli/printable_stream.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

// Written through the machine's file writer, so a failure is reported like any other.
void WriteTones(const std::string& folder, const std::vector<RecordedTone>& tones) {
  // Each tone becomes one line, e.g. atMs 1500, hertz 440, milliseconds 200 gives "1500 ms: 440 Hz
  // for 200 ms"; with no tones the text is empty and beeps.txt is still created, but empty.
  std::string text;
  for (const RecordedTone& t : tones) {
    text += std::to_string(t.atMs) + " ms: " + std::to_string(t.hertz) + " Hz for " +
            std::to_string(t.milliseconds) + " ms\n";
  }
  // The host's file access is used rather than the program's mapped drives, so folder is a plain
  // host path.
  const DosState host = HostFileAccess();
  TextFileWriter writer;
  CreateTextFile(writer, host, folder + "/beeps.txt");
  WriteText(writer, text);
  CloseTextFile(writer);
}

}  // namespace

// The session lives on the heap so its members keep their addresses while the unique_ptr is passed
// around; the snapshot callback below holds a reference to one of them.
std::unique_ptr<ReplaySession> StartReplaySession(const std::string& folder) {
  auto session = std::make_unique<ReplaySession>();
  session->snapshots.folder = folder;
  SnapshotWriter& snapshots = session->snapshots;
  // Each time the program blocks waiting for input, the current video memory is saved as the next
  // snapshot.
  session->frontEnd.onBlocked = [&snapshots](const VideoMemory& video) {
    TakeSnapshot(snapshots, video);
  };
  AttachFrontEnd(session->machine, session->frontEnd);
  // Drive letters may be remapped by environment variables looked up through getenv.
  MapDrives(session->machine.dos, DefaultDrives(),
            [](const char* name) -> const char* { return std::getenv(name); });
  return session;
}

// The tones are written however the run ended, even after an error, and a failure to write them
// makes the result 1 whatever code the program gave.
int RunReplaySession(ReplaySession& session, std::ostream& err) {
  int code = 0;
  try {
    code = RunProgram(session.machine, session.app);
  } catch (const InputExhausted&) {
    code = 0;
  } catch (const HostQuit& quit) {
    // A quit request carries the exit code the program asked for.
    code = quit.exitCode;
  } catch (const RuntimeError& e) {
    err << "depthweave replay: " << OneLine(e.what()) << " (run-time error " << e.code() << ")\n";
    code = 1;
  }
  try {
    WriteTones(session.snapshots.folder, session.frontEnd.tones);
  } catch (const RuntimeError& e) {
    err << "depthweave replay: " << OneLine(e.what()) << " (run-time error " << e.code() << ")\n";
    code = 1;
  }
  return code;
}

}  // namespace dw
