// Argument parsing and path helpers shared by the batch commands.
#include "cli/arguments.h"

#include <charconv>
#include <ostream>

namespace dw {

int ReportUsageError(std::ostream& err, const std::string& command, const std::string& problem) {
  const std::string name = command.empty() ? "depthweave" : "depthweave " + command;
  err << name << ": " << problem << "\nTry '" << name << " --help'.\n";
  return 2;
}

ParsedArguments ParseArguments(const Arguments& args, const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (valueOptions.count(name)) {
      if (!hasValue) {
        if (i + 1 >= args.size()) {
          parsed.error = "option " + name + " needs a value";
          return parsed;
        }
        value = args[++i];
      }
      parsed.values[name] = value;
    } else if (flagOptions.count(name) && !hasValue) {
      parsed.flags.insert(name);
    } else {
      parsed.error = "unknown option " + arg;
      return parsed;
    }
  }
  return parsed;
}

std::string EmptyNameProblem(const ParsedArguments& parsed) {
  for (const std::string& arg : parsed.positional) {
    if (arg.empty()) return "a file name is an empty argument ('')";
  }
  for (const auto& [name, value] : parsed.values) {
    if (value.empty()) return "option " + name + " is given an empty value ('')";
  }
  return "";
}

std::string OptionValue(const ParsedArguments& parsed, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto it = parsed.values.find(name); it != parsed.values.end()) return it->second;
  }
  return "";
}

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string FolderPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace dw
