// depthweave info: what a depth picture holds and whether the program would draw it.
#include <ostream>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/picture_options.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

constexpr const char* kInfoUsage =
    "Usage: depthweave info FILE\n"
    "Shows a depth picture's title, repeat factors, number of output rows and checksum\n"
    "verdict. Exit status 0 when the program would draw it, 1 when not.\n";

}  // namespace

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(args, {}, {"--help", "-h"});
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kInfoUsage;
    return 0;
  }
  std::string problem = parsed.error;
  if (problem.empty() && parsed.positional.size() != 1) problem = "expected one FILE";
  if (problem.empty()) problem = EmptyNameProblem(parsed);
  if (!problem.empty()) {
    return ReportUsageError(err, "info", problem);
  }
  const std::string& path = parsed.positional[0];
  try {
    auto batch = StartPictureBatch(path, kViewCountRows, AppSettings{});
    AppState& app = batch->app;
    PictureVerdict verdict = ValidatePictureFile(batch->machine, path, app.picture->stereo.graphics,
                                                 app.MessageText, app.picture->decoder.buffer);
    out << "File:         " << path << "\n";
    if (verdict == PictureVerdict::ChecksumError) {
      out << "Checksum:     error\n";
      err << "depthweave info: " << path << ": " << VerdictProblem(verdict) << "\n";
      return 1;
    }
    InputFile file = OpenInputFile(batch->machine.dos, path);
    PictureHeader header = ReadPictureHeader(file);
    CloseInputFile(file);
    out << "Title:        " << header.PictureTitle << "\n";
    if (verdict == PictureVerdict::IncompleteHeader) {
      out << "Checksum:     valid\n";
      err << "depthweave info: " << path << ": " << VerdictProblem(verdict) << "\n";
      return 1;
    }
    out << "Factors:      horizontal " << int{header.HorizontalFactor} << ", vertical "
        << int{header.VerticalFactor} << "\n";
    out << "Checksum:     valid\n";
    if (verdict == PictureVerdict::BadFactors) {
      err << "depthweave info: " << path << ": " << VerdictProblem(verdict) << "\n";
      return 1;
    }
    PictureRequest request;
    request.mode = kViewCountRows;
    request.path = path;
    uint8_t lastKey = 0;
    DecodeResult result = DecodePicture(batch->machine, *app.picture, request, app.input, lastKey);
    // Counted in full: the program's own row counter is 16 bits wide.
    out << "Output rows:  " << result.rowsDecoded << "\n";
    if (result.outcome == DecodeOutcome::BadData) {
      err << "depthweave info: " << path << ": damaged picture data (a back-reference to no "
          << "earlier pair) after " << result.rowsDecoded << " rows\n";
      return 1;
    }
    return 0;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "info", e);
    return 1;
  }
}

}  // namespace dw
