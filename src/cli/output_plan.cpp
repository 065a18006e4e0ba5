// Output names for one picture or several.
#include "cli/output_plan.h"

#include <filesystem>

#include "cli/arguments.h"
#include "cli/printable_stream.h"
#include "platform/host/same_file.h"
#include "platform/host/standard_output.h"
#include "platform/host/terminal_streams.h"
#include "postscript/postscript_writer.h"

namespace dw {

std::string PlanOutputs(const std::string& option, size_t pictures, OutputPlan& plan) {
  plan.option = option;
  // "out/" plans a folder, "out" a single file.
  plan.intoFolder = !option.empty() && option.back() == '/';
  // One named file cannot take several pictures; with no -o or a single picture anything passes.
  if (pictures > 1 && !option.empty() && !plan.intoFolder) {
    return "with several files, -o must name a folder, written as DIR/";
  }
  return "";
}

std::string FolderProblem(const OutputPlan& plan) {
  if (!plan.intoFolder) return "";
  // Trailing slashes come off below, but a lone "/" is kept, so "out//" is checked as "out".
  std::string folder = plan.option;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  // With an error code, a missing path gives not_found, while any other failure to look gives a
  // type that is no directory and so reads "not a folder".
  const auto status = std::filesystem::status(folder, ec);
  if (status.type() == std::filesystem::file_type::not_found) return "no such folder";
  if (status.type() != std::filesystem::file_type::directory) return "not a folder";
  return "";
}

std::string OutputFor(const OutputPlan& plan, const std::string& picture,
                      const std::string& extension) {
  // A named file is used as given; PlanOutputs allows this only for one picture.
  if (!plan.option.empty() && !plan.intoFolder) return plan.option;
  // A folder option ends in '/', so it joins directly to the name.
  const std::string folder = plan.intoFolder ? plan.option : FolderPart(picture);
  const std::string name = NamePart(picture);
  // The program's own naming gives a bare extension for a name without a dot ("ps"), which
  // could be another picture of the run; the batch commands keep the name instead.
  const std::string base = name.find('.') == std::string::npos ? name + "." : BaseName(name);
  return folder + base + extension;
}

namespace {

// An output as the plan remembers it: its absolute path with links resolved.
std::string OutputKey(const std::string& output) {
  std::error_code ec;
  // Resolving links makes two spellings of one file give one key.
  std::string key = std::filesystem::weakly_canonical(output, ec).string();
  // When resolving fails, the absolute path with "." and ".." removed is used instead, so
  // "a/../b.ps" and "b.ps" still match.
  if (ec) key = std::filesystem::absolute(output, ec).lexically_normal().string();
  return key;
}

}  // namespace

bool ClaimOutput(OutputPlan& plan, const std::string& output) {
  // Standard output is never recorded, so each picture may write to "-".
  if (NamesStandardOutput(output)) return true;
  // insert reports false when the key was already there.
  return plan.written.insert(OutputKey(output)).second;
}

bool OutputSparesInputs(const std::string& output, const std::string& owner,
                        const std::vector<std::string>& inputs, const char* command,
                        std::ostream& err) {
  for (const std::string& input : inputs) {
    // SameHostFile compares the files themselves, so a link to an input counts as that input.
    if (input.empty() || !SameHostFile(input, output)) continue;
    err << "depthweave " << command << ": " << OneLine(input) << ": the output of "
        << OneLine(owner);
    // The output's own name is added only when it is spelled differently from the clashing input.
    if (output != input) err << " (" << OneLine(ShownOutputName(output)) << ")";
    err << " would replace this input\n";
    return false;
  }
  return true;
}

bool OutputsSpareInputs(const OutputPlan& plan, const std::vector<std::string>& pictures,
                        const std::string& extension, const char* command, std::ostream& err) {
  // Every planned output is checked before anything is written, so a clash at the third picture
  // stops the run before the first is made.
  for (const std::string& picture : pictures) {
    if (!OutputSparesInputs(OutputFor(plan, picture, extension), picture, pictures, command, err))
      return false;
  }
  return true;
}

bool MayWriteOutput(const OutputPlan& plan, const std::string& picture, const std::string& output,
                    const char* command, std::ostream& err) {
  // This only looks at plan.written; the claim is made by the caller after a successful write.
  if (!OutputSparesInputs(output, picture, {picture}, command, err)) return false;
  if (!NamesStandardOutput(output) && plan.written.count(OutputKey(output)) > 0) {
    err << "depthweave " << command << ": " << OneLine(output)
        << ": already written for another file; " << OneLine(picture) << " skipped\n";
    return false;
  }
  return true;
}

bool RefusesBinaryOnTerminal(const std::string& output, const char* what, const char* command,
                             std::ostream& err) {
  // Refusal needs both: the output names standard output and that is a terminal; a file, pipe or
  // redirect passes.
  if (!NamesStandardOutput(output) || !StandardOutputIsTerminal()) return false;
  err << "depthweave " << command << ": standard output is a terminal, and " << what
      << " is not written into it (name a file with -o, or send it on with > or |)\n";
  return true;
}

}  // namespace dw
