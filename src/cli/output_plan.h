// Where the picture commands put their output when given one picture or several: -o names a
// file (one picture only), a folder written as DIR/ (each output named after its picture), or
// nothing (each output beside its picture). Two pictures of the same name never end in one
// output: the second is refused rather than written over the first.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dw {

struct OutputPlan {
  std::string option;             // the -o value as given, "" when none
  bool intoFolder = false;        // option ends in '/'
  std::set<std::string> written;  // outputs made so far in this run, as absolute paths
};

// Checks the -o value against the number of pictures; returns a usage problem or "".
std::string PlanOutputs(const std::string& option, size_t pictures, OutputPlan& plan);

// When -o names a folder (DIR/) that is not there or is no folder, what to say; else "".
std::string FolderProblem(const OutputPlan& plan);

// The output for a picture: the -o file, or the picture's name up to its first '.' followed by
// extension, in the -o folder or else beside the picture (the program's own naming); a name
// without a dot is followed by '.' and extension ("noext" gives "noext.ps", not "ps").
std::string OutputFor(const OutputPlan& plan, const std::string& picture,
                      const std::string& extension);

// Notes an output made for a picture; false when this run already made it for another picture.
// Only a written output is claimed: a picture that fails leaves its name to a later one.
bool ClaimOutput(OutputPlan& plan, const std::string& output);

// Whether `command` may write `output` for `picture`: not over the picture itself, and not
// over what this run already made for another picture. When not, the reason is said on err.
bool MayWriteOutput(const OutputPlan& plan, const std::string& picture, const std::string& output,
                    const char* command, std::ostream& err);

// Whether `output`, made from `owner`, leaves every one of `inputs` (compared as files, so links
// count; empty names are passed over). When not, one line names the input and the owner.
bool OutputSparesInputs(const std::string& output, const std::string& owner,
                        const std::vector<std::string>& inputs, const char* command,
                        std::ostream& err);

// The same for every output the plan gives the pictures, checked before anything is written.
bool OutputsSpareInputs(const OutputPlan& plan, const std::vector<std::string>& pictures,
                        const std::string& extension, const char* command, std::ostream& err);

// Whether `command` refuses to write `what` ("a PNG image") to `output`: binary bytes into a
// terminal on standard output would garble it. When it does, one line says so on err.
bool RefusesBinaryOnTerminal(const std::string& output, const char* what, const char* command,
                             std::ostream& err);

}  // namespace dw
