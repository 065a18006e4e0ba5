// A small parser for the batch commands' arguments: one or more positional arguments, options
// with a value (-o OUT, --density N) and plain flags (--invert). Unknown options are errors.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace dw {

struct ParsedArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::string error;  // empty when the arguments were understood
};

// valueOptions take the next argument as their value ("-o" "x"); "--name=value" works too.
ParsedArguments ParseArguments(const Arguments& args, const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions);

// A problem text when an argument is empty, as a file name typed as "" or a variable that was
// not set gives; empty when there is none. Such an argument names nothing and never means
// "the default".
std::string EmptyNameProblem(const ParsedArguments& parsed);

// A usage error: one line naming the problem, then where the full usage is; returns the exit
// code 2. An empty command names the program itself ("Try 'depthweave --help'.").
int ReportUsageError(std::ostream& err, const std::string& command, const std::string& problem);

// The value of the first of the given options that was set, or "".
std::string OptionValue(const ParsedArguments& parsed, std::initializer_list<const char*> names);

// A whole number within [low, high] written in decimal digits alone, or nothing.
std::optional<int> ParseNumber(const std::string& text, int low, int high);
// A number within [low, high] written in decimal digits with at most one '.', or nothing.
std::optional<double> ParseDecimal(const std::string& text, double low, double high);

// The folder part of a host path, ending in "/" ("" for a bare name), and the name part.
std::string FolderPart(const std::string& path);
std::string NamePart(const std::string& path);

}  // namespace dw
