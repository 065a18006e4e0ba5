// The argument handling and the loop over pictures of ps and pdf.
#include "cli/print_commands.h"

#include <ostream>

#include "cli/arguments.h"
#include "cli/file_kinds.h"
#include "cli/printable_stream.h"

namespace dw {

int RunPrintCommand(const Arguments& args, const char* command, const char* usage,
                    const char* extension, std::ostream& out, std::ostream& err,
                    const WriteOnePrint& writeOne) {
  // The first list holds options that take a value, the second bare flags.
  ParsedArguments parsed =
      ParseArguments(args, {"-o", "--output", "--density"}, {"--invert", "--help", "-h"});
  // Help is answered before any check, so it prints usage and exits 0 even beside bad options.
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << usage;
    return 0;
  }
  PictureOptions options;
  OutputPlan plan;
  // The checks run in order and the first problem found is the one reported.
  std::string problem = parsed.error;
  if (problem.empty() && parsed.positional.empty()) problem = "expected a FILE";
  if (problem.empty()) problem = ReadPictureOptions(parsed, options);
  if (problem.empty()) problem = EmptyNameProblem(parsed);
  if (problem.empty()) {
    problem = PlanOutputs(OptionValue(parsed, {"-o", "--output"}), parsed.positional.size(), plan);
  }
  if (!problem.empty()) return ReportUsageError(err, command, problem);
  // A bad folder is not a usage error: it exits 1, not through ReportUsageError.
  if (const std::string folder = FolderProblem(plan); !folder.empty()) {
    err << "depthweave " << command << ": " << OneLine(plan.option) << ": " << folder << "\n";
    return 1;
  }
  if (!OutputsSpareInputs(plan, parsed.positional, extension, command, err)) return 1;
  // Only a named file is checked for its extension; outputs in a folder are named with it anyway.
  if (!plan.intoFolder) {
    if (const std::string name = OutputFormatProblem(plan.option, {extension}); !name.empty()) {
      return ReportUsageError(err, command, name);
    }
  }
  int failed = 0;
  for (const std::string& path : parsed.positional) {
    const std::string target = OutputFor(plan, path, extension);
    const int result = writeOne(path, target, options, plan);
    // Only a written output is claimed, so a failed picture leaves its name free for a later one.
    if (result == 0) ClaimOutput(plan, target);
    // Results are 0 or 1, so the OR is 1 when any picture failed, and the loop still goes on.
    failed |= result;
  }
  return failed;
}

}  // namespace dw
