// Start-up in its fixed order, the title screen, the main loop with its nine actions, the exit
// question and the shutdown.
#include "app/shell.h"

#include <cctype>

#include "app/drive_and_file.h"
#include "app/picture_actions.h"
#include "app/prompts.h"
#include "platform/video/screen_kit.h"
#include "textui/browser.h"
#include "textui/number_text.h"
#include "textui/popup_menu.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

constexpr const char* kTitleLine = " Depthweave Stereogram Creator ";
constexpr const char* kVersion = "Version 2.00";
constexpr const char* kCreditsLine = " Linux edition by the Depthweave developers, 2026 ";

// These three choices only change app.settings. After them the labels are rebuilt and the saved
// screen is not restored before the next menu.
bool IsSettingsChoice(ViewMode choice) {
  return choice == kViewToggleInvert || choice == kViewToggleColours || choice == kViewDensity;
}

// Start-up of the modules, in the order the browser's mouse setting relies on.
void StartModules(Machine& machine, AppState& app) {
  InitScreenWriter(machine.video, app.screen);
  machine.screenKit = ScreenKit{};
  InitInput(machine, app.input);
  // InitBrowser is handed the input state, so InitInput has to run before it.
  InitBrowser(app.browser, app.input, app.screen);
}

void Shutdown(Machine& machine) {
  SetVideoMode(machine.video, VideoMode::Text);
}

}  // namespace

// The whole definition is rebuilt from scratch, so the labels at 0, 4 and 6 always show the
// current settings. It must be called again after any settings change.
void BuildMenuLabels(AppState& app) {
  MenuDefinition& menu = app.MainMenu;
  menu = MenuDefinition{};
  menu.Title = " Depthweave ";
  menu.Subtitle = "Menu ";
  menu.Items[0] =
      std::string("  View RLE -") + (app.settings.RedGreenPair ? " Red/Green " : " Red/Blue ");
  menu.Items[1] = "  View RLE - White/Black ";
  menu.Items[2] = "  Generate PostScript file ";
  menu.Items[3] = "  Change Drive ";
  menu.Items[4] = app.settings.InvertDepth ? "  Inverted " : "  Normal ";
  menu.Items[5] = "  Toggle screen colours ";
  menu.Items[6] = "  Adjust Density " + NumberText(app.settings.DotDensity) + " ";
  menu.Items[7] = "  View Shape ";
  menu.Items[8] = "  Exit to Dos ";
  menu.EntryCount = 9;
  menu.ItemColumns = 1;
  menu.LabelKind = kLabelFunctionKeys;
  menu.BoxLeft = 0;
  menu.BoxTop = 4;
  menu.BoxStyle = kBoxStyleBar;
  menu.HighlightFg = 15;
  menu.HighlightBg = 4;
  menu.NormalFg = 7;
  menu.NormalBg = 1;
  menu.BorderFg = 11;
  menu.SideMargin = 5;
  menu.CancelAllowed = 1;
}

void ShowTitleScreen(Machine& machine, AppState& app) {
  // Each call resets the settings to their defaults, puts the choice back on the first item and
  // sets StereoPeriod to 128. Graphics start with no mode and marked pending.
  app.settings = AppSettings{};
  app.CurrentChoice = kViewTwoColour;
  app.picture->stereo.rows.StereoPeriod = 128;
  BuildMenuLabels(app);
  GraphicsState& graphics = app.picture->stereo.graphics;
  graphics.GraphicsMode = NoGraphics;
  graphics.GraphicsPending = true;
  app.DriveReady = false;
  app.FileSelected = false;
  PaintRectangle(machine.video, 1, 1, kTextColumns, kTextRows, 219, 1, 1);
  PaintRectangle(machine.video, 6, 3, 75, 20, 176, 7, 1);
  WriteCentred(machine.video, 23, 15, 1, std::string(kTitleLine) + kVersion);
  WriteCentred(machine.video, 24, 15, 1, kCreditsLine);
  // Slot 1 holds the title backdrop that RestoreScreen(…, 1) brings back in RunProgram,
  // ChangeDrive and the PostScript export.
  SaveScreen(machine.screenKit, machine.video, 1);
  ResetMouse(machine);
}

void ConfirmExit(Machine& machine, AppState& app) {
  DiscardTypeAhead(machine);
  WriteCentred(machine.video, 19, 4, 15, "   Exit selected   ");
  WriteCentred(machine.video, 20, 4, 15, " are you sure Y/N  ");
  app.LastKey = 0;
  AlertBeep(machine);
  // Only Enter, N, Y and the two buttons end the loop; Escape is ignored here. Enter counts as
  // leaving. For example, Enter gives stay = false, so CurrentChoice becomes kViewExit and
  // ExitConfirmed becomes true.
  for (;;) {
    app.LastKey = UpperCaseKey(NextInputKey(machine, app.input));
    const uint8_t k = app.LastKey;
    if (k == KeyEnter || k == 'N' || k == 'Y' || k == KeyMouseRightButton ||
        k == KeyMouseLeftButton) {
      break;
    }
  }
  if (app.LastKey == KeyMouseRightButton || app.LastKey == KeyMouseLeftButton) {
    WaitMouseRelease(machine);
  }
  // The left button keeps the program going and the right one leaves it, unlike elsewhere.
  const bool stay = app.LastKey == 'N' || app.LastKey == KeyMouseLeftButton;
  // Staying moves the highlight back to the first menu item.
  app.CurrentChoice = stay ? kViewTwoColour : kViewExit;
  app.ExitConfirmed = !stay;
}

void ChangeDrive(Machine& machine, AppState& app) {
  RestoreScreen(machine.screenKit, machine.video, 1);
  // The drive choice repeats until a drive is ready, so there is no way back to the menu without
  // one.
  do {
    SelectDrive(machine, app);
  } while (!app.DriveReady);
}

void DoMenu(Machine& machine, AppState& app) {
  // The choice is acted on only when RunPopupMenu leaves MenuCancelled at 0.
  app.MenuCancelled = 1;
  RunPopupMenu(machine, app.input, app.MainMenu, false, app.CurrentChoice, app.MenuCancelled,
               app.LastKey);
  if (app.MenuCancelled == 0) {
    if (app.LastKey == KeyMouseRightButton || app.LastKey == KeyMouseLeftButton) {
      WaitMouseRelease(machine);
    }
    const ViewMode choice = app.CurrentChoice;
    const bool pictureAction = choice == kViewTwoColour || choice == kViewWhiteBlack ||
                               choice == kViewPostScript || choice == kViewShape;
    // The four picture actions ask for a file first, and each one runs only if a file ends up
    // selected.
    if (pictureAction) SelectPictureFile(machine, app);
    switch (choice) {
      case kViewTwoColour:
      case kViewWhiteBlack:
      case kViewShape:
        if (app.FileSelected) RunScreenView(machine, app);
        break;
      case kViewPostScript:
        if (app.FileSelected) RunPostScriptExport(machine, app);
        break;
      case kViewChangeDrive:
        ChangeDrive(machine, app);
        break;
      case kViewToggleInvert:
        app.settings.InvertDepth = !app.settings.InvertDepth;
        break;
      case kViewToggleColours:
        app.settings.RedGreenPair = !app.settings.RedGreenPair;
        break;
      case kViewDensity:
        app.settings.DotDensity =
            app.settings.DotDensity >= 255 ? 5 : static_cast<uint8_t>(app.settings.DotDensity + 5);
        break;
      case kViewExit:
        ConfirmExit(machine, app);
        break;
      default:
        break;
    }
  }
  // The labels are rebuilt whenever the current choice is a settings choice, so the next menu
  // shows the new value.
  if (IsSettingsChoice(app.CurrentChoice)) BuildMenuLabels(app);
}

int RunProgram(Machine& machine, AppState& app) {
  StartModules(machine, app);
  try {
    ShowTitleScreen(machine, app);
    do {
      // A ready drive is required before the menu loop starts, just as ChangeDrive requires one.
      SelectDrive(machine, app);
    } while (!app.DriveReady);
    do {
      // After a settings choice the menu is redrawn over the screen as it stands, without
      // restoring the backdrop.
      if (!IsSettingsChoice(app.CurrentChoice)) {
        RestoreScreen(machine.screenKit, machine.video, 1);
      }
      // These three choices move the highlight back to the first item. Density stays highlighted,
      // so repeated presses keep stepping it.
      if (app.CurrentChoice == kViewChangeDrive || app.CurrentChoice == kViewToggleInvert ||
          app.CurrentChoice == kViewToggleColours) {
        app.CurrentChoice = kViewTwoColour;
      }
      DoMenu(machine, app);
    } while (!app.ExitConfirmed);
  } catch (const HostQuit&) {
    // Quitting from the host ends the program as its own exit does, then goes on to main.
    Shutdown(machine);
    // The exception is passed on after text mode is set, so the caller still sees the quit.
    throw;
  } catch (const ScreenKitError& e) {
    // The kit's own failure: its line on the screen, five seconds, and the end.
    SetVideoMode(machine.video, VideoMode::Text);
    // This path returns 1 without calling Shutdown; text mode has already been set just above.
    PutString(machine.video, 1, 1, 0x07, e.what());
    Delay(machine, 5000);
    return 1;
  }
  Shutdown(machine);
  return 0;
}

}  // namespace dw
