// The terminal front end: the machine's waits become poll() on the terminal with a timeout;
// input is parsed and handed to the machine's entry points; the screen is presented at most
// 60 times a second, as the changed cells only. A terminal smaller than the screen holds the
// program where it is until it is large enough again.
#include "platform/terminal/terminal_front_end.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/host_signals.h"
#include "platform/machine.h"
#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/input_parser.h"
#include "platform/terminal/screen_output.h"
#include "platform/terminal/terminal_device.h"
#include "platform/terminal/terminal_graphics.h"
#include "platform/terminal/terminal_mouse.h"
#include "platform/terminal/terminal_traits.h"

namespace dw {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kFrameInterval{17};    // at most 60 frames a second
constexpr milliseconds kEscapeTimeout{50};    // a lone Escape, not the start of a sequence
constexpr milliseconds kReadInterval{2};      // how often a busy program's polls read input
constexpr milliseconds kIdleWake{500};        // a waiting program looks round this often
constexpr milliseconds kAnswerTimeout{1500};  // how long the terminal may take to answer
constexpr milliseconds kToneGap{50};          // tones closer than this are one beep
constexpr milliseconds kPictureInterval{33};  // pictures at most 30 times a second
constexpr int kNoticeWake = 250;

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<milliseconds>(when - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd(const TerminalTraits& traits, const char* graphics)
      : traits_(traits), graphicsOverride_(graphics ? graphics : "") {
    parser_.utf8 = traits.utf8;
    device_.clearOnLeave = traits.linuxConsole;
    style_.utf8 = traits.utf8;
    style_.linuxConsole = traits.linuxConsole;
    style_.trueColour = traits.trueColour;
  }
  ~TerminalFrontEnd() override {
    GiveBackTerminal(device_);
    ReleaseTerminalSignals();
  }
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  bool Open(std::string& problem) {
    if (!TakeTerminal(device_, problem)) return false;
    CatchCrashSignals();
    CatchTerminalSignals();
    size_ = QueryTerminalSize(device_);
    PlaceScreen(shown_, size_.cols, size_.rows);
    return AskTheTerminal(problem);
  }

  bool ShowsPixels() const override { return picture_.kind != TerminalGraphics::None; }
  bool HasMouse() const override { return hasMouse_; }

  void Poll(Machine& machine, PollKind kind) override {
    if (kind != PollKind::Mouse) {
      KeepResponsive(machine);
      return;
    }
    BeginMouseLook(mouse_);
    ShowButtons(machine);
    KeepResponsive(machine);
    EndMouseLook(mouse_);
  }

  void KeepResponsive(Machine& machine) override {
    WaitForRoom(machine);
    const auto now = Clock::now();
    if (now >= nextRead_) {
      ReadInput(machine);
      nextRead_ = now + kReadInterval;
    }
    Present(machine);
  }

  void WaitForInput(Machine& machine) override {
    WaitForRoom(machine);
    if (ReadInput(machine) || Quitting(machine)) return;
    Present(machine);
    Clock::time_point wake = Clock::now() + kIdleWake;
    if (frameHeldBack_ && nextFrame_ < wake) wake = nextFrame_;
    if (InputIsPending(parser_) && pendingDeadline_ < wake) wake = pendingDeadline_;
    WaitForTerminal(device_, MillisecondsUntil(wake));
    HandleSignals(machine);
    ReadInput(machine);
    Present(machine);
  }

  void Pause(Machine& machine, int milliseconds) override {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      deadline += WaitForRoom(machine);
      ReadInput(machine);
      Present(machine);
      if (Quitting(machine) || Clock::now() >= deadline) return;
      Clock::time_point wake = deadline;
      if (frameHeldBack_ && nextFrame_ < wake) wake = nextFrame_;
      if (InputIsPending(parser_) && pendingDeadline_ < wake) wake = pendingDeadline_;
      WaitForTerminal(device_, MillisecondsUntil(wake));
      HandleSignals(machine);
    }
  }

  void Tone(Machine& machine, int hertz, int milliseconds) override {
    // The bell rings once for tones that follow one another, as a beep's two tones do.
    if (hertz > 0 && Clock::now() > lastToneEnd_ + kToneGap) WriteToTerminal(device_, "\a");
    Pause(machine, milliseconds);
    lastToneEnd_ = Clock::now();
  }

 private:
  // Asks the terminal whether it reports the mouse (and switches reporting on if it does) and
  // whether it shows pixels, and how large its cells are. Keys typed meanwhile are kept for the
  // program. The primary device attributes query goes last: its answer ends the wait.
  bool AskTheTerminal(std::string& problem) {
    const bool graphicsWanted = graphicsOverride_ != "none";
    std::string queries = graphicsWanted ? GraphicsQueries() : "";
    queries += traits_.mouseWanted ? kMouseQueries : "\x1b[c";
    WriteToTerminal(device_, queries);
    MouseAnswers answers;
    TerminalReplies replies;
    const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
    std::vector<TerminalInput> got;
    while (!answers.primary && Clock::now() < deadline && CaughtQuitSignal() == 0) {
      if (WaitForTerminal(device_, MillisecondsUntil(deadline)) == TerminalWait::HungUp) break;
      std::string bytes;
      ReadFromTerminal(device_, bytes);
      ParseTerminalInput(parser_, bytes, got);
      for (const TerminalInput& input : got) {
        const bool graphicsAnswer = NoteGraphicsAnswer(replies, input);
        if (!NoteMouseAnswer(answers, input) && !graphicsAnswer) events_.push_back(input);
      }
      got.clear();
    }
    if (traits_.mouseWanted && TerminalReportsMouse(answers)) {
      SwitchMouseReporting(device_, true);
      hasMouse_ = true;
    }
    picture_.kind = ChooseTerminalGraphics(graphicsOverride_.c_str(), replies, problem);
    if (!problem.empty()) return false;
    const TerminalPixels window = QueryTerminalPixels(device_);
    NoteTerminalArea(
        picture_, size_.cols, size_.rows,
        TextAreaPixels({replies.areaWidth, replies.areaHeight}, replies.cellWidth,
                       replies.cellHeight, {window.width, window.height}, size_.cols, size_.rows));
    return true;
  }

  // The picture cannot be shown: a sixel terminal smaller than the screen at its smallest.
  bool PictureTooSmall(const Machine& machine) const {
    return machine.video.mode == VideoMode::Graphics && !PictureFits(picture_);
  }

  bool TooSmall(const Machine& machine) const {
    return size_.cols < kTextColumns || size_.rows < kTextRows || PictureTooSmall(machine);
  }

  // The notice for whatever is too small.
  void EncodeWhatIsTooSmall() {
    if (size_.cols < kTextColumns || size_.rows < kTextRows) {
      EncodeSizeNotice(shown_, size_.cols, size_.rows, frame_);
      return;
    }
    EncodeNotice(shown_, size_.cols, size_.rows,
                 "Depthweave needs " + std::to_string(kScreenWidth) + " x " +
                     std::to_string(kScreenHeight) + " pixels for its graphics screen.",
                 "This one is " + std::to_string(picture_.area.width) + " x " +
                     std::to_string(picture_.area.height) + ": please make the window larger.",
                 frame_);
  }

  // Acts on the terminal's signals; true when the whole screen must be drawn again.
  bool HandleSignals(Machine& machine) {
    bool redraw = false;
    if (TakeSuspendSignal()) {
      LendTerminal(device_);
      StopProcess();
      TakeContinueSignal();
      RetakeTerminal(device_);
      redraw = true;
    }
    if (TakeContinueSignal()) {
      // Stopped and continued by someone else: the shell may have changed the modes.
      RetakeTerminal(device_);
      redraw = true;
    }
    if (TakeResizeSignal()) redraw = true;
    if (redraw) {
      size_ = QueryTerminalSize(device_);
      PlaceScreen(shown_, size_.cols, size_.rows);
      // The picture is sent again in full, in the middle of the area the terminal has now.
      const TerminalPixels window = QueryTerminalPixels(device_);
      NoteTerminalArea(picture_, size_.cols, size_.rows, {window.width, window.height});
      picture_.shown = false;
      nextFrame_ = Clock::now();
    }
    if (device_.hungUp) HostQuitRequested(machine, kExitCodeForSignalBase + SIGHUP);
    return redraw;
  }

  // While the terminal is too small, shows the notice and holds the program (its input is
  // dropped: nobody can see what it would do). Returns how long it held it.
  Clock::duration WaitForRoom(Machine& machine) {
    HandleSignals(machine);
    if (!TooSmall(machine)) return Clock::duration::zero();
    const Clock::time_point start = Clock::now();
    bool noticeShown = false;
    while (TooSmall(machine) && !Quitting(machine) && !device_.hungUp) {
      if (!noticeShown) {
        frame_.clear();
        if (picture_.shown) EncodePictureEnd(picture_, frame_);
        EncodeWhatIsTooSmall();
        WriteToTerminal(device_, frame_);
        noticeShown = true;
      }
      if (WaitForTerminal(device_, kNoticeWake) == TerminalWait::Input) {
        std::string bytes;
        ReadFromTerminal(device_, bytes);
        ParseTerminalInput(parser_, bytes, events_);
        events_.clear();
      }
      if (HandleSignals(machine)) noticeShown = false;
    }
    nextFrame_ = Clock::now();
    return Clock::now() - start;
  }

  // Reads what the terminal sent and hands it to the machine; true when anything was handed.
  bool ReadInput(Machine& machine) {
    std::string bytes;
    ReadFromTerminal(device_, bytes);
    const Clock::time_point now = Clock::now();
    if (!bytes.empty()) {
      ParseTerminalInput(parser_, bytes, events_);
      pendingDeadline_ = now + kEscapeTimeout;
    } else if (InputIsPending(parser_) && now >= pendingDeadline_) {
      ExpireTerminalInput(parser_, events_);
    }
    if (device_.hungUp) HostQuitRequested(machine, kExitCodeForSignalBase + SIGHUP);
    return Deliver(machine);
  }

  bool Deliver(Machine& machine) {
    bool any = false;
    for (const TerminalInput& input : events_) {
      switch (input.kind) {
        case TerminalInput::Kind::Character:
          HostKeyTyped(machine, input.code);
          any = true;
          break;
        case TerminalInput::Kind::ExtendedKey:
          HostExtendedKeyTyped(machine, input.code);
          any = true;
          break;
        case TerminalInput::Kind::Mouse: {
          if (!hasMouse_) break;
          const MouseChange change = TrackMouse(mouse_, input);
          if (change.dx != 0 || change.dy != 0) HostMouseMoved(machine, change.dx, change.dy);
          if (change.buttonsChanged) ShowButtons(machine);
          any = true;
          break;
        }
        default:
          break;  // a late answer to the start-up queries
      }
    }
    events_.clear();
    return any;
  }

  void ShowButtons(Machine& machine) {
    const uint16_t buttons = ButtonsForProgram(mouse_);
    if (buttons != shownButtons_) HostMouseButtons(machine, buttons);
    shownButtons_ = buttons;
  }

  // Draws what changed since the last frame, when a frame is due.
  void Present(Machine& machine) {
    const Clock::time_point now = Clock::now();
    if (TooSmall(machine)) return;
    // Too soon after the last frame: the caller's wait ends when the next one is due.
    frameHeldBack_ = now < nextFrame_;
    if (frameHeldBack_) return;
    frame_.clear();
    const bool graphics = machine.video.mode == VideoMode::Graphics;
    if (!graphics && picture_.shown) {
      EncodePictureEnd(picture_, frame_);
      PlaceScreen(shown_, size_.cols, size_.rows);
    }
    if (graphics) {
      EncodeScreen(shown_, kBlankCells, style_, frame_);
      if (picture_.kind != TerminalGraphics::None) {
        // A picture is sent only when the terminal can take it at once: over a slow link a
        // frame is left out (its rows go with the next one) rather than queued.
        if (!picture_.shown || OutputHasRoom(device_)) {
          EncodePicture(picture_, machine.video.pixels.data(), shown_.originCol, shown_.originRow,
                        frame_);
        }
      }
    } else {
      EncodeScreen(shown_, machine.video.cells, style_, frame_);
    }
    if (frame_.empty()) return;
    WriteToTerminal(device_, frame_);
    nextFrame_ = now + (graphics && picture_.shown ? kPictureInterval : kFrameInterval);
  }

  static const std::array<uint8_t, kTextCellCount * kCellBytes> kBlankCells;

  TerminalTraits traits_;
  std::string graphicsOverride_;
  TerminalPicture picture_;
  OutputStyle style_;
  TerminalDevice device_;
  TerminalSize size_;
  InputParser parser_;
  std::vector<TerminalInput> events_;
  MouseTracker mouse_;
  uint16_t shownButtons_ = 0;
  bool hasMouse_ = false;
  ShownScreen shown_;
  std::string frame_;
  Clock::time_point nextFrame_{};
  bool frameHeldBack_ = false;
  Clock::time_point nextRead_{};
  Clock::time_point pendingDeadline_{};
  Clock::time_point lastToneEnd_{};
};

// The graphics screen cannot be shown here: a blank text screen stands for it.
const std::array<uint8_t, kTextCellCount* kCellBytes> TerminalFrontEnd::kBlankCells = [] {
  std::array<uint8_t, kTextCellCount * kCellBytes> cells{};
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ';
  return cells;
}();

}  // namespace

std::unique_ptr<FrontEnd> OpenTerminalFrontEnd(std::string& problem) {
  const TerminalTraits traits =
      ReadTerminalTraits([](const char* name) { return std::getenv(name); });
  if (traits.dumb) {
    problem = "the terminal (TERM=dumb) cannot place text on the screen";
    return nullptr;
  }
  // A mistyped override is refused before the terminal is taken over and asked anything.
  const char* graphics = std::getenv("DEPTHWEAVE_GRAPHICS");
  if (!GraphicsOverrideKnown(graphics, problem)) return nullptr;
  auto frontEnd = std::make_unique<TerminalFrontEnd>(traits, graphics);
  if (!frontEnd->Open(problem)) return nullptr;
  return frontEnd;
}

}  // namespace dw
