// depthweave replay: the interactive program on the headless machine, fed from a key script,
// writing every screen the program waits on as a snapshot.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/printable_stream.h"
#include "cli/replay.h"
#include "cli/replay_script.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

// The snapshot names given here (NNNN.txt, .attr, .png and beeps.txt) are the same names
// SnapshotsIn looks for when it clears an earlier run.
constexpr const char* kReplayUsage =
    "Usage: depthweave replay SCRIPT --snapshots DIR [--png-text] [--overwrite]\n"
    "Runs the interactive program without a display, typing the keys of SCRIPT each\n"
    "time it waits for input, and writes every screen it waits on into DIR: NNNN.txt\n"
    "and NNNN.attr in text mode, NNNN.png in graphics mode, and beeps.txt with the\n"
    "tones sounded. --png-text also writes each text screen as it looks, NNNN.png\n"
    "(640 x 400). A DIR that holds the snapshots of an earlier run is refused;\n"
    "--overwrite removes them first.\n"
    "Script: one key per character; named keys <Enter> <Esc> <Space> <Tab>\n"
    "<Backspace> <Lt> <F1>..<F10> <Up> <Down> <Left> <Right> <Home> <End> <PgUp>\n"
    "<PgDn> <Insert> <Delete>; mouse <MouseUp> <MouseDown> <MouseLeft> <MouseRight>\n"
    "<LeftClick> <RightClick>; <Quit> asks the program to quit as a closed window\n"
    "does; {N} before a key types it after N more checks for a waiting key; lines\n"
    "starting with # are comments.\n"
    "Drives: C: the current folder, D: the samples, E: home; DEPTHWEAVE_DRIVE_A..G\n"
    "map others.\n";

// Scripts are small: a larger file is no script, and is not read into memory.
constexpr uint64_t kMaxScriptBytes = 16u << 20;

// Reads the whole script through the machine's file services, which refuse folders, FIFOs and
// devices before opening them; returns why it cannot be read, or "".
std::string ReadScript(const std::string& path, std::string& text) {
  // Every open or read failure arrives as a RuntimeError and is returned as its message, never
  // thrown on to the caller.
  try {
    const DosState host = HostFileAccess();
    InputFile file = OpenInputFile(host, path);
    // The size is checked before the buffer is sized, so an oversized file is never allocated or
    // read.
    if (file.size > kMaxScriptBytes) return path + ": larger than 16 MiB";
    text.resize(static_cast<size_t>(file.size));
    // The string is shrunk to the bytes ReadBlock actually returned, in case it gave fewer than
    // the reported size.
    text.resize(ReadBlock(file, reinterpret_cast<uint8_t*>(text.data()), text.size()));
    return "";
  } catch (const RuntimeError& e) {
    return e.what();
  }
}

// The names of a folder's snapshot files: NNNN.txt, NNNN.attr, NNNN.png and beeps.txt.
std::vector<std::string> SnapshotsIn(const std::string& folder) {
  // Errors go into ec instead of being thrown: a folder that cannot be listed gives an empty list,
  // so no earlier run is seen and nothing is removed.
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // Subfolders and other non-regular entries are never counted, even when their names match.
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    const size_t dot = name.find('.');
    // A name with no dot gives npos, and npos + 1 wraps to 0, so the extension is the whole name;
    // the dot == 4 test below still rules such a name out.
    const std::string stem = name.substr(0, dot), extension = name.substr(dot + 1);
    // "0012.png" matches; "12.png" (dot at 2), "00a1.txt" and "0012.txt.bak" (extension "txt.bak")
    // do not.
    const bool numbered = dot == 4 && stem.find_first_not_of("0123456789") == std::string::npos &&
                          (extension == "txt" || extension == "attr" || extension == "png");
    if (numbered || name == "beeps.txt") names.push_back(name);
  }
  // Sorted so the error message can quote a predictable first name, e.g. "0001.attr" before
  // "0001.txt".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int RunReplay(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed =
      ParseArguments(args, {"--snapshots"}, {"--help", "-h", "--png-text", "--overwrite"});
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kReplayUsage;
    return 0;
  }
  std::string problem = parsed.error;
  // Exactly one positional argument is accepted; a second script is an error, not a second run.
  if (problem.empty() && parsed.positional.size() != 1) problem = "expected one SCRIPT";
  const std::string folder = OptionValue(parsed, {"--snapshots"});
  // Only a missing --snapshots is reported here; a value that was given but is empty goes on to
  // EmptyNameProblem.
  if (problem.empty() && folder.empty() && !parsed.values.count("--snapshots")) {
    problem = "--snapshots DIR is required";
  }
  if (problem.empty()) problem = EmptyNameProblem(parsed);
  if (!problem.empty()) {
    return ReportUsageError(err, "replay", problem);
  }
  // The script is read and parsed before the snapshot folder is made, so a script that cannot be
  // read or parsed leaves no new folder behind.
  const std::string& scriptPath = parsed.positional[0];
  std::string text;
  if (std::string why = ReadScript(scriptPath, text); !why.empty()) {
    err << "depthweave replay: cannot read the script: " << OneLine(why) << "\n";
    return 1;
  }
  std::deque<ScriptEvent> events;
  if (std::string e = ParseReplayScript(text, events); !e.empty()) {
    err << "depthweave replay: " << OneLine(scriptPath) << ": " << OneLine(e) << "\n";
    return 1;
  }
  std::error_code ec;
  // The result is judged by is_directory, not by ec, so an existing folder is accepted; ec only
  // adds its reason to the message when making the folder failed.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    err << "depthweave replay: " << OneLine(folder) << ": cannot make the snapshot folder"
        << (ec ? ": " + ec.message() : std::string()) << "\n";
    return 1;
  }
  // Snapshots of an earlier run would pass for part of this one.
  const std::vector<std::string> earlier = SnapshotsIn(folder);
  // A run is refused if any snapshot file is already present, unless --overwrite was given; the
  // message quotes only the first name and adds "..." when there are more.
  if (!earlier.empty() && !parsed.flags.count("--overwrite")) {
    err << "depthweave replay: " << OneLine(folder) << ": holds snapshots of an earlier run ("
        << OneLine(earlier.front()) << (earlier.size() > 1 ? ", ..." : "")
        << "); --overwrite removes them first\n";
    return 1;
  }
  // Only the snapshot files SnapshotsIn listed are removed; any other file in the folder is left
  // alone.
  for (const std::string& name : earlier) {
    // remove returns false without setting ec when the file has already gone, which is not treated
    // as a failure.
    if (!std::filesystem::remove(std::filesystem::path(folder) / name, ec) && ec) {
      err << "depthweave replay: " << OneLine(folder) << "/" << OneLine(name)
          << ": cannot remove it: " << ec.message() << "\n";
      return 1;
    }
  }
  // The session is started only after the folder is cleared, so numbering begins in an empty
  // folder.
  auto session = StartReplaySession(folder);
  // The parsed events are moved into the front end, which feeds them to the program as it waits
  // for keys.
  session->frontEnd.script = std::move(events);
  session->snapshots.textPng = parsed.flags.count("--png-text") > 0;
  const int code = RunReplaySession(*session, err);
  // The snapshot count is printed even when the run ended with an error, so a partial run still
  // reports how far it got.
  out << session->snapshots.count << " snapshots\n";
  return code;
}

}  // namespace dw
