// depthweave info: what a depth picture holds and whether the program would draw it. One
// picture gets a block of labelled lines; several get one line each.
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/picture_options.h"
#include "cli/printable_stream.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

constexpr const char* kInfoUsage =
    "Usage: depthweave info FILE...\n"
    "Shows a depth picture's title, repeat factors, number of output rows and\n"
    "checksum verdict. Exit status 0 when the program would draw it, 1 when not.\n"
    "Several files get one line each, and exit status 1 when any would not be drawn.\n";

// What could be learnt of a picture; a field is empty when the file ended before it.
struct PictureFacts {
  bool checksumValid = false;
  std::optional<std::string> title;
  std::optional<std::pair<int, int>> factors;
  std::optional<uint64_t> rows;
  bool otherKind = false;  // a file of another kind (an image, a document): no facts to show
};

// Learns what it can; writes the reason a picture would not be drawn on err and returns 1 then.
int Examine(const std::string& path, PictureFacts& facts, std::ostream& err) {
  auto batch = StartPictureBatch(path, kViewCountRows, AppSettings{});
  AppState& app = batch->app;
  const PictureVerdict verdict =
      ValidatePictureFile(batch->machine, path, app.picture->stereo.graphics, app.MessageText,
                          app.picture->decoder.buffer);
  auto refuse = [&] {
    const std::string problem = PictureProblem(path, verdict);
    facts.otherKind = problem.rfind("not a depth picture", 0) == 0;
    err << "depthweave info: " << OneLine(path) << ": " << problem << "\n";
    return 1;
  };
  if (verdict == PictureVerdict::ChecksumError) return refuse();
  facts.checksumValid = true;
  InputFile file = OpenInputFile(batch->machine.dos, path);
  PictureHeader header = ReadPictureHeader(file);
  CloseInputFile(file);
  facts.title = header.PictureTitle;
  if (verdict == PictureVerdict::IncompleteHeader) return refuse();
  facts.factors = {int{header.HorizontalFactor}, int{header.VerticalFactor}};
  if (verdict == PictureVerdict::BadFactors) return refuse();
  PictureRequest request;
  request.mode = kViewCountRows;
  request.path = path;
  uint8_t lastKey = 0;
  DecodeResult result = DecodePicture(batch->machine, *app.picture, request, app.input, lastKey);
  // Counted in full: the program's own row counter is 16 bits wide.
  facts.rows = result.rowsDecoded;
  if (result.outcome == DecodeOutcome::BadData) {
    err << "depthweave info: " << OneLine(path) << ": damaged picture data (a back-reference to no "
        << "earlier pair) after " << result.rowsDecoded << " rows\n";
    return 1;
  }
  return 0;
}

void WriteBlock(std::ostream& out, const std::string& path, const PictureFacts& facts) {
  out << "File:         " << OneLine(path) << "\n";
  if (facts.title) out << "Title:        " << OneLine(*facts.title) << "\n";
  if (facts.factors) {
    out << "Factors:      horizontal " << facts.factors->first << ", vertical "
        << facts.factors->second << "\n";
  }
  out << "Checksum:     " << (facts.checksumValid ? "valid" : "error") << "\n";
  if (facts.rows) out << "Output rows:  " << *facts.rows << "\n";
}

// FILE: valid|error, factors H x V, N rows, "TITLE"
void WriteLine(std::ostream& out, const std::string& path, const PictureFacts& facts) {
  out << OneLine(path) << ": checksum " << (facts.checksumValid ? "valid" : "error");
  if (facts.factors) out << ", factors " << facts.factors->first << " x " << facts.factors->second;
  if (facts.rows) out << ", " << *facts.rows << " rows";
  if (facts.title) out << ", \"" << OneLine(*facts.title) << "\"";
  out << "\n";
}

}  // namespace

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(args, {}, {"--help", "-h"});
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kInfoUsage;
    return 0;
  }
  std::string problem = parsed.error;
  if (problem.empty() && parsed.positional.empty()) problem = "expected a FILE";
  if (problem.empty()) problem = EmptyNameProblem(parsed);
  if (!problem.empty()) return ReportUsageError(err, "info", problem);
  const bool several = parsed.positional.size() > 1;
  int failed = 0;
  for (const std::string& path : parsed.positional) {
    PictureFacts facts;
    try {
      failed |= Examine(path, facts, err);
    } catch (const RuntimeError& e) {
      ReportRuntimeError(err, "info", e);
      failed = 1;
      continue;  // nothing was learnt: the file could not be read
    }
    if (facts.otherKind) continue;  // the line on err says what it is
    several ? WriteLine(out, path, facts) : WriteBlock(out, path, facts);
  }
  return failed;
}

}  // namespace dw
