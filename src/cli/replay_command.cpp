// depthweave replay: the interactive program on the headless machine, fed from a key script,
// writing every screen the program waits on as a snapshot.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/replay.h"
#include "cli/replay_script.h"

namespace dw {
namespace {

constexpr const char* kReplayUsage =
    "Usage: depthweave replay SCRIPT --snapshots DIR [--png-text]\n"
    "Runs the interactive program without a display, typing the keys of SCRIPT each time it\n"
    "waits for input, and writes every screen it waits on into DIR: NNNN.txt and NNNN.attr in\n"
    "text mode, NNNN.png in graphics mode, and beeps.txt with the tones sounded. --png-text\n"
    "also writes each text screen as it looks, NNNN.png (640 x 400).\n"
    "Script: one key per character; named keys <Enter> <Esc> <Space> <Tab> <Backspace> <Lt>\n"
    "<F1>..<F10> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Insert> <Delete>;\n"
    "mouse <MouseUp> <MouseDown> <MouseLeft> <MouseRight> <LeftClick> <RightClick>; <Quit>\n"
    "asks the program to quit as a closed window does; {N} before a key types it after N more\n"
    "checks for a waiting key; lines starting with # are comments.\n"
    "Drives: C: the current folder, D: the samples, E: home; DEPTHWEAVE_DRIVE_A..G map others.\n";

}  // namespace

int RunReplay(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(args, {"--snapshots"}, {"--help", "-h", "--png-text"});
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kReplayUsage;
    return 0;
  }
  std::string problem = parsed.error;
  if (problem.empty() && parsed.positional.size() != 1) problem = "expected one SCRIPT";
  const std::string folder = OptionValue(parsed, {"--snapshots"});
  if (problem.empty() && folder.empty()) problem = "--snapshots DIR is required";
  if (!problem.empty()) {
    err << "depthweave replay: " << problem << "\n" << kReplayUsage;
    return 2;
  }
  const std::string& scriptPath = parsed.positional[0];
  std::ifstream scriptFile(scriptPath, std::ios::binary);
  if (!scriptFile || std::filesystem::is_directory(scriptPath)) {
    err << "depthweave replay: " << scriptPath << ": cannot read the script\n";
    return 1;
  }
  std::stringstream text;
  text << scriptFile.rdbuf();
  std::deque<ScriptEvent> events;
  if (std::string e = ParseReplayScript(text.str(), events); !e.empty()) {
    err << "depthweave replay: " << scriptPath << ": " << e << "\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) {
    err << "depthweave replay: " << folder << ": cannot make the snapshot folder"
        << (ec ? ": " + ec.message() : std::string()) << "\n";
    return 1;
  }
  auto session = StartReplaySession(folder);
  session->frontEnd.script = std::move(events);
  session->snapshots.textPng = parsed.flags.count("--png-text") > 0;
  const int code = RunReplaySession(*session, err);
  out << session->snapshots.count << " snapshots\n";
  return code;
}

}  // namespace dw
