// depthweave render: a screen view as the screen stands when its closing prompt appears, or
// the print as a one-bit image with the same dots as the PostScript document.
#include <ostream>

#include "app/picture_actions.h"
#include "app/prompts.h"
#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/file_kinds.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/print_dots.h"
#include "cli/printable_stream.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/standard_output.h"
#include "platform/video/png_write.h"

namespace dw {
namespace {

constexpr const char* kRenderUsage =
    "Usage: depthweave render FILE... -o OUT.png [--view VIEW] [--red-blue]\n"
    "                         [--density N] [--invert]\n"
    "Draws a view of each depth picture FILE into a PNG image ('-o -' for standard\n"
    "output; -o DIR/ for a folder, where each image is named after its picture:\n"
    "sphere.rle gives sphere.png). Several files: one line each, going on after a\n"
    "bad one; exit status 1 if any failed.\n"
    "  --view white-black   the white/black stereogram screen (default)\n"
    "  --view two-colour    the red/green stereogram screen (--red-blue: red/blue)\n"
    "  --view shape         the depth picture itself in colours\n"
    "  --view print         the printed stereogram, 1280 x 1033 dots, one bit a dot\n"
    "  --density N          white dots in 256 (0..255; the program starts with 125)\n"
    "  --invert             use every depth level d as 63 - d\n";

// One picture's image; 0 when it was written, 1 when not (the reason said on err).
int RenderOne(const std::string& path, const std::string& output, ViewMode mode,
              const PictureOptions& options, const OutputPlan& plan, std::ostream& out,
              std::ostream& err) {
  // The plan is checked before the picture is loaded, so an output this run may not write is
  // refused without reading or drawing anything.
  if (!MayWriteOutput(plan, path, output, "render", err)) return 1;
  try {
    // Everything below may throw a RuntimeError; the catch at the end turns it into a report on
    // err and a result of 1.
    auto batch = StartPictureBatch(path, mode, options.settings);
    AppState& app = batch->app;
    // PictureIsDrawable gives its own reason on err, so this line only has to stop.
    if (!PictureIsDrawable(*batch, path, err, "render")) return 1;
    // The print view draws no screen: its dots come straight from the picture, with the PostScript
    // document's size, so the PNG matches the printed page dot for dot.
    if (mode == kViewPostScript) {
      std::vector<uint8_t> dots;
      std::string title;
      // A false result means the picture data could not be decoded; no file has been opened for
      // output at this point, so nothing is left behind.
      if (!PrintDotsOfPicture(*batch, dots, title)) {
        err << "depthweave render: " << OneLine(path)
            << ": damaged picture data; no image written\n";
        return 1;
      }
      // The image is kPrintWidth x kPrintHeight with one bit per dot, as the usage text's 1280 x
      // 1033 describes.
      WriteBitmapPng(output, kPrintWidth, kPrintHeight, dots);
    } else {
      // The view is drawn as from the menu, and the image is the screen as it stands once the
      // closing prompt is shown, before the prompt would wait for a key.
      std::string closingMessage;
      // A false result means the machine has no graphics screen to draw on, so there is nothing to
      // capture.
      if (!DrawScreenView(batch->machine, app, closingMessage)) {
        err << "depthweave render: the graphics screen is not available\n";
        return 1;
      }
      // The prompt line is drawn before the capture so the PNG shows the screen exactly as the
      // program leaves it, prompt included; the prompt's wait for a key never happens here.
      ShowGraphicsPromptLine(batch->machine, app, closingMessage);
      // Damaged data is only known once drawing has finished, which is why this is checked after
      // the view and prompt are drawn and before the image is written.
      if (app.LastOutcome == DecodeOutcome::BadData) {
        err << "depthweave render: " << OneLine(path)
            << ": damaged picture data; no image written\n";
        return 1;
      }
      WriteScreenPng(output, batch->machine.video);
    }
    // Each written file is named on out, one line each, so a batch's successes can be read back;
    // an image sent to standard output is not named, because out already carries its bytes.
    if (!NamesStandardOutput(output)) out << OneLine(output) << "\n";
    return 0;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "render", e);
    return 1;
  }
}

}  // namespace

int RunRender(const Arguments& args, std::ostream& out, std::ostream& err) {
  // The first list names the options that take a value and the second the bare flags;
  // ParseArguments leaves anything else as a positional FILE or as an error.
  ParsedArguments parsed = ParseArguments(args, {"-o", "--output", "--view", "--density"},
                                          {"--invert", "--red-blue", "--help", "-h"});
  // Help is answered before any other check, so --help works even alongside otherwise bad
  // arguments.
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kRenderUsage;
    return 0;
  }
  PictureOptions options;
  std::string problem = parsed.error;
  OutputPlan plan;
  // Every check below runs only while problem is still empty, so only the first problem found is
  // reported.
  if (problem.empty() && parsed.positional.empty()) problem = "expected a FILE";
  const std::string output = OptionValue(parsed, {"-o", "--output"});
  if (problem.empty() && output.empty()) problem = "-o OUT.png is required";
  if (problem.empty()) problem = PlanOutputs(output, parsed.positional.size(), plan);
  // With no --view, the white/black stereogram screen is drawn.
  std::string view = parsed.values.count("--view") ? parsed.values["--view"] : "white-black";
  // kViewCountRows stands for an unrecognised name: it is not a view the user can choose, and the
  // check after this turns it into an error naming the view.
  ViewMode mode = view == "white-black"  ? kViewWhiteBlack
                  : view == "two-colour" ? kViewTwoColour
                  : view == "shape"      ? kViewShape
                  : view == "print"      ? kViewPostScript
                                         : kViewCountRows;
  if (problem.empty() && mode == kViewCountRows) problem = "unknown view '" + view + "'";
  if (problem.empty()) problem = ReadPictureOptions(parsed, options);
  if (problem.empty()) problem = EmptyNameProblem(parsed);
  if (!problem.empty()) {
    return ReportUsageError(err, "render", problem);
  }
  // A folder output (-o DIR/) that cannot be used stops the whole batch before any picture is
  // read.
  if (const std::string folder = FolderProblem(plan); !folder.empty()) {
    err << "depthweave render: " << OneLine(plan.option) << ": " << folder << "\n";
    return 1;
  }
  // No picture is rendered if any planned output would land on one of the input files.
  if (!OutputsSpareInputs(plan, parsed.positional, "png", "render", err)) return 1;
  // The .png name check applies only to a single named file; in a folder, OutputFor supplies the
  // .png names itself.
  if (!plan.intoFolder) {
    if (const std::string name = OutputFormatProblem(plan.option, {"png"}); !name.empty()) {
      return ReportUsageError(err, "render", name);
    }
  }
  // A PNG sent to standard output is refused when standard output is a terminal, so binary bytes
  // are not dumped onto the screen.
  if (RefusesBinaryOnTerminal(plan.option, "a PNG image", "render", err)) return 1;
  int failed = 0;
  for (const std::string& path : parsed.positional) {
    // For one FILE this is the -o name; for a folder it is the picture's name with png, e.g.
    // sphere.rle gives DIR/sphere.png.
    const std::string output = OutputFor(plan, path, "png");
    const int result = RenderOne(path, output, mode, options, plan, out, err);
    // Only an output that was actually written is claimed in the plan; a failed picture leaves its
    // name unclaimed.
    if (result == 0) ClaimOutput(plan, output);
    // Each result is 0 or 1, so OR-ing them gives 1 if any picture failed: results 0, 1, 0 give 1,
    // and later pictures are still rendered.
    failed |= result;
  }
  return failed;
}

}  // namespace dw
