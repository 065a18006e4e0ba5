// Output names for one picture or several.
#include "cli/output_plan.h"

#include <filesystem>

#include "cli/arguments.h"
#include "platform/host/same_file.h"
#include "platform/host/standard_output.h"
#include "postscript/postscript_writer.h"

namespace dw {

std::string PlanOutputs(const std::string& option, size_t pictures, OutputPlan& plan) {
  plan.option = option;
  plan.intoFolder = !option.empty() && option.back() == '/';
  if (pictures > 1 && !option.empty() && !plan.intoFolder) {
    return "with several files, -o must name a folder, written as DIR/";
  }
  return "";
}

std::string FolderProblem(const OutputPlan& plan) {
  if (!plan.intoFolder) return "";
  std::string folder = plan.option;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::error_code ec;
  const auto status = std::filesystem::status(folder, ec);
  if (status.type() == std::filesystem::file_type::not_found) return "no such folder";
  if (status.type() != std::filesystem::file_type::directory) return "not a folder";
  return "";
}

std::string OutputFor(const OutputPlan& plan, const std::string& picture,
                      const std::string& extension) {
  if (!plan.option.empty() && !plan.intoFolder) return plan.option;
  const std::string folder = plan.intoFolder ? plan.option : FolderPart(picture);
  return folder + BaseName(NamePart(picture)) + extension;
}

bool ClaimOutput(OutputPlan& plan, const std::string& output) {
  if (NamesStandardOutput(output)) return true;
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(output, ec).string();
  if (ec) key = std::filesystem::absolute(output, ec).lexically_normal().string();
  return plan.written.insert(key).second;
}

bool MayWriteOutput(OutputPlan& plan, const std::string& picture, const std::string& output,
                    const char* command, std::ostream& err) {
  if (SameHostFile(picture, output)) {
    err << "depthweave " << command << ": " << output << ": output would replace the input\n";
    return false;
  }
  if (!ClaimOutput(plan, output)) {
    err << "depthweave " << command << ": " << output << ": already written for another file; "
        << picture << " skipped\n";
    return false;
  }
  return true;
}

}  // namespace dw
