// The program in a real terminal: tmux runs it, keys go in with send-keys, the screen comes out
// with capture-pane, and every screen it waits on must equal the headless program's screen for
// the same keys, cell for cell, colours included. Every way out must leave the terminal's modes
// as they were. Each session has a tmux server of its own, on a socket in its own temporary
// folder, so that tests run side by side; the server and the program go when the test ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/glyphs.h"
#include "platform/video/video_memory.h"
#include "program_screens.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
// How long a screen may take to appear: far more than it needs, for a busy machine and a
// sanitizer build.
constexpr std::chrono::seconds kPatience{30};
using test::ReadFile;
using test::TextCells;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command; returns what it printed.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int result = ::pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return out;
}

bool TmuxInstalled() {
  int status = 0;
  Shell("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

constexpr int kRgb = 1 << 24;

// One cell of tmux's capture: the glyph and its SGR colour numbers, or kRgb | 0xRRGGBB for a
// 24-bit colour (-1 the default).
struct CapturedCell {
  std::string glyph;
  int fg = -1, bg = -1;
};

// Reads "capture-pane -p -e -N": lines of glyphs with SGR sequences whose colours carry on from
// line to line. Missing cells stay empty.
std::vector<CapturedCell> ParseCapture(const std::string& text, int cols, int rows) {
  std::vector<CapturedCell> cells(static_cast<size_t>(cols * rows));
  int fg = -1, bg = -1, row = 0, col = 0;
  for (size_t i = 0; i < text.size() && row < rows;) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      ++row, col = 0, ++i;
    } else if (b == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params{0};
      for (; j < text.size() && (isdigit(static_cast<unsigned char>(text[j])) || text[j] == ';');
           ++j) {
        if (text[j] == ';') {
          params.push_back(0);
        } else {
          params.back() = params.back() * 10 + (text[j] - '0');
        }
      }
      if (j < text.size() && text[j] == 'm') {
        for (size_t k = 0; k < params.size(); ++k) {
          const int p = params[k];
          if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
            (p == 38 ? fg : bg) = kRgb | params[k + 2] << 16 | params[k + 3] << 8 | params[k + 4];
            k += 4;
            continue;
          }
          if (p == 0) fg = bg = -1;
          if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p;
          if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) bg = p;
          if (p == 39) fg = -1;
          if (p == 49) bg = -1;
        }
      }
      i = j + 1;
    } else {
      const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (col < cols) {
        cells[static_cast<size_t>(row * cols + col)] = {text.substr(i, length), fg, bg};
      }
      ++col, i += length;
    }
  }
  return cells;
}

int AnsiOf(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc >> 2) & 1);
}

// The first cell where the capture differs from the expected screen, or "" when none does. The
// colours are named ones, or the palette's own in 24-bit colour.
std::string Difference(const std::vector<CapturedCell>& got, const TextCells& expected,
                       bool trueColour) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      const size_t at = CellOffset(col + 1, row + 1);
      const int fg = expected[at + 1] & 15, bg = expected[at + 1] >> 4;
      std::string glyph;
      AppendGlyph(glyph, expected[at], true);
      const CapturedCell& cell = got[static_cast<size_t>(row * kTextColumns + col)];
      const int wantFg = trueColour ? kRgb | static_cast<int>(kPaletteRgb[fg])
                                    : (fg < 8 ? 30 : 90) + AnsiOf(fg & 7);
      const int wantBg = trueColour ? kRgb | static_cast<int>(kPaletteRgb[bg])
                                    : (bg < 8 ? 40 : 100) + AnsiOf(bg & 7);
      if (cell.glyph != glyph || cell.fg != wantFg || cell.bg != wantBg) {
        return "cell " + std::to_string(col + 1) + "," + std::to_string(row + 1) + ": shows '" +
               cell.glyph + "' " + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) +
               ", expected '" + glyph + "' " + std::to_string(wantFg) + "/" +
               std::to_string(wantBg);
      }
    }
  }
  return "";
}

std::string PlainText(const std::vector<CapturedCell>& cells, int cols) {
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i) {
    text += cells[i].glyph.empty() ? " " : cells[i].glyph;
    if ((i + 1) % static_cast<size_t>(cols) == 0) text += '\n';
  }
  return text;
}

// The program running in a tmux pane of 80 x 25 without a display, started from an interactive
// shell with job control (as a person starts it), by a small script that notes the terminal's
// modes before and after it, its process id and its exit code. What the pane is sent is
// recorded.
class TmuxSession {
  using Clock = std::chrono::steady_clock;

 public:
  // environment: assignments put before the program's command.
  explicit TmuxSession(const std::string& arguments = "--terminal",
                       const std::string& environment = "") {
    fs::create_directories(drive_);
    fs::copy_file(std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", drive_ + "/SPHERE.RLE");
    test::WriteFile(folder_ / "tmux.conf", "set -g status off\n");
    const std::string rec = folder_.path().string();
    test::WriteFile(folder_ / "run.sh",
                    "cd " + Quote(drive_) + " || return\n" +
                        "ulimit -c 0\n"
                        "unset DEPTHWEAVE_MOUSE DEPTHWEAVE_FRONTEND LC_CTYPE DISPLAY "
                        "WAYLAND_DISPLAY COLORTERM\n"
                        "export LANG=C.UTF-8 LC_ALL=C.UTF-8 DEPTHWEAVE_DRIVE_C=" +
                        Quote(drive_) + " DEPTHWEAVE_DRIVE_D=" + Quote(DEPTHWEAVE_SAMPLES) +
                        " DEPTHWEAVE_DRIVE_E=\n" + "stty -g > " + Quote(rec + "/before") + "\n" +
                        environment + " sh -c 'echo $$ > \"$1\"; shift; exec \"$@\"' sh " +
                        Quote(rec + "/pid") + " " + Quote(DEPTHWEAVE_BINARY) + " " + arguments +
                        "\n" + "echo $? > " + Quote(rec + "/code.tmp") + "\n" + "stty -g > " +
                        Quote(rec + "/after") + "\n" + "mv " + Quote(rec + "/code.tmp") + " " +
                        Quote(rec + "/code") + "\n");
    // No history file: the shell must not write into the home folder. Should the test die
    // before it ends the session, the shell still goes after five minutes, and the program with
    // its terminal.
    Tmux("new-session -d -x 80 -y 25 -s dw " +
         Quote("env HISTFILE= PS1='$ ' timeout --foreground 300 bash --norc --noprofile -i"));
    Tmux("pipe-pane -t dw -o " + Quote("cat >> " + Quote(rec + "/output")));
    Keys(Quote(". " + Quote(rec + "/run.sh")) + " Enter");
  }
  ~TmuxSession() {
    Tmux("kill-server");
    // The pane's shell and the program go with the server (SIGHUP); the program is made sure of.
    if (const int pid = ProgramPid(); pid > 0) ::kill(pid, SIGKILL);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Tmux(const std::string& arguments) {
    return Shell("tmux -S " + Quote(folder_ / "tmux.sock") + " -f " + Quote(folder_ / "tmux.conf") +
                 " " + arguments + " 2>&1");
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t dw " + keys); }
  // Bytes as the terminal would send them (a mouse report, say), each given as hex.
  void Bytes(const std::string& bytes) {
    std::string hex;
    for (unsigned char b : bytes) {
      char two[4];
      std::snprintf(two, sizeof two, " %02x", b);
      hex += two;
    }
    Tmux("send-keys -t dw -H" + hex);
  }
  std::vector<CapturedCell> Capture(int cols = kTextColumns, int rows = kTextRows) {
    return ParseCapture(Tmux("capture-pane -p -e -N -t dw"), cols, rows);
  }

  // Waits until the pane shows expected; fails with the first difference and the screen.
  ::testing::AssertionResult WaitForScreen(const TextCells& expected, bool trueColour = false) {
    std::vector<CapturedCell> cells;
    std::string why;
    for (auto until = Clock::now() + kPatience; Clock::now() < until;) {
      cells = Capture();
      why = Difference(cells, expected, trueColour);
      if (why.empty()) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return ::testing::AssertionFailure() << why << "\n" << PlainText(cells, kTextColumns);
  }
  // Waits until the pane's text holds part.
  bool WaitForText(const std::string& part, int cols = kTextColumns, int rows = kTextRows,
                   Clock::duration patience = kPatience) {
    for (auto until = Clock::now() + patience; Clock::now() < until;) {
      if (PlainText(Capture(cols, rows), cols).find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
  }
  // The program's exit code once the script noted it; -1 when it did not end in time.
  int WaitForExit() {
    for (auto until = Clock::now() + kPatience; Clock::now() < until;) {
      const std::string code = ReadFile(folder_ / "code");
      if (!code.empty()) return std::stoi(code);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return -1;
  }
  int ProgramPid() {
    const std::string pid = ReadFile(folder_ / "pid");
    return pid.empty() ? -1 : std::stoi(pid);
  }
  // What the pane was sent.
  std::string Output() { return ReadFile(folder_ / "output"); }
  // How often the program rang the terminal's bell.
  size_t Bells() {
    const std::string output = Output();
    return static_cast<size_t>(std::count(output.begin(), output.end(), '\a'));
  }
  // The pane's modes as tmux keeps them: alternate screen, cursor shown, line wrap, mouse
  // reporting of any motion, its SGR encoding. "0 1 1 0 0" is how a shell has them.
  std::string PaneModes() {
    return Tmux(
        "display-message -p -t dw "
        "'#{alternate_on} #{cursor_flag} #{wrap_flag} #{mouse_any_flag} #{mouse_sgr_flag}'");
  }
  std::string ModesBefore() { return ReadFile(folder_ / "before"); }
  std::string ModesAfter() { return ReadFile(folder_ / "after"); }
  const std::string& drive() const { return drive_; }
  const fs::path& folder() const { return folder_.path(); }

 private:
  test::TempDir folder_;
  std::string drive_ = folder_ / "drive";
};

// How many beeps the headless program sounds for the keys of script.
size_t HeadlessBeeps(const std::string& script, const std::string& drive) {
  test::TempDir copy;
  fs::copy_file(drive + "/SPHERE.RLE", copy / "SPHERE.RLE");
  size_t tones = 0;
  test::HeadlessScreens(script, copy.path().string(), &tones);
  return tones / 2;  // a beep is two tones
}

// The screen the headless program waits on after the keys of script.
TextCells HeadlessScreen(const std::string& script, const std::string& drive) {
  test::TempDir copy;
  fs::copy_file(drive + "/SPHERE.RLE", copy / "SPHERE.RLE");
  return test::HeadlessScreens(script, copy.path().string()).back();
}

class TmuxProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed (scripts/setup installs it)";
  }
};

TEST_F(TmuxProgram, ScreensEqualTheHeadlessProgramCellForCell) {
  TmuxSession tmux("");  // no display and a terminal: the program comes here by itself
  struct Step {
    const char* script;      // the keys in the replay script's words
    const char* keys;        // the same keys for tmux
    std::string bytes;       // or the bytes a terminal sends
    const char* shows = "";  // a text the screen must hold
  };
  const Step steps[] = {
      {"", "", "", "Select drive A - G"},             // title screen and drive prompt
      {"c", "c", ""},                                 // the menu
      {"<Down>", "Down", ""},                         // its highlight moved
      {"<F3>", "F3", "", "Directory C:"},             // the browser
      {"<Esc>", "Escape", "", "No files available"},  // a lone Escape leaves it
      {"x", "x", ""},
      {"<F3>", "F3", ""},
      {"<Enter>", "Enter", "", " PostScipt Done "},  // the export
      {"x", "x", ""},
      {"<F2>", "F2", ""},  // a screen view
      {"<Enter>", "Enter", "", "Graphics Hardware not supported"},
      {"x", "x", ""},
      {"<MouseDown>", "", "\x1b[<35;40;13M\x1b[<35;40;16M"},  // the mouse moved three rows
      // A click whose press and release come together; the right button as Escape.
      {"<LeftClick>", "", "\x1b[<0;40;16M\x1b[<0;40;16m", "Directory C:"},
      {"<RightClick>", "", "\x1b[<2;40;16M\x1b[<2;40;16m", "No files available"},
      {"x", "x", ""},
      {"<F9>", "F9", "", "are you sure"},  // the exit question
  };
  std::string script;
  for (const Step& step : steps) {
    script += std::string(" ") + step.script;
    SCOPED_TRACE(script);
    if (*step.keys) tmux.Keys(step.keys);
    if (!step.bytes.empty()) tmux.Bytes(step.bytes);
    ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen(script, tmux.drive())));
    EXPECT_NE(PlainText(tmux.Capture(), kTextColumns).find(step.shows), std::string::npos);
  }
  EXPECT_TRUE(fs::exists(tmux.drive() + "/SPHERE.ps"));
  // The bell, once for each beep.
  EXPECT_EQ(tmux.Bells(), HeadlessBeeps(script, tmux.drive()));
  EXPECT_GE(tmux.Bells(), 4u);
  EXPECT_EQ(tmux.PaneModes(), "1 0 0 1 1\n") << "the program's screen, with the mouse";
  tmux.Keys("y");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(tmux.PaneModes(), "0 1 1 0 0\n");
  EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
  EXPECT_FALSE(tmux.ModesBefore().empty());
  // Back on the main screen, at the shell's prompt.
  EXPECT_EQ(PlainText(tmux.Capture(), kTextColumns).find("Depthweave"), std::string::npos);
}

TEST_F(TmuxProgram, EveryWayOutRestoresTheTerminal) {
  struct Ending {
    const char* how;
    const char* keys;
    int signal;
    int exitCode;  // -1: ended by some signal
  };
  const Ending endings[] = {
      {"the menu's exit", "F9", 0, 0},
      {"Ctrl+C", "C-c", 0, 128 + SIGINT},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", "", SIGHUP, 128 + SIGHUP},
      // Ends as the crash signal's earlier action ends it: a sanitizer's handler aborts.
      {"a crash", "", SIGSEGV, -1},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.how);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("", tmux.drive())));
    tmux.Keys("c");
    ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c", tmux.drive())));
    if (*ending.keys) tmux.Keys(ending.keys);
    if (ending.exitCode == 0) {
      ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c <F9>", tmux.drive())));
      tmux.Keys("y");
    }
    if (ending.signal) ::kill(tmux.ProgramPid(), ending.signal);
    const int code = tmux.WaitForExit();
    if (ending.exitCode >= 0) {
      EXPECT_EQ(code, ending.exitCode);
    } else {
      EXPECT_GT(code, 128) << "ended by a signal";
    }
    EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
    EXPECT_EQ(tmux.PaneModes(), "0 1 1 0 0\n");
    EXPECT_EQ(PlainText(tmux.Capture(), kTextColumns).find("Depthweave"), std::string::npos);
  }
}

TEST_F(TmuxProgram, MouseLeftToTheTerminalOrADumbTerminalRefused) {
  {
    TmuxSession tmux("--terminal", "DEPTHWEAVE_MOUSE=0");
    tmux.Keys("c");
    ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c", tmux.drive())));
    EXPECT_EQ(tmux.PaneModes(), "1 0 0 0 0\n") << "no mouse reporting";
  }
  // Refused at once with one line, before the terminal is taken over or asked anything.
  struct Refusal {
    const char* environment;
    const char* says;
  } refusals[] = {
      {"TERM=dumb", "TERM=dumb"},
      {"DEPTHWEAVE_GRAPHICS=bogus", "DEPTHWEAVE_GRAPHICS must be kitty, sixel or none"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.environment);
    TmuxSession tmux("--terminal", refusal.environment);
    EXPECT_EQ(tmux.WaitForExit(), 2);
    EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
    EXPECT_TRUE(tmux.WaitForText(refusal.says));
    EXPECT_EQ(tmux.Output().find("\x1b[?1049h"), std::string::npos) << "the alternate screen";
    EXPECT_EQ(tmux.Output().find("\x1b[c"), std::string::npos) << "a query";
  }
}

// A terminal that says it takes 24-bit colours gets the palette's own colours (the menu's blue
// as 0,0,170); any other COLORTERM, the named ones.
TEST_F(TmuxProgram, TwentyFourBitColoursOnlyWhereTheTerminalSaysSo) {
  struct Case {
    const char* environment;
    bool trueColour;
  } cases[] = {{"COLORTERM=truecolor", true}, {"COLORTERM=24bit", true}, {"COLORTERM=1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    TmuxSession tmux("--terminal", c.environment);
    tmux.Keys("c");
    ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c", tmux.drive()), c.trueColour));
    const bool blue = tmux.Output().find("48;2;0;0;170m") != std::string::npos;
    EXPECT_EQ(blue, c.trueColour);
  }
}

// Stops the tmux server, so that nobody reads the pane, until it goes out of scope.
class UnreadPane {
 public:
  explicit UnreadPane(TmuxSession& tmux)
      : server_(std::stoi("0" + tmux.Tmux("display-message -p '#{pid}'"))),
        tty_(::open(Trim(tmux.Tmux("display-message -p -t dw '#{pane_tty}'")).c_str(),
                    O_WRONLY | O_NOCTTY | O_NONBLOCK)) {
    if (server_ > 0) ::kill(server_, SIGSTOP);
  }
  ~UnreadPane() {
    if (server_ > 0) ::kill(server_, SIGCONT);
    if (tty_ >= 0) ::close(tty_);
  }
  UnreadPane(const UnreadPane&) = delete;
  UnreadPane& operator=(const UnreadPane&) = delete;

  // Makes the program redraw its whole screen (a resize) until the pane takes no more output,
  // so that the program's next write waits; false when that never comes.
  bool FillWith(int program) {
    if (server_ <= 0 || tty_ < 0) return false;
    for (auto until = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < until;) {
      struct pollfd out = {tty_, POLLOUT, 0};
      if (::poll(&out, 1, 0) == 0) return ::kill(program, SIGWINCH) == 0;
      ::kill(program, SIGWINCH);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  static std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }
  int server_;
  int tty_;
};

TEST_F(TmuxProgram, OneQuitSignalEndsAProgramWritingToATerminalNobodyReads) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TmuxSession tmux;
    tmux.Keys("c");
    ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c", tmux.drive())));
    UnreadPane unread(tmux);
    ASSERT_TRUE(unread.FillWith(tmux.ProgramPid()));
    ::kill(tmux.ProgramPid(), signal);
    // The script notes the exit code while the pane is still not read.
    EXPECT_EQ(tmux.WaitForExit(), 128 + signal);
    EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
  }
}

TEST_F(TmuxProgram, RunTimeErrorIsPrintedAfterTheRestore) {
  TmuxSession tmux;
  fs::create_directory(tmux.drive() + "/SPHERE.ps");  // the export cannot replace a folder
  tmux.Keys("c");
  ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c", tmux.drive())));
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.WaitForText("Directory C:"));
  tmux.Keys("Enter");
  EXPECT_EQ(tmux.WaitForExit(), 1);
  EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
  const std::string shown = PlainText(tmux.Capture(), kTextColumns);
  EXPECT_NE(shown.find("rror 5"), std::string::npos) << shown;
  EXPECT_NE(shown.find("SPHERE.ps"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Depthweave"), std::string::npos) << shown;
}

TEST_F(TmuxProgram, ALargePasteAtTheMenuIsDroppedAndTheMenuAnswers) {
  TmuxSession tmux;
  tmux.Keys("c");
  ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c", tmux.drive())));
  // A megabyte of a character the menu takes for nothing, pasted as a terminal pastes it.
  test::WriteFile(tmux.folder() / "paste", std::string(1 << 20, 'x'));
  tmux.Tmux("load-buffer -b paste " + Quote(tmux.folder() / "paste"));
  tmux.Tmux("paste-buffer -d -b paste -t dw");
  // Keys that come while the paste is still read are dropped with it, as type-ahead: F9 is
  // pressed until the menu takes it.
  bool asked = false;
  for (auto until = std::chrono::steady_clock::now() + kPatience;
       !asked && std::chrono::steady_clock::now() < until;) {
    tmux.Keys("F9");
    asked =
        tmux.WaitForText("are you sure", kTextColumns, kTextRows, std::chrono::milliseconds(300));
  }
  ASSERT_TRUE(asked) << PlainText(tmux.Capture(), kTextColumns);
  tmux.Keys("y");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  // The full keyboard buffer beeped, besides the exit question.
  for (auto until = std::chrono::steady_clock::now() + kPatience;
       tmux.Bells() < 2 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EXPECT_GE(tmux.Bells(), 2u);
}

TEST_F(TmuxProgram, SuspendAndResizeRedrawTheScreen) {
  TmuxSession tmux;
  tmux.Keys("c");
  const TextCells menu = HeadlessScreen("c", tmux.drive());
  ASSERT_TRUE(tmux.WaitForScreen(menu));

  // Ctrl+Z: the shell's screen and the terminal's modes as they were while the program is
  // stopped; fg: the screen again.
  tmux.Keys("C-z");
  ASSERT_TRUE(tmux.WaitForText("Stopped"));
  EXPECT_EQ(PlainText(tmux.Capture(), kTextColumns).find("Depthweave"), std::string::npos);
  tmux.Keys("fg Enter");
  ASSERT_TRUE(tmux.WaitForScreen(menu));

  // Too small: a notice, and keys typed meanwhile are not taken; large again: the screen.
  tmux.Tmux("resize-window -t dw -x 60 -y 20");
  EXPECT_TRUE(tmux.WaitForText("at least 80 x 25", 60, 20));
  EXPECT_TRUE(tmux.WaitForText("60 x 20", 60, 20));
  tmux.Keys("Down");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  tmux.Tmux("resize-window -t dw -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitForScreen(menu));
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.WaitForScreen(HeadlessScreen("c <Down>", tmux.drive())));
}

}  // namespace
}  // namespace dw
