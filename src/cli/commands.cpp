// Command-line dispatch: the command word picks the batch command; --version and --help.
#include "cli/commands.h"

#include <ostream>

#include "cli/arguments.h"
#include "cli/printable_stream.h"

namespace dw {
namespace {

// After the front ends' part, which the caller gives.
constexpr const char* kUsage =
    "\n"
    "Commands:\n"
    "  info FILE...         title, repeat factors, output rows and checksum verdict\n"
    "  ps FILE...           the PostScript print document of a depth picture\n"
    "  pdf FILE...          the same print as a one-page PDF\n"
    "  render FILE... -o PNG\n"
    "                       a screen view or the print as a PNG image\n"
    "  encode DEPTH -o RLE  a depth picture from a grey depth map (PNG or PGM)\n"
    "  make DEPTH -o OUT    a stereogram of any size from a depth map or depth picture,\n"
    "                       as PNG or PDF\n"
    "  depth SOURCE -o PNG  the depth a 3D model or depth map gives, as a 16-bit grey PNG\n"
    "  replay SCRIPT --snapshots DIR\n"
    "                       the interactive program without a display, fed from a key\n"
    "                       script, writing every screen it waits on\n"
    "\n"
    "Run 'depthweave COMMAND --help' for a command's options.\n"
    "  --version            print the version\n";

}  // namespace

namespace {

int Dispatch(const Arguments& args, std::ostream& out, std::ostream& err,
             const std::string& frontEndHelp) {
  const std::string& command = args[0];
  Arguments rest(args.begin() + 1, args.end());
  if (command == "--version") {
    out << "depthweave " << DEPTHWEAVE_VERSION << "\n";
    return 0;
  }
  if (command == "--help" || command == "-h") {
    out << frontEndHelp << kUsage;
    return 0;
  }
  if (command == "info") return RunInfo(rest, out, err);
  if (command == "ps") return RunPs(rest, out, err);
  if (command == "render") return RunRender(rest, out, err);
  if (command == "encode") return RunEncode(rest, out, err);
  if (command == "replay") return RunReplay(rest, out, err);
  if (command == "make") return RunMake(rest, out, err);
  if (command == "depth") return RunDepth(rest, out, err);
  if (command == "pdf") return RunPdf(rest, out, err);
  return ReportUsageError(err, "", "unknown command '" + command + "'");
}

}  // namespace

int RunCommandLine(const Arguments& args, std::ostream& out, std::ostream& err,
                   const std::string& frontEndHelp) {
  if (args.empty()) return -1;
  // Titles, file names and script lines come from outside: nothing printed reaches the
  // terminal as a control sequence.
  // The streams keep nothing back (but an unfinished character), so what is printed reaches
  // out and err in order, and a failure to write shows there.
  PrintableStream printableOut(out), printableErr(err);
  return Dispatch(args, printableOut, printableErr, frontEndHelp);
}

}  // namespace dw
