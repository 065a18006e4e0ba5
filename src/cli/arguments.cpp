// Argument parsing and path helpers shared by the batch commands.
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "cli/printable_stream.h"

namespace dw {

int ReportUsageError(std::ostream& err, const std::string& command, const std::string& problem) {
  const std::string name = command.empty() ? "depthweave" : "depthweave " + command;
  err << name << ": " << OneLine(problem) << "\nTry '" << name << " --help'.\n";
  // Every usage error returns 2, whichever command reports it.
  return 2;
}

ParsedArguments ParseArguments(const Arguments& args, const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Arguments shorter than two characters are positional, so a lone "-" is a name. After "--",
    // every argument is positional.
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
    // The "=" form applies only to names starting with "--". "-o=x" is looked up whole and is
    // refused as unknown.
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
        // The next argument is taken as the value even if it starts with '-'. For example, "-o
        // --quiet" sets -o to "--quiet".
        value = args[++i];
      }
      // A repeated value option keeps the last value given.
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
    // Positional names are checked before option values. Values are checked in the map's sorted
    // name order.
    if (arg.empty()) return "a file name is an empty argument ('')";
  }
  for (const auto& [name, value] : parsed.values) {
    if (value.empty()) return "option " + name + " is given an empty value ('')";
  }
  return "";
}

std::string OptionValue(const ParsedArguments& parsed, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // The first name in the list wins. For example, with names {"-o", "--output"} and both set,
    // -o's value is returned.
    if (auto it = parsed.values.find(name); it != parsed.values.end()) return it->second;
  }
  return "";
}

// Numbers are written as plain decimals: a sign, spaces, hexadecimal or an exponent would be
// taken by one parser and not another, so none is taken.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars fails on a value too big for int, and that failure gives nothing. For example,
  // "007" gives 7, while "+5" is refused by the digit check above.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimal(const std::string& text, double low, double high) {
  const size_t digits =
      std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const size_t points = std::count(text.begin(), text.end(), '.');
  // Only digits and at most one point are allowed, in 32 characters or fewer. For example, "12.5"
  // passes this check, while "1e3", "-1" and "1.2.3" do not.
  if (digits == 0 || points > 1 || digits + points != text.size() || text.size() > 32) {
    return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

std::string FolderPart(const std::string& path) {
  // The path is split at its last '/'. For example, "a/b/c.rle" gives "a/b/" and "c.rle", a bare
  // "c.rle" gives "" and "c.rle", and "dir/" gives "dir/" and "".
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace dw
