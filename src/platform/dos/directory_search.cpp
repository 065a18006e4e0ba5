// The directory search of the machine: a folder's entries under their DOS names, filtered by a
// wildcard mask and an attribute mask, with sizes and time stamps in DOS form.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"

namespace dw {
namespace {

constexpr uint8_t kAttrSelective = kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;

const DosDateTime kFirstStamp{1980, 1, 1, 0, 0, 0};
const DosDateTime kLastStamp{2107, 12, 31, 23, 59, 58};

uint32_t StampOf(time_t when) {
  struct tm local;
  if (!::localtime_r(&when, &local)) return PackDateTime(when < 0 ? kFirstStamp : kLastStamp);
  int year = local.tm_year + 1900;
  if (year < 1980) return PackDateTime(kFirstStamp);
  if (year > 2107) return PackDateTime(kLastStamp);
  return PackDateTime(
      {year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

int32_t ClampSize(off_t size) {
  return size < 0 ? 0 : size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

// The entry for a host path, following links; false for anything that is neither a file nor a
// folder, and for a link that leads nowhere.
bool Describe(const std::string& path, DosDirEntry& entry) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    entry.attributes = kAttrDirectory;
    entry.size = 0;
  } else if (S_ISREG(st.st_mode)) {
    entry.attributes = kAttrArchive;
    entry.size = ClampSize(st.st_size);
  } else {
    return false;
  }
  if (::access(path.c_str(), W_OK) != 0) entry.attributes |= kAttrReadOnly;
  entry.stamp = StampOf(st.st_mtime);
  return true;
}

bool Admitted(const DosDirEntry& entry, const std::string& mask, uint8_t attributes) {
  return (entry.attributes & kAttrSelective & ~attributes) == 0 && MatchesMask(entry.name, mask);
}

// Where the folder part of a pattern ends: after its last separator, or after "X:" in a DOS
// path.
size_t MaskStart(const std::string& pattern, bool hostPaths) {
  size_t separator = pattern.find_last_of(hostPaths ? "/" : "\\/");
  if (separator != std::string::npos) return separator + 1;
  return !hostPaths && pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
}

}  // namespace

uint32_t PackDateTime(const DosDateTime& when) {
  auto field = [](int value, int low, int high) {
    return static_cast<uint32_t>(std::clamp(value, low, high));
  };
  uint32_t date =
      field(when.year - 1980, 0, 127) << 9 | field(when.month, 0, 15) << 5 | field(when.day, 0, 31);
  uint32_t time = field(when.hour, 0, 31) << 11 | field(when.minute, 0, 63) << 5 |
                  field(when.second, 0, 63) / 2;
  return date << 16 | time;
}

DosDateTime UnpackDateTime(uint32_t stamp) {
  const int date = static_cast<int>(stamp >> 16), time = static_cast<int>(stamp & 0xFFFF);
  DosDateTime when;
  when.year = 1980 + (date >> 9);
  when.month = (date >> 5) & 15;
  when.day = date & 31;
  when.hour = time >> 11;
  when.minute = (time >> 5) & 63;
  when.second = (time & 31) * 2;
  return when;
}

int FindFirst(const DosState& dos, const std::string& pattern, uint8_t attributes,
              DirectorySearch& search) {
  search = {};
  const size_t maskStart = MaskStart(pattern, dos.hostPaths);
  const std::string mask = pattern.substr(maskStart);
  std::string root, folder, parent;  // root stays empty for host paths: nothing to confine to
  if (dos.hostPaths) {
    folder = maskStart == 0 ? "." : maskStart == 1 ? "/" : pattern.substr(0, maskStart - 1);
    parent = JoinHostPath(folder, "..");
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return kDosPathNotFound;
    if (std::string(real) == "/") parent.clear();
    std::free(real);
  } else {
    DosPath parsed;
    ResolvedFolder resolved;
    if (ParseDosPath(dos, std::string_view(pattern).substr(0, maskStart), parsed) != kDosOk ||
        ResolveFolder(dos, parsed, parsed.components.size(), resolved) != kDosOk) {
      return kDosPathNotFound;
    }
    root = resolved.root;
    folder = resolved.hosts.back();
    if (resolved.hosts.size() > 1) parent = resolved.hosts[resolved.hosts.size() - 2];
  }
  std::vector<FolderName> names;
  if (!ReadFolderNames(folder, names)) return kDosPathNotFound;

  // "." and ".." name the folder and the one above it; a root has neither.
  if (!parent.empty()) {
    for (const auto& [name, path] : {std::pair{".", folder}, std::pair{"..", parent}}) {
      DosDirEntry entry;
      if (!Describe(path, entry)) continue;
      entry.name = name;
      entry.attributes = kAttrDirectory;
      if (Admitted(entry, mask, attributes)) search.entries.push_back(entry);
    }
  }
  const size_t dots = search.entries.size();
  for (const FolderName& name : names) {
    DosDirEntry entry;
    entry.name = name.dos;
    std::string path = JoinHostPath(folder, name.host);
    if (!root.empty()) path = ConfinedEntry(root, folder, name.host);
    if (path.empty() || !Describe(path, entry)) continue;
    if (name.host[0] == '.') entry.attributes |= kAttrHidden;
    if (Admitted(entry, mask, attributes)) search.entries.push_back(entry);
  }
  std::sort(search.entries.begin() + static_cast<std::ptrdiff_t>(dots), search.entries.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return FindNext(search);
}

int FindNext(DirectorySearch& search) {
  if (search.next >= search.entries.size()) return kDosNoMoreFiles;
  search.found = search.entries[search.next++];
  return kDosOk;
}

}  // namespace dw
