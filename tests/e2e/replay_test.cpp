// The whole program driven by key scripts on the headless machine: every screen it waits on is
// compared with the expected screen kept as readable text in tests/e2e/screens (characters,
// and for some the attributes), and graphics screens with the batch renderer's images.
// DEPTHWEAVE_UPDATE_SCREENS=1 rewrites the expected screens from the program's output.
#include "cli/replay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>

#include "cli/commands.h"
#include "cli/replay_script.h"
#include "support/images.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<uint8_t> ImagePixels(const std::string& path) {
  return test::ReadImage(path, PNG_FORMAT_RGB).pixels;
}

// Every file of the picture folders gets the same local time stamp, so screens that show
// stamps do not depend on when the test runs.
void FixStamp(const std::string& path) {
  std::tm when{};
  when.tm_year = 96, when.tm_mon = 4, when.tm_mday = 4, when.tm_hour = 13, when.tm_min = 7;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DEPTHWEAVE_DRIVE_C", drive.path().c_str(), 1);
    setenv("DEPTHWEAVE_DRIVE_D", DEPTHWEAVE_SAMPLES, 1);
    setenv("DEPTHWEAVE_DRIVE_E", "", 1);
  }
  void TearDown() override {
    for (const char* name : {"DEPTHWEAVE_DRIVE_C", "DEPTHWEAVE_DRIVE_D", "DEPTHWEAVE_DRIVE_E"}) {
      unsetenv(name);
    }
  }

  // A sample picture copied onto drive C: under the given host name.
  std::string AddSample(const std::string& sample, const std::string& name) {
    const std::string path = drive / name;
    fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/" + sample, path);
    FixStamp(path);
    return path;
  }
  std::string AddFile(const std::string& name, const std::string& bytes) {
    const std::string path = drive / name;
    WriteFile(path, bytes);
    FixStamp(path);
    return path;
  }

  // Runs the program on the script; setup may change the machine before it starts.
  int Run(const std::string& script, const std::function<void(ReplaySession&)>& setup = nullptr) {
    fs::remove_all(shots.path());
    fs::create_directories(shots.path());
    session = StartReplaySession(shots.path().string());
    EXPECT_EQ(ParseReplayScript(script, session->frontEnd.script), "");
    if (setup) setup(*session);
    std::ostringstream err;
    const int code = RunReplaySession(*session, err);
    EXPECT_EQ(err.str(), "");
    return code;
  }
  std::string Shot(int n, const char* ext) const {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.%s", n, ext);
    return shots / name;
  }
  int Count() const { return session->snapshots.count; }

  // Snapshot n against the expected screen of that name (and its attributes when asked).
  void ExpectScreen(int n, const std::string& name, bool attributes = false) {
    SCOPED_TRACE("snapshot " + std::to_string(n) + " against " + name);
    std::vector<std::pair<std::string, std::string>> files = {{"txt", ".txt"}};
    if (attributes) files.push_back({"attr", ".attr"});
    for (const auto& [ext, suffix] : files) {
      const std::string expected = std::string(DEPTHWEAVE_SCREENS) + "/" + name + suffix;
      const std::string actual = ReadFile(Shot(n, ext.c_str()));
      ASSERT_FALSE(actual.empty()) << "no snapshot " << Shot(n, ext.c_str());
      if (std::getenv("DEPTHWEAVE_UPDATE_SCREENS")) WriteFile(expected, actual);
      EXPECT_EQ(actual, ReadFile(expected));
    }
  }

  // The text of snapshot n, for checks of single lines.
  std::string Line(int n, int row) const {
    std::istringstream text(ReadFile(Shot(n, "txt")));
    std::string line;
    for (int i = 0; i < row; ++i) std::getline(text, line);
    return line;
  }

  TempDir drive, shots, work;
  std::unique_ptr<ReplaySession> session;
};

TEST_F(Replay, TitleScreenAndDrivePrompt) {
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(Count(), 1);
  ExpectScreen(1, "drive_prompt", true);
}

TEST_F(Replay, DriveThatDoesNotAnswer) {
  // "h" and "1" are no drive letters and are passed over; A: is not mapped.
  EXPECT_EQ(Run("h1a"), 0);
  ASSERT_EQ(Count(), 3);
  ExpectScreen(2, "no_response_from_drive_a", true);
  ExpectScreen(3, "drive_prompt");
  EXPECT_EQ(session->frontEnd.clockMs >= 1500, true);
  EXPECT_EQ(session->frontEnd.tones.size(), 2u);  // one beep: two tones
}

TEST_F(Replay, MainMenuAtStart) {
  AddSample("sphere.rle", "SPHERE.RLE");
  EXPECT_EQ(Run("c"), 0);
  ASSERT_EQ(Count(), 2);
  ExpectScreen(2, "main_menu", true);
}

TEST_F(Replay, SettingsItemsRedrawTheMenu) {
  EXPECT_EQ(Run("c <F5> <F6> <F7> <Enter>"), 0);
  ASSERT_EQ(Count(), 6);
  ExpectScreen(3, "menu_after_inverting");
  ExpectScreen(4, "menu_after_toggling_colours");
  ExpectScreen(5, "menu_density_130");
  EXPECT_NE(Line(6, 15).find("F7   Adjust Density 135"), std::string::npos);
}

TEST_F(Replay, DensityWrapsFrom255To5) {
  std::string script = "c";
  for (int i = 0; i < 27; ++i) script += " <F7>";  // 125 + 26 x 5 = 255, then 5
  EXPECT_EQ(Run(script), 0);
  EXPECT_NE(Line(Count() - 1, 15).find("Adjust Density 255 "), std::string::npos);
  EXPECT_NE(Line(Count(), 15).find("Adjust Density 5 "), std::string::npos);
}

TEST_F(Replay, NoPictureFileInTheFolder) {
  EXPECT_EQ(Run("c <F2>"), 0);
  ExpectScreen(3, "no_files_available");
}

TEST_F(Replay, BrowserPagesThroughFortyOneEntries) {
  for (int i = 1; i <= 41; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.RLE", i);
    AddFile(name, test::StripedPicture(16));
  }
  EXPECT_EQ(Run("c <F2> <PgDn> <PgUp>"), 0);
  ASSERT_EQ(Count(), 5);
  ExpectScreen(3, "browser_41_page_1", true);
  ExpectScreen(4, "browser_41_page_2");
  ExpectScreen(5, "browser_41_page_1");
}

TEST_F(Replay, BrowserIntoASubfolderAndBack) {
  AddSample("sphere.rle", "SPHERE.RLE");
  fs::create_directory(drive / "SUB.RLE");
  AddSample("torus.rle", "SUB.RLE/INNER.RLE");
  FixStamp(drive / "SUB.RLE");
  EXPECT_EQ(Run("c <F2> <Right> <Enter> <Left> <Enter>"), 0);
  ASSERT_EQ(Count(), 7);
  ExpectScreen(4, "browser_sub_folder_selected");
  ExpectScreen(5, "browser_in_sub_folder");
  ExpectScreen(6, "browser_parent_selected");
  ExpectScreen(7, "browser_back_in_root");
}

TEST_F(Replay, ScreenViewsShowWhatTheRendererDraws) {
  const std::string picture = AddSample("sphere.rle", "SPHERE.RLE");
  struct Case {
    const char* keys;
    const char* view;
  };
  for (Case c : {Case{"<F1>", "two-colour"}, Case{"<F2>", "white-black"}, Case{"<F8>", "shape"}}) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(Run(std::string("c ") + c.keys + " <Enter>"), 0);
    ASSERT_EQ(Count(), 4);
    const std::string rendered = work / (std::string(c.view) + ".png");
    std::ostringstream out, err;
    ASSERT_EQ(RunCommandLine({"render", picture, "-o", rendered, "--view", c.view}, out, err), 0)
        << err.str();
    const std::vector<uint8_t> shown = ImagePixels(Shot(4, "png"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown == ImagePixels(rendered));
  }
}

TEST_F(Replay, MouseChoosesAndPicks) {
  AddSample("sphere.rle", "SPHERE.RLE");
  // Down to item 2, click it, click the first file: the white/black view.
  EXPECT_EQ(Run("c <MouseDown> <LeftClick> <LeftClick>"), 0);
  ASSERT_GE(Count(), 5);
  EXPECT_TRUE(fs::exists(Shot(5, "png")));
}

TEST_F(Replay, EscapeStopsAPictureHalfWay) {
  AddSample("sphere.rle", "SPHERE.RLE");
  EXPECT_EQ(Run("c <F2> <Enter> {3000}<Esc>"), 0);
  const std::vector<uint8_t> shown = ImagePixels(Shot(4, "png"));
  ASSERT_EQ(shown.size(), 640u * 480 * 3);
  auto whiteInRow = [&](int y) {
    int n = 0;
    for (int x = 1; x < 638; ++x) n += shown[(y * 640 + x) * 3] == 0xFF;
    return n;
  };
  EXPECT_GT(whiteInRow(20), 100);  // drawn before the key
  EXPECT_EQ(whiteInRow(400), 0);   // never drawn
  EXPECT_GT(std::count(shown.begin(), shown.begin() + 640 * 12 * 3, 0xFF), 0);  // marks
}

TEST_F(Replay, PostScriptExportMatchesTheBatchCommand) {
  const std::string picture = AddSample("sphere.rle", "SPHERE.RLE");
  EXPECT_EQ(Run("c <F3> <Enter>"), 0);
  ExpectScreen(4, "postscript_done");
  const std::string written = ReadFile(drive / "SPHERE.ps");
  ASSERT_FALSE(written.empty());
  std::ostringstream out, err;
  ASSERT_EQ(RunCommandLine({"ps", picture, "-o", work / "batch.ps"}, out, err), 0);
  EXPECT_TRUE(written == ReadFile(work / "batch.ps"));
}

// A picture deep in its drive: the document's DOS name runs past 255 characters and is used
// whole; cut there, it would name some other file ("SPHE" beside it), which must stay as it is.
TEST_F(Replay, ExportDeepInADriveUsesTheWholeName) {
  fs::path deep = drive.path();
  std::string dosFolder;
  for (int level = 0; level < 27; ++level) {
    const std::string name = "LEVEL" + std::to_string(100 + level);
    deep /= name;
    dosFolder += (level == 0 ? "" : "\\") + name;
  }
  deep /= "DEEP";
  dosFolder += "\\DEEP";
  ASSERT_EQ(std::string("C:\\").size() + dosFolder.size() + 1 + std::string("SPHERE.ps").size(),
            260u);
  fs::create_directories(deep);
  fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", deep / "SPHERE.RLE");
  WriteFile((deep / "SPHE").string(), "unrelated\n");
  EXPECT_EQ(Run("c <F3> <Enter>",
                [&](ReplaySession& s) { s.machine.dos.drives[2].currentDir = dosFolder; }),
            0);
  ExpectScreen(Count(), "postscript_done");
  EXPECT_EQ(ReadFile((deep / "SPHE").string()), "unrelated\n");
  const std::string written = ReadFile((deep / "SPHERE.ps").string());
  EXPECT_EQ(written.rfind("%!PS-Adobe-1.0\r\n", 0), 0u);
  EXPECT_NE(written.find("showpage"), std::string::npos);
}

TEST_F(Replay, ExportRefusedOnANearlyFullDrive) {
  AddSample("sphere.rle", "SPHERE.RLE");
  EXPECT_EQ(Run("c <F3> <Enter>",
                [](ReplaySession& s) { s.machine.dos.drives[2].freeSpaceOverride = 333999; }),
            0);
  ExpectScreen(4, "not_enough_space");
  EXPECT_FALSE(fs::exists(drive / "SPHERE.ps"));
}

// The sample pictures' drive takes no document: the reason is shown and the program goes on.
// Yes writes the document on C: (as the batch command writes it); every other answer writes
// nothing; with C: read-only too there is only the reason. Nothing lands on D: either way.
TEST_F(Replay, ExportFromAReadOnlyDrive) {
  TempDir samples;
  fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/pyramid.rle", samples / "PYRAMID.RLE");
  FixStamp(samples / "PYRAMID.RLE");
  setenv("DEPTHWEAVE_DRIVE_D", samples.path().c_str(), 1);
  std::ostringstream out, err;
  ASSERT_EQ(RunCommandLine({"ps", samples / "PYRAMID.RLE", "-o", work / "batch.ps"}, out, err), 0);
  struct Case {
    const char* answer;
    bool cReadOnly;
    bool written;
  } cases[] = {{"n", false, false},     {"<Esc>", false, false},  {"<RightClick>", false, false},
               {"y", false, true},      {"<Enter>", false, true}, {"<LeftClick>", false, true},
               {"<Enter>", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.cReadOnly ? " with C: read-only" : ""));
    fs::remove(drive / "PYRAMID.ps");
    // A written document ends with " PostScipt Done ", which waits for a key of its own.
    const std::string done = c.written ? " <Space>" : "";
    EXPECT_EQ(Run(std::string("d <F3> <Enter> ") + c.answer + done + " <F9> y",
                  [&](ReplaySession& s) {
                    s.machine.dos.drives[3].readOnly = true;
                    s.machine.dos.drives[2].readOnly = c.cReadOnly;
                  }),
              0);
    EXPECT_TRUE(session->app.ExitConfirmed);
    ExpectScreen(4, c.cReadOnly ? "export_read_only_drive" : "export_read_only_drive_offer");
    EXPECT_EQ(fs::exists(drive / "PYRAMID.ps"), c.written);
    if (c.written) {
      EXPECT_TRUE(ReadFile(drive / "PYRAMID.ps") == ReadFile(work / "batch.ps"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(samples.path()), fs::directory_iterator()), 1);
  }
}

TEST_F(Replay, ChecksumErrorBeforeAnExport) {
  std::string bad = test::StripedPicture(16);
  bad.back() = bad.back() == '"' ? '#' : '"';
  AddFile("BAD.RLE", bad);
  EXPECT_EQ(Run("c <F3> <Enter>"), 0);
  ExpectScreen(4, "checksum_error_export");
  EXPECT_FALSE(fs::exists(drive / "BAD.ps"));
}

TEST_F(Replay, ChecksumErrorOnTheGraphicsScreen) {
  std::string bad = test::StripedPicture(16);
  bad.back() = bad.back() == '"' ? '#' : '"';
  AddFile("BAD.RLE", bad);
  EXPECT_EQ(Run("c <F2> <Enter>"), 0);
  const std::vector<uint8_t> shown = ImagePixels(Shot(4, "png"));
  ASSERT_EQ(shown.size(), 640u * 480 * 3);
  // Nothing drawn between the bars; the status bar holds the message.
  for (int y = 14; y <= 465; y += 50) {
    for (int x = 1; x < 639; ++x) ASSERT_EQ(shown[(y * 640 + x) * 3], 0) << x << "," << y;
  }
}

TEST_F(Replay, ExitQuestionBothAnswers) {
  EXPECT_EQ(Run("c <F9> n <F9> y"), 0);
  ASSERT_EQ(Count(), 5);
  ExpectScreen(3, "exit_question", true);
  ExpectScreen(4, "main_menu");  // "n": the program goes on, the menu on item 1
  ExpectScreen(5, "exit_question");
  // After the yes, the screen is left cleared in 80 x 25 colour text mode.
  EXPECT_EQ(session->machine.video.mode, VideoMode::Text);
  for (size_t i = 0; i < session->machine.video.cells.size(); i += 2) {
    ASSERT_EQ(session->machine.video.cells[i], ' ');
    ASSERT_EQ(session->machine.video.cells[i + 1], 0x07);
  }
}

// Leaving the menu with Escape or the right button carries out nothing, even with the
// highlight on "Exit to Dos": the menu comes back there, and only the exit question's yes ends
// the program.
TEST_F(Replay, ACancelledMenuOnExitEndsNothing) {
  const std::string toExit = "c <Down><Down><Down><Down><Down><Down><Down><Down> ";
  for (const char* cancel : {"<Esc>", "<RightClick>", "<Esc> <RightClick> <Esc>"}) {
    SCOPED_TRACE(cancel);
    EXPECT_EQ(Run(toExit + cancel), 0);
    EXPECT_FALSE(session->app.ExitConfirmed);
    EXPECT_EQ(session->app.CurrentChoice, kViewExit);
    EXPECT_NE(Line(Count(), 17).find("Exit to Dos"), std::string::npos) << "the menu is shown";
    EXPECT_EQ(session->frontEnd.script.size(), 0u);
    EXPECT_NE(session->machine.video.cells[0], ' ') << "the screen was not cleared for the end";
  }
  EXPECT_EQ(Run(toExit + "<Esc> <Enter> y"), 0);
  EXPECT_TRUE(session->app.ExitConfirmed);
  EXPECT_EQ(session->machine.video.cells[0], ' ');
}

TEST_F(Replay, TextScreensAsPicturesOnlyWhenAsked) {
  WriteFile(work / "keys.txt", "c");
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "--png-text" : "text only");
    fs::remove_all(shots.path());
    Arguments args = {work / "keys.txt", "--snapshots", shots.path().string()};
    if (asked) args.push_back("--png-text");
    std::ostringstream out, err;
    ASSERT_EQ(RunReplay(args, out, err), 0) << err.str();
    ASSERT_TRUE(fs::exists(shots / "0001.txt"));
    ASSERT_EQ(fs::exists(shots / "0001.png"), asked);
    if (!asked) continue;
    // The screen as it looks: 640 x 400, the title row in its colours, not all one colour.
    const test::Image image = test::ReadImage(shots / "0001.png", PNG_FORMAT_RGB);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 400u);
    EXPECT_NE(std::count(image.pixels.begin(), image.pixels.end(), image.pixels[0]),
              static_cast<std::ptrdiff_t>(image.pixels.size()));
  }
}

}  // namespace
}  // namespace dw
