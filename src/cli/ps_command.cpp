// depthweave ps: the PostScript print document of a depth picture, made by the same code and
// with the same dots as the menu's export.
#include <filesystem>
#include <ostream>

#include "app/picture_actions.h"
#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/print_commands.h"
#include "cli/printable_stream.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/standard_output.h"

namespace dw {
namespace {

constexpr const char* kPsUsage =
    "Usage: depthweave ps FILE... [-o OUT] [--density N] [--invert]\n"
    "Writes the PostScript print of each depth picture FILE: a 1280 x 1033 dot\n"
    "stereogram.\n"
    "  -o OUT        where to write it; '-' for standard output; DIR/ for a folder,\n"
    "                where each document is named as beside its picture (default:\n"
    "                beside FILE, its name up to the first '.' followed by 'ps', as\n"
    "                the program does; a name without a '.' followed by '.ps')\n"
    "  --density N   white dots in 256 (0..255; the program's start value is 125)\n"
    "  --invert      use every depth level d as 63 - d\n"
    "Several files: one line each, going on after a bad one; exit status 1 if any\n"
    "failed.\n";

// One picture's document; 0 when it was written, 1 when not (the reason said on err).
int WriteOneDocument(const std::string& path, const std::string& target,
                     const PictureOptions& options, const OutputPlan& plan, std::ostream& out,
                     std::ostream& err) {
  try {
    auto batch = StartPictureBatch(path, kViewPostScript, options.settings);
    AppState& app = batch->app;
    PictureRequest request = CurrentPictureRequest(app);
    request.postScript.path = target;
    if (!MayWriteOutput(plan, path, target, "ps", err)) return 1;
    // The program's own check before an export; a folder that is not there (or no longer,
    // when it could tell no free space) is left to the write, which names the real problem.
    const std::string folder = FolderPart(target).empty() ? "." : FolderPart(target);
    if (!WrittenThrough(target) && std::filesystem::is_directory(folder) &&
        FreeSpace(batch->machine.dos, folder) < kExportSpaceNeeded &&
        std::filesystem::is_directory(folder)) {
      err << "depthweave ps: " << OneLine(target) << ": not enough space on destination drive\n";
      return 1;
    }
    if (!PictureIsDrawable(*batch, path, err, "ps")) return 1;
    DecodeResult result =
        DecodePicture(batch->machine, *app.picture, request, app.input, app.LastKey);
    if (result.outcome == DecodeOutcome::BadData) {
      err << "depthweave ps: " << OneLine(path) << ": damaged picture data; no document written\n";
      return 1;
    }
    if (!NamesStandardOutput(target)) out << OneLine(target) << "\n";
    return 0;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "ps", e);
    return 1;
  }
}

}  // namespace

int RunPs(const Arguments& args, std::ostream& out, std::ostream& err) {
  return RunPrintCommand(args, "ps", kPsUsage, "ps", out, err,
                         [&](const std::string& path, const std::string& target,
                             const PictureOptions& options, const OutputPlan& plan) {
                           return WriteOneDocument(path, target, options, plan, out, err);
                         });
}

}  // namespace dw
