// Command-line dispatch: the command word picks the batch command; --version, --help and
// `help [COMMAND]`.
#include "cli/commands.h"

#include <ostream>

#include "cli/arguments.h"
#include "cli/printable_stream.h"

namespace dw {
namespace {

using CommandFunction = int (*)(const Arguments&, std::ostream&, std::ostream&);

struct Command {
  const char* name;
  CommandFunction run;
};

int RunHelpCommand(const Arguments& args, std::ostream& out, std::ostream& err);

constexpr Command kCommands[] = {
    {"info", RunInfo},     {"ps", RunPs},         {"pdf", RunPdf},          {"render", RunRender},
    {"encode", RunEncode}, {"make", RunMake},     {"depth", RunDepth},      {"animate", RunAnimate},
    {"reveal", RunReveal}, {"replay", RunReplay}, {"help", RunHelpCommand},
};

// After the front ends' part, which the caller gives. Every line fits an 80-column terminal.
constexpr const char* kUsage =
    "\n"
    "Commands:\n"
    "  info FILE...         title, repeat factors, output rows and checksum verdict\n"
    "  ps FILE...           the PostScript print document of a depth picture\n"
    "  pdf FILE...          the same print as a one-page PDF\n"
    "  render FILE... -o PNG\n"
    "                       a screen view or the print as a PNG image\n"
    "  encode DEPTH -o RLE  a depth picture from a grey depth map (PNG, PGM, JPEG,\n"
    "                       TIFF or WebP)\n"
    "  make DEPTH -o OUT    a stereogram of any size from a depth map, a depth\n"
    "                       picture, a 3D model or words, as PNG or PDF\n"
    "  animate SOURCE... -o OUT\n"
    "                       an animated stereogram (PNG, GIF, WebP, frames or\n"
    "                       video) in which only what moves changes\n"
    "  depth SOURCE -o PNG  the depth a 3D model, words or a depth map gives, as a\n"
    "                       16-bit grey PNG\n"
    "  reveal IMAGE -o PNG  the depth hidden in a stereogram made by anyone, as a\n"
    "                       16-bit grey PNG, with an anaglyph or a pair to see it\n"
    "  replay SCRIPT --snapshots DIR\n"
    "                       the interactive program without a display, fed from a\n"
    "                       key script, writing every screen it waits on\n"
    "  help [COMMAND]       this text, or the usage and options of COMMAND\n"
    "\n"
    "  --version            print the version\n"
    "  --help               print this text\n"
    "\n"
    "Run 'depthweave help COMMAND' (or 'depthweave COMMAND --help') for a command's\n"
    "usage and options.\n";

constexpr const char* kHelpUsage =
    "Usage: depthweave help [COMMAND]\n"
    "Prints the usage and options of COMMAND, as 'depthweave COMMAND --help' does;\n"
    "without one, the program's usage and its list of commands.\n";

const Command* FindCommand(const std::string& name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

int UnknownCommand(std::ostream& err, const std::string& name) {
  return ReportUsageError(err, "", "unknown command '" + name + "'");
}

// `help COMMAND` is `COMMAND --help`, and `help help` is help's own usage. Plain `help` is
// `--help`, which Dispatch answers, since it alone knows the front ends' part.
int RunHelpCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(args, {}, {"--help", "-h"});
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kHelpUsage;
    return 0;
  }
  if (!parsed.error.empty()) return ReportUsageError(err, "help", parsed.error);
  if (parsed.positional.size() != 1) {
    return ReportUsageError(err, "help", "it takes one command name, or none");
  }
  const std::string& name = parsed.positional[0];
  const Command* command = FindCommand(name);
  if (command == nullptr) return UnknownCommand(err, name);
  return command->run({"--help"}, out, err);
}

int Dispatch(const Arguments& args, std::ostream& out, std::ostream& err,
             const std::string& frontEndHelp) {
  const std::string& word = args[0];
  Arguments rest(args.begin() + 1, args.end());
  if (word == "--version") {
    out << "depthweave " << DEPTHWEAVE_VERSION << "\n";
    return 0;
  }
  if (word == "--help" || word == "-h" || (word == "help" && rest.empty())) {
    out << frontEndHelp << kUsage;
    return 0;
  }
  const Command* command = FindCommand(word);
  if (command == nullptr) return UnknownCommand(err, word);
  return command->run(rest, out, err);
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
