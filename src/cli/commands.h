// The batch commands: each takes its arguments (after the command word), writes its report to
// out and its errors to err, and returns the process exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dw {

using Arguments = std::vector<std::string>;

int RunInfo(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPs(const Arguments& args, std::ostream& out, std::ostream& err);
int RunRender(const Arguments& args, std::ostream& out, std::ostream& err);
int RunEncode(const Arguments& args, std::ostream& out, std::ostream& err);
int RunReplay(const Arguments& args, std::ostream& out, std::ostream& err);
int RunMake(const Arguments& args, std::ostream& out, std::ostream& err);
int RunDepth(const Arguments& args, std::ostream& out, std::ostream& err);
int RunReveal(const Arguments& args, std::ostream& out, std::ostream& err);
int RunPdf(const Arguments& args, std::ostream& out, std::ostream& err);
int RunAnimate(const Arguments& args, std::ostream& out, std::ostream& err);

// Dispatches a whole command line (argv without the program name). Without arguments it
// returns -1: the caller starts the interactive program. frontEndHelp opens --help: the
// synopsis and how the interactive program starts, which the launcher knows.
int RunCommandLine(const Arguments& args, std::ostream& out, std::ostream& err,
                   const std::string& frontEndHelp = "");

}  // namespace dw
