// Quitting from the host: a closed window or a signal ends the program at whatever it is doing,
// a wait for a key, a key poll during a picture, a pause, or the middle of an export, with the
// same clean-up as the menu's exit and no unfinished document left behind.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "app/shell.h"
#include "cli/drive_setup.h"
#include "cli/replay_script.h"
#include "platform/host_signals.h"
#include "support/ordinary_user.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// A headless front end that asks to quit at a chosen point the script cannot reach: the first
// pause, or the n-th time the machine lets it keep the screen going during work.
struct QuittingFrontEnd : HeadlessFrontEnd {
  enum class At { Never, Pause, Working, WorkingBySignal } at = At::Never;
  int workingCalls = 0;
  void Pause(Machine& machine, int milliseconds) override {
    if (at == At::Pause) HostQuitRequested(machine, 0);
    HeadlessFrontEnd::Pause(machine, milliseconds);
  }
  void KeepResponsive(Machine& machine) override {
    if (++workingCalls != 3) return;
    if (at == At::Working) HostQuitRequested(machine, 0);
    if (at == At::WorkingBySignal) std::raise(SIGTERM);
  }
};

std::set<std::string> FolderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(HostQuit, EndsTheProgramWhereverItIsAndCleansUp) {
  struct Case {
    const char* what;
    const char* script;
    QuittingFrontEnd::At at;
    int exitCode;
  };
  const Case cases[] = {
      {"at the menu's wait for a key", "c <Quit>", QuittingFrontEnd::At::Never, 0},
      {"at a key poll while a picture is drawn", "c <F2> <Enter> {40}<Quit>",
       QuittingFrontEnd::At::Never, 0},
      {"in the pause after a mouse click", "c <LeftClick>", QuittingFrontEnd::At::Pause, 0},
      {"in the middle of an export", "c <F3> <Enter>", QuittingFrontEnd::At::Working, 0},
      {"from SIGTERM in the middle of an export", "c <F3> <Enter>",
       QuittingFrontEnd::At::WorkingBySignal, 128 + SIGTERM},
  };
  CatchQuitSignals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir drive;
    fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", drive.path() / "sphere.rle");
    // An earlier document must survive an export that is cut short.
    test::WriteFile(drive.path() / "sphere.ps", "earlier document");
    setenv("DEPTHWEAVE_DRIVE_C", drive.path().c_str(), 1);

    QuittingFrontEnd frontEnd;
    frontEnd.at = c.at;
    Machine machine;
    AppState app;
    AttachFrontEnd(machine, frontEnd);
    machine.yieldInterval = std::chrono::milliseconds(0);
    MapDrives(machine.dos, DriveDefaults{drive.path().string(), DEPTHWEAVE_SAMPLES, ""},
              [](const char* name) -> const char* { return std::getenv(name); });
    ASSERT_EQ(ParseReplayScript(c.script, frontEnd.script), "");
    int code = -1;
    try {
      RunProgram(machine, app);
    } catch (const HostQuit& quit) {
      code = quit.exitCode;
    }
    ForgetQuitSignal();
    unsetenv("DEPTHWEAVE_DRIVE_C");

    EXPECT_EQ(code, c.exitCode);
    // The menu's exit leaves an empty text screen; so does a quit.
    EXPECT_EQ(machine.video.mode, VideoMode::Text);
    EXPECT_EQ(machine.video.cells[0], ' ');
    EXPECT_EQ((std::set<std::string>{"sphere.ps", "sphere.rle"}), FolderNames(drive.path()));
    EXPECT_EQ(test::ReadFile(drive.path() / "sphere.ps"), "earlier document");
    if (c.at == QuittingFrontEnd::At::Working || c.at == QuittingFrontEnd::At::WorkingBySignal) {
      EXPECT_EQ(frontEnd.workingCalls, 3) << "quit did not stop the export at once";
    }
  }
}

// Runs the program on drive C: in a child process, as the ordinary user where the test runs as
// the superuser, with the front end quitting where `at` says; the exit code it quit with, or 95
// when a quit in the middle of the export did not stop it at once.
int ExportAsOrdinaryUser(const fs::path& drive, QuittingFrontEnd::At at, const char* script) {
  const pid_t child = fork();
  if (child != 0) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setresgid(test::kNobody, test::kNobody, test::kNobody) != 0 ||
       setresuid(test::kNobody, test::kNobody, test::kNobody) != 0)) {
    _exit(99);
  }
  CatchQuitSignals();
  QuittingFrontEnd frontEnd;
  frontEnd.at = at;
  Machine machine;
  AppState app;
  AttachFrontEnd(machine, frontEnd);
  machine.yieldInterval = std::chrono::milliseconds(0);
  MapDrives(machine.dos, DriveDefaults{drive.string(), drive.string(), ""},
            [](const char*) -> const char* { return nullptr; });
  if (!ParseReplayScript(script, frontEnd.script).empty()) _exit(98);
  try {
    RunProgram(machine, app);
  } catch (const HostQuit& quit) {
    if (at != QuittingFrontEnd::At::Never && frontEnd.workingCalls != 3) _exit(95);
    _exit(quit.exitCode & 0xFF);
  }
  _exit(96);
}

// A document the user may write in a folder the user may not is written in place, at the very
// end; a window closed or a signal in the middle of the export leaves its earlier bytes, and a
// finished export replaces them.
TEST(HostQuit, AnExportCutShortLeavesADocumentWrittenInPlaceAsItWas) {
  struct Case {
    const char* what;
    QuittingFrontEnd::At at;
    const char* script;
    int exitCode;
    bool replaced;
  };
  const Case cases[] = {
      {"window closed", QuittingFrontEnd::At::Working, "c <F3> <Enter>", 0, false},
      {"SIGTERM", QuittingFrontEnd::At::WorkingBySignal, "c <F3> <Enter>", 128 + SIGTERM, false},
      {"finished, then closed", QuittingFrontEnd::At::Never, "c <F3> <Enter> <Quit>", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir base;
    const fs::path drive = base.path() / "drive";
    fs::create_directory(drive);
    fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", drive / "sphere.rle");
    test::WriteFile(drive / "sphere.ps", "earlier document");
    test::GiveToOrdinaryUser(base.path());
    ASSERT_EQ(chmod(drive.c_str(), 0555), 0);
    const int code = ExportAsOrdinaryUser(drive, c.at, c.script);
    chmod(drive.c_str(), 0755);
    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ((std::set<std::string>{"sphere.ps", "sphere.rle"}), FolderNames(drive));
    const std::string document = test::ReadFile(drive / "sphere.ps");
    if (c.replaced) {
      EXPECT_EQ(document.rfind("%!PS-Adobe", 0), 0u);
    } else {
      EXPECT_EQ(document, "earlier document");
    }
  }
}

}  // namespace
}  // namespace dw
