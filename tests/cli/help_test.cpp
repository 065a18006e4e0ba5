// The help texts as the program prints them, front ends' part included: each fits an
// 80-column terminal, `depthweave help COMMAND` is `depthweave COMMAND --help`, and the main
// help lists every command and ends with where a command's help is.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Printed {
  int code;
  std::string out;
};

// Runs the program with the given (plain) arguments and keeps what it printed on standard
// output; standard error goes to the test's own.
Printed RunProgram(const std::string& arguments) {
  const std::string line = std::string("'") + DEPTHWEAVE_BINARY + "' " + arguments;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Every command, the help command included; the main help must list exactly these.
const char* const kCommands[] = {"info",    "ps",    "pdf",    "render", "encode", "make",
                                 "animate", "depth", "reveal", "replay", "help"};

// Characters, not bytes: a UTF-8 continuation byte takes no column.
size_t Columns(const std::string& line) {
  size_t columns = 0;
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
  return columns;
}

TEST(Help, EveryTextFitsAnEightyColumnTerminal) {
  std::set<std::string> words = {"--help"};
  for (const char* command : kCommands) words.insert(std::string(command) + " --help");
  for (const std::string& arguments : words) {
    SCOPED_TRACE(arguments);
    const Printed help = RunProgram(arguments);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: depthweave"), std::string::npos) << help.out;
    std::istringstream lines(help.out);
    // Shorter than 80, so that no terminal wraps the line or leaves its cursor past the edge.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(Columns(line), 80u) << line;
  }
}

TEST(Help, HelpCommandPrintsWhatEachCommandsHelpPrints) {
  const Printed main = RunProgram("--help");
  EXPECT_EQ(RunProgram("help").out, main.out);
  EXPECT_EQ(RunProgram("-h").out, main.out);
  for (const char* command : kCommands) {
    SCOPED_TRACE(command);
    const Printed viaHelp = RunProgram(std::string("help ") + command);
    EXPECT_EQ(viaHelp.code, 0);
    EXPECT_EQ(viaHelp.out, RunProgram(std::string(command) + " --help").out);
    EXPECT_NE(viaHelp.out, main.out);
  }
}

TEST(Help, MainHelpListsEveryCommandAndEndsWithThePointer) {
  const std::string help = RunProgram("--help").out;
  // The command list: the lines after "Commands:" up to a blank one, a name at two spaces.
  std::set<std::string> listed;
  std::istringstream lines(help.substr(help.find("\nCommands:\n") + 11));
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    if (line.size() > 2 && line[2] != ' ') listed.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  EXPECT_EQ(listed, std::set<std::string>(std::begin(kCommands), std::end(kCommands)));
  // The last paragraph is the pointer, and nothing comes after it.
  const size_t lastParagraph = help.rfind("\n\n") + 2;
  EXPECT_EQ(help.compare(lastParagraph, 22, "Run 'depthweave help C"), 0) << help;
  EXPECT_LT(help.find("  --version"), lastParagraph);
}

}  // namespace
