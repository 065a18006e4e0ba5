// 8.3 names of host folder entries and their aliases, wildcard masks, and the host name a new
// file gets. Aliases depend only on the names in the folder, so a folder always shows the same.
#include "platform/dos/dos_names.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/dos/dos.h"

namespace dw {
namespace {

bool UsableChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The first `count` usable characters of text, upper case.
std::string UsablePrefix(std::string_view text, size_t count) {
  std::string out;
  for (char c : text) {
    if (out.size() == count) break;
    if (UsableChar(c)) out += c;
  }
  return UpperAscii(out);
}

// How an alias is made from a host name: leading dots do not count, the extension is what
// follows the last dot after them, the stem everything before it. The host stem is the host
// name without that extension; names sharing it share their alias number where they can, so
// that sphere.v2.ps made beside sphere.v2.rle shows as SPHERE~1.PS beside SPHERE~1.RLE.
struct AliasParts {
  std::string prefix;     // up to six usable characters of the stem, upper case
  std::string extension;  // up to three usable characters of the extension, upper case
  std::string hostStem;
};

AliasParts PartsOf(const std::string& host) {
  size_t start = host.find_first_not_of('.');
  if (start == std::string::npos) start = host.size();
  size_t dot = host.rfind('.');
  AliasParts parts;
  if (dot != std::string::npos && dot >= start) {
    parts.hostStem = host.substr(0, dot);
    parts.prefix = UsablePrefix(std::string_view(host).substr(start, dot - start), 6);
    parts.extension = UsablePrefix(std::string_view(host).substr(dot + 1), 3);
  } else {
    parts.hostStem = host;
    parts.prefix = UsablePrefix(std::string_view(host).substr(start), 6);
  }
  return parts;
}

// PREFIX~N.EXT in eight characters at most: a longer number takes room from the prefix.
// Empty when the number itself does not fit.
std::string AliasName(const AliasParts& parts, int number) {
  std::string digits = std::to_string(number);
  if (digits.size() > 7) return {};
  std::string alias = parts.prefix.substr(0, 7 - digits.size()) + "~" + digits;
  if (!parts.extension.empty()) alias += "." + parts.extension;
  return alias;
}

std::string DosStem(std::string_view name) {
  return UpperAscii(name.substr(0, name.find('.')));
}

// The host stem that a DOS name made from host was taken from.
std::string HostStemOf(const std::string& host) {
  return IsDosName(host) ? host.substr(0, host.find('.')) : PartsOf(host).hostStem;
}

// A mask part spread over `width` places as the directory search compares them: '*' fills the
// rest with '?', a short part is padded with blanks, characters beyond the width are ignored.
std::string Spread(std::string_view part, size_t width) {
  std::string out;
  for (char c : part) {
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += c;
  }
  out.resize(width, ' ');
  return UpperAscii(out);
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IsDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > 3)) return false;
  return std::all_of(base.begin(), base.end(), UsableChar) &&
         std::all_of(extension.begin(), extension.end(), UsableChar);
}

std::vector<FolderName> DosNamesOf(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  std::vector<FolderName> names;
  names.reserve(hostNames.size());
  std::set<std::string> taken;
  // Real 8.3 names first, so no alias can take one of them. Of host names that differ only in
  // case, the first keeps the name and the others get aliases.
  for (const std::string& host : hostNames) {
    std::string dos;
    if (IsDosName(host) && taken.insert(UpperAscii(host)).second) dos = UpperAscii(host);
    names.push_back({host, dos});
  }
  std::map<std::string, int> nextNumber;    // by prefix
  std::map<std::string, int> numberOfStem;  // by host stem
  for (FolderName& name : names) {
    if (!name.dos.empty()) continue;
    AliasParts parts = PartsOf(name.host);
    auto stem = numberOfStem.find(parts.hostStem);
    if (stem != numberOfStem.end()) {
      std::string alias = AliasName(parts, stem->second);
      if (!alias.empty() && taken.insert(alias).second) {
        name.dos = alias;
        continue;
      }
    }
    int& number = nextNumber.try_emplace(parts.prefix, 1).first->second;
    for (;; ++number) {
      std::string alias = AliasName(parts, number);
      if (alias.empty()) break;
      if (taken.insert(alias).second) {
        name.dos = alias;
        numberOfStem.try_emplace(parts.hostStem, number);
        ++number;
        break;
      }
    }
  }
  std::erase_if(names, [](const FolderName& name) { return name.dos.empty(); });
  return names;
}

bool ReadFolderNames(const std::string& hostFolder, std::vector<FolderName>& names) {
  DIR* dir = ::opendir(hostFolder.c_str());
  if (!dir) return false;
  std::vector<std::string> hostNames;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") hostNames.emplace_back(name);
  }
  ::closedir(dir);
  names = DosNamesOf(std::move(hostNames));
  return true;
}

const FolderName* FindDosName(const std::vector<FolderName>& names, std::string_view component) {
  std::string wanted = UpperAscii(component);
  for (const FolderName& name : names)
    if (name.dos == wanted) return &name;
  return nullptr;
}

std::string NewHostName(const std::vector<FolderName>& names, const std::string& dosName) {
  if (const FolderName* same = FindDosName(names, dosName)) return same->host;
  std::string stem = DosStem(dosName);
  if (stem.empty()) return dosName;
  size_t dot = dosName.find('.');
  for (const FolderName& name : names) {
    if (DosStem(name.dos) != stem) continue;
    return HostStemOf(name.host) + (dot == std::string::npos ? "" : dosName.substr(dot));
  }
  return dosName;
}

std::string HostNameForNewFile(const std::string& hostFolder, const std::string& dosName) {
  std::vector<FolderName> names;
  if (!ReadFolderNames(hostFolder, names)) return dosName;
  return NewHostName(names, dosName);
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  // "." and ".." are names without an extension; a name that does not fit 8.3 matches nothing.
  std::string_view base = name, extension;
  if (name != "." && name != "..") {
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
      base = std::string_view(name).substr(0, dot);
      extension = std::string_view(name).substr(dot + 1);
    }
  }
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  std::string_view maskBase = mask, maskExtension;
  if (mask != "." && mask != "..") {
    size_t dot = mask.find('.');
    if (dot != std::string::npos) {
      maskBase = std::string_view(mask).substr(0, dot);
      maskExtension = std::string_view(mask).substr(dot + 1);
      maskExtension = maskExtension.substr(0, maskExtension.find('.'));
    }
  }
  std::string pattern = Spread(maskBase, 8) + Spread(maskExtension, 3);
  std::string subject = UpperAscii(base);
  subject.resize(8, ' ');
  subject += UpperAscii(extension);
  subject.resize(11, ' ');
  // A '?' also stands for a blank, so "A?" matches "A": a character or none at the end.
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != subject[i]) return false;
  return true;
}

}  // namespace dw
