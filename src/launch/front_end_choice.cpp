// Choosing the front end from the command line, the environment and what answers.
#include "launch/front_end_choice.h"

namespace dw {
namespace {

// A built entry is turned down only when it was asked to check and its canOpenHere check fails; an
// entry with no check is taken as it is.
FrontEndChoice Chosen(const FrontEndEntry& entry) {
  if (!entry.built) return {nullptr, entry.notBuilt};
  if (entry.askedNeedsCanOpen && entry.canOpenHere && !entry.canOpenHere()) {
    return {nullptr, entry.cannotOpen};
  }
  return {&entry, ""};
}

// "a, b or c"
std::string NamesListed(std::span<const FrontEndEntry> table) {
  std::string names;
  for (size_t i = 0; i < table.size(); ++i) {
    // For names a, b and c, i = 1 adds ", " and i = 2 adds " or ", giving "a, b or c"; two names
    // give "a or b".
    if (i > 0) names += i + 1 == table.size() ? " or " : ", ";
    names += table[i].name;
  }
  return names;
}

FrontEndChoice ChosenUnasked(std::span<const FrontEndEntry> table) {
  std::string missing;
  for (const FrontEndEntry& entry : table) {
    // Entries with empty startsUnasked text are never tried unasked; the rest are tried in table
    // order, and the first that is built and can open here wins.
    if (*entry.startsUnasked == '\0') continue;
    if (entry.built && entry.canOpenHere && entry.canOpenHere()) return {&entry, ""};
    // Each entry passed over adds its cannotOpen text, joined by " and ".
    missing += (missing.empty() ? "" : " and ") + std::string(entry.cannotOpen);
  }
  return {nullptr, missing + ", so there is nowhere to show the program"};
}

}  // namespace

FrontEndChoice ChooseFrontEnd(const std::string& flag, const char* variable,
                              std::span<const FrontEndEntry> table) {
  for (const FrontEndEntry& entry : table) {
    // A matching flag wins over the variable.
    if (entry.flag != nullptr && flag == entry.flag) return Chosen(entry);
  }
  // An empty variable counts as unset.
  if (variable != nullptr && *variable != '\0') {
    for (const FrontEndEntry& entry : table) {
      if (std::string(variable) == entry.name) return Chosen(entry);
    }
    return {nullptr, "DEPTHWEAVE_FRONTEND must be " + NamesListed(table)};
  }
  return ChosenUnasked(table);
}

}  // namespace dw
