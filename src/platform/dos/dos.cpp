// The machine's drives: letters mapped to host folders, a current directory per drive, DOS paths
// resolved to host paths without ever leaving the drive's folder, and free space.
#include "platform/dos/dos.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/runtime_error.h"

namespace dw {
namespace {

// Gives the canonical path, with links and dot components resolved, or an empty string when the
// path cannot be resolved; the buffer from realpath is freed before returning.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result = real;
  std::free(real);
  return result;
}

// An absolute folder, canonical when it exists; a relative one is taken from base. A folder
// that is missing now is kept as written (made absolute), since it may appear later.
std::string AbsoluteFolder(const std::string& folder, const std::string& base) {
  // An empty folder stays empty, so an empty environment value leaves its drive letter unmapped.
  if (folder.empty()) return {};
  std::filesystem::path path(folder);
  if (path.is_relative() && !base.empty()) path = std::filesystem::path(base) / path;
  std::error_code error;
  path = std::filesystem::absolute(path, error);
  if (error) return {};
  // An existing folder is returned in canonical form, with its links resolved.
  if (std::string real = RealPath(path.string()); !real.empty()) return real;
  // For a missing folder, dot components are folded and trailing slashes dropped, but a lone "/"
  // is kept: "/tmp/new/./" gives "/tmp/new".
  std::string normal = path.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Splits on either separator and skips empty and "." names; ".." removes the last component and
// never climbs above the start. For example, "PICS\..\..\NEW" gives ["NEW"].
void AppendComponents(std::vector<std::string>& components, std::string_view path) {
  while (!path.empty()) {
    size_t end = path.find_first_of("\\/");
    std::string_view name = path.substr(0, end);
    // Once no separator is left, the rest of the path is consumed, which ends the loop.
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.emplace_back(name);
  }
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True only when the folder can actually be opened for listing, not merely when it exists.
bool Readable(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  ::closedir(dir);
  return true;
}

int32_t ClampFreeSpace(int64_t bytes) {
  return bytes < 0 ? 0 : bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

int32_t HostFreeSpace(const std::string& host) {
  struct statvfs st;
  if (::statvfs(host.c_str(), &st) != 0) return 0;
  // The check divides before multiplying so the product cannot overflow. With 4096-byte fragments
  // the limit is 524287 blocks, so 600000 blocks gives 0x7FFFFFFF. A fragment size of 0 gives 0.
  unsigned long long blocks = st.f_bavail, size = st.f_frsize;
  if (size != 0 && blocks > 0x7FFFFFFFull / size) return 0x7FFFFFFF;
  return static_cast<int32_t>(blocks * size);
}

// Drive numbers start at 1; 0 and anything above kDriveCount give null.
const Drive* DriveAt(const DosState& dos, int drive) {
  return drive >= 1 && drive <= kDriveCount ? &dos.drives[drive - 1] : nullptr;
}

}  // namespace

DosState HostFileAccess() {
  DosState dos;
  dos.hostPaths = true;
  return dos;
}

void MapDrives(DosState& dos, const DriveDefaults& defaults,
               const std::function<const char*(const char*)>& getEnv) {
  // An empty base means a relative start folder is made absolute against the process's working
  // directory.
  const std::string start = AbsoluteFolder(defaults.startFolder, "");
  // Every letter is cleared first, so only the defaults and the environment decide the new
  // mapping.
  for (Drive& drive : dos.drives) {
    drive.hostRoot.clear();
    drive.currentDir.clear();
    drive.readOnly = false;
  }
  // Indexes are zero-based: 2 is C:, 3 is D:, 4 is E:.
  dos.drives[2].hostRoot = start;
  dos.drives[3].hostRoot = AbsoluteFolder(defaults.samplesFolder, start);
  dos.drives[3].readOnly = true;
  dos.drives[4].hostRoot = AbsoluteFolder(defaults.homeFolder, start);
  for (int i = 0; i < kDriveCount && getEnv; ++i) {
    std::string name = "DEPTHWEAVE_DRIVE_";
    name += static_cast<char>('A' + i);
    if (const char* value = getEnv(name.c_str())) {
      dos.drives[i].hostRoot = AbsoluteFolder(value, start);
      // An environment mapping always makes the letter writable, including D:.
      dos.drives[i].readOnly = false;
    }
  }
  dos.currentDrive = 3;
  dos.hostPaths = false;
}

int ParseDosPath(const DosState& dos, std::string_view path, DosPath& parsed) {
  int drive = dos.currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    // The drive letter is case-insensitive: "d:\X" selects drive 4.
    char letter = UpperAscii(path.substr(0, 1))[0];
    if (letter < 'A' || letter >= 'A' + kDriveCount) return kDosInvalidDrive;
    drive = letter - 'A' + 1;
    path.remove_prefix(2);
  }
  const Drive* chosen = DriveAt(dos, drive);
  if (!chosen) return kDosInvalidDrive;
  parsed.drive = drive;
  parsed.components.clear();
  // A path without a leading separator starts from the drive's current directory, so a ".." in it
  // can climb out of that directory. A bare "C:" gives exactly the current directory.
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
    AppendComponents(parsed.components, chosen->currentDir);
  }
  AppendComponents(parsed.components, path);
  return kDosOk;
}

// A drive answers only when its root still resolves and can be listed; an empty result means it
// does not.
std::string AnsweringRoot(const Drive& drive) {
  if (drive.hostRoot.empty()) return {};
  std::string root = RealPath(drive.hostRoot);
  if (root.empty() || !Readable(root)) return {};
  return root;
}

bool InsideRoot(const std::string& root, const std::string& path) {
  // The prefix must end at a component boundary, so the root "/data/pics" does not admit
  // "/data/pics2". A root of "/" admits any absolute path.
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::string JoinHostPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// An entry that is not a link, or does not exist yet (lstat fails), is returned as joined. A link
// is followed and kept only if its target lies inside root; otherwise the result is empty.
std::string ConfinedEntry(const std::string& root, const std::string& folder,
                          const std::string& name) {
  std::string path = JoinHostPath(folder, name);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::string target = RealPath(path);
  return !target.empty() && InsideRoot(root, target) ? target : std::string();
}

// Walks count components down from the drive root, matching each against the DOS names of the
// folder reached so far. On success hosts holds count+1 folders, starting with the root. On
// failure it keeps the folders resolved before the failure, and FreeSpace relies on this.
int ResolveFolder(const DosState& dos, const DosPath& parsed, size_t count,
                  ResolvedFolder& folder) {
  folder = {};
  const Drive* drive = DriveAt(dos, parsed.drive);
  if (!drive) return kDosInvalidDrive;
  folder.root = AnsweringRoot(*drive);
  if (folder.root.empty()) return kDosInvalidDrive;
  folder.hosts.push_back(folder.root);
  std::vector<FolderName> names;
  for (size_t i = 0; i < count && i < parsed.components.size(); ++i) {
    if (!ReadFolderNames(folder.hosts.back(), names)) return kDosPathNotFound;
    const FolderName* entry = FindDosName(names, parsed.components[i]);
    if (!entry) return kDosPathNotFound;
    std::string host = ConfinedEntry(folder.root, folder.hosts.back(), entry->host);
    if (host.empty() || !IsFolder(host)) return kDosPathNotFound;
    folder.hosts.push_back(host);
    folder.dosNames.push_back(entry->dos);
  }
  return kDosOk;
}

bool CurrentDirectory(const DosState& dos, int drive, std::string& path) {
  if (drive == 0) drive = dos.currentDrive;
  const Drive* chosen = DriveAt(dos, drive);
  if (!chosen || AnsweringRoot(*chosen).empty()) return false;
  // For example, drive 3 with currentDir "PICS\NEW" gives "C:\PICS\NEW", and an empty currentDir
  // gives "C:\".
  path = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + chosen->currentDir;
  return true;
}

int ChangeDirectory(DosState& dos, const std::string& path) {
  if (path.empty()) return kDosPathNotFound;
  DosPath parsed;
  if (int error = ParseDosPath(dos, path, parsed); error != kDosOk) return error;
  ResolvedFolder folder;
  int error = ResolveFolder(dos, parsed, parsed.components.size(), folder);
  if (error != kDosOk) return error;
  // A folder that cannot be listed is of no use as a current directory.
  if (!Readable(folder.hosts.back())) return kDosPathNotFound;
  std::string current;
  // The stored path is built from the DOS names of the entries found, not from the spelling the
  // caller used.
  for (const std::string& name : folder.dosNames) {
    if (!current.empty()) current += '\\';
    current += name;
  }
  dos.drives[parsed.drive - 1].currentDir = current;
  dos.currentDrive = parsed.drive;
  return kDosOk;
}

std::string HostPath(const DosState& dos, const std::string& path) {
  if (dos.hostPaths) return path;
  DosPath parsed;
  if (ParseDosPath(dos, path, parsed) != kDosOk) return {};
  // A path with no components, such as "C:\", names the drive root itself.
  if (parsed.components.empty()) return AnsweringRoot(dos.drives[parsed.drive - 1]);
  ResolvedFolder folder;
  // Only the folders before the last component are resolved, because the last one may be a file or
  // may not exist yet.
  if (ResolveFolder(dos, parsed, parsed.components.size() - 1, folder) != kDosOk) return {};
  std::vector<FolderName> names;
  if (!ReadFolderNames(folder.hosts.back(), names)) return {};
  const std::string& last = parsed.components.back();
  if (const FolderName* entry = FindDosName(names, last)) {
    return ConfinedEntry(folder.root, folder.hosts.back(), entry->host);
  }
  std::string name = NewHostName(names, last);
  // A wildcard or NUL in a new name yields no path, so a mask never becomes a host file name.
  if (name.find_first_of(std::string_view("*?\0", 3)) != std::string::npos) return {};
  return ConfinedEntry(folder.root, folder.hosts.back(), name);
}

bool OnReadOnlyDrive(const DosState& dos, const std::string& path) {
  DosPath parsed;
  // A path that does not parse counts as not read-only.
  return !dos.hostPaths && ParseDosPath(dos, path, parsed) == kDosOk &&
         dos.drives[parsed.drive - 1].readOnly;
}

int32_t FreeSpace(const DosState& dos) {
  const Drive* drive = DriveAt(dos, dos.currentDrive);
  // A fake free-space value wins over everything else, even with host paths.
  if (drive && drive->freeSpaceOverride) return ClampFreeSpace(*drive->freeSpaceOverride);
  if (dos.hostPaths) return HostFreeSpace(".");
  if (!drive) return 0;
  DosPath current{dos.currentDrive, {}};
  AppendComponents(current.components, drive->currentDir);
  ResolvedFolder folder;
  // The result code is ignored on purpose: the partial hosts give the deepest folder that still
  // exists, and an unanswering root leaves hosts empty, which gives 0.
  ResolveFolder(dos, current, current.components.size(), folder);
  return folder.hosts.empty() ? 0 : HostFreeSpace(folder.hosts.back());
}

bool CurrentFolderMissing(const DosState& dos) {
  const Drive* drive = DriveAt(dos, dos.currentDrive);
  if (dos.hostPaths || !drive || drive->hostRoot.empty() || drive->freeSpaceOverride) return false;
  // A root that is not a folder counts as missing only when nothing at all exists at that path.
  if (!IsFolder(drive->hostRoot)) return !std::filesystem::exists(drive->hostRoot);
  DosPath current{dos.currentDrive, {}};
  AppendComponents(current.components, drive->currentDir);
  ResolvedFolder folder;
  // Only a missing folder on the way counts; a root that exists but cannot be listed gives
  // kDosInvalidDrive and so is not reported here.
  return ResolveFolder(dos, current, current.components.size(), folder) == kDosPathNotFound;
}

int32_t FreeSpace(const DosState& dos, const std::string& path) {
  // An empty host path asks about the working directory.
  if (dos.hostPaths) return HostFreeSpace(path.empty() ? "." : path);
  DosPath parsed;
  if (ParseDosPath(dos, path, parsed) != kDosOk) return 0;
  const Drive& drive = dos.drives[parsed.drive - 1];
  if (drive.freeSpaceOverride) return ClampFreeSpace(*drive.freeSpaceOverride);
  // The deepest folder of the path that exists: the file itself may not be there yet.
  ResolvedFolder folder;
  ResolveFolder(dos, parsed, parsed.components.size(), folder);
  return folder.hosts.empty() ? 0 : HostFreeSpace(folder.hosts.back());
}

}  // namespace dw
