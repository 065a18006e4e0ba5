// Shared options and the validation step of the picture commands.
#include "cli/picture_options.h"

#include <ostream>

#include "cli/file_kinds.h"
#include "cli/printable_stream.h"

namespace dw {

std::string ReadPictureOptions(const ParsedArguments& parsed, PictureOptions& options) {
  // Without --density the settings keep their value.
  if (auto it = parsed.values.find("--density"); it != parsed.values.end()) {
    // The 0..255 bounds keep the value whole in the uint8_t below.
    std::optional<int> density = ParseNumber(it->second, 0, 255);
    if (!density) return "--density takes a whole number from 0 to 255";
    options.settings.DotDensity = static_cast<uint8_t>(*density);
  }
  // Set either way, so a missing --invert clears it.
  options.settings.InvertDepth = parsed.flags.count("--invert") > 0;
  // Only --red-blue changes the pair; without it the setting stays as it was.
  if (parsed.flags.count("--red-blue")) options.settings.RedGreenPair = false;
  return "";
}

std::string PictureProblem(const std::string& path, PictureVerdict verdict) {
  // A recognised format of another kind is named instead of the verdict's reason.
  if (const char* format = KnownFormatOfFile(path); format != nullptr) {
    return std::string("not a depth picture (") + format + ")";
  }
  return VerdictProblem(verdict);
}

bool PictureIsDrawable(Batch& batch, const std::string& path, std::ostream& err,
                       const char* command) {
  AppState& app = batch.app;
  PictureVerdict verdict = ValidatePictureFile(batch.machine, path, app.picture->stereo.graphics,
                                               app.MessageText, app.picture->decoder.buffer);
  // Kept on the app so later decoding in this batch sees it; false for every refused verdict.
  app.ChecksumOk = verdict == PictureVerdict::Valid;
  if (verdict == PictureVerdict::Valid) return true;
  err << "depthweave " << command << ": " << OneLine(path) << ": " << PictureProblem(path, verdict)
      << "\n";
  return false;
}

void ReportRuntimeError(std::ostream& err, const char* command, const RuntimeError& error) {
  err << "depthweave " << command << ": " << OneLine(error.what()) << " (run-time error "
      << error.code() << ")\n";
}

void ReportHostOutputError(std::ostream& err, const char* command, const HostOutputError& error) {
  // Converted so host output failures print in the same form and numbering as run-time errors.
  ReportRuntimeError(err, command, AsRuntimeError(error));
}

}  // namespace dw
