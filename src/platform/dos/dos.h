// Drives and files of the machine. Drive letters A: to G: map to host folders; each drive keeps
// its own current directory; paths are DOS paths (C:\PICS\NEW\), upper case, backslashes, and
// never leave their drive's folder. Host names that are not valid 8.3 names get aliases
// (MY_BIG~1.RLE). Batch commands and snapshots are handed host paths instead: they ask for
// HostFileAccess(), where paths pass through unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dw {

inline constexpr int kDriveCount = 7;  // A .. G

// DOS error numbers of the drive and directory services.
inline constexpr int kDosOk = 0;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosInvalidDrive = 15;
inline constexpr int kDosNoMoreFiles = 18;

// DOS attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

struct Drive {
  std::string hostRoot;    // absolute host folder; empty when the letter is not mapped
  std::string currentDir;  // DOS path below the root, upper case: "" for the root, "PICS\NEW"
  // Tests fake a nearly full drive; nothing else sets it.
  std::optional<int64_t> freeSpaceOverride;
  // Nothing is written on it, whatever the host allows: the sample pictures, which may be the
  // installed copy or the source tree's.
  bool readOnly = false;
};

struct DosState {
  bool hostPaths = false;  // true only through HostFileAccess()
  std::array<Drive, kDriveCount> drives;
  int currentDrive = 3;  // 1 = A .. 7 = G; C: at start
};

// Files reached by host paths, unchanged and unconfined: for batch commands, which are handed
// host paths on the command line, and for the snapshots a replay writes.
DosState HostFileAccess();

// Where the default drives point: C: the start folder, D: the sample pictures, E: home.
struct DriveDefaults {
  std::string startFolder;
  std::string samplesFolder;
  std::string homeFolder;
};

// Maps the drives: the defaults first, then DEPTHWEAVE_DRIVE_A .. _G from the environment
// (read through getEnv, which gives nullptr for an unset variable): an empty value unmaps the
// letter. The samples' D: is read-only unless the environment maps D: elsewhere. Switches from host
// paths to DOS paths. Relative folders are taken from the start folder.
void MapDrives(DosState& dos, const DriveDefaults& defaults,
               const std::function<const char*(const char*)>& getEnv);

// The current directory of a drive (0 the current drive, 1 = A .. 7 = G): letter, colon,
// backslash and the path, without a final backslash except at the root ("C:\", "C:\PICS").
// False when the drive does not answer (not mapped, or its folder is missing or unreadable).
bool CurrentDirectory(const DosState& dos, int drive, std::string& path);
// Changes the current directory; a path beginning with a letter and a colon also makes that
// drive current. Relative paths and ".." work from the drive's current directory; ".." at a
// root stays there. Returns kDosOk or a DOS error number (kDosPathNotFound, kDosInvalidDrive).
int ChangeDirectory(DosState& dos, const std::string& path);

// The host path for a DOS path (drive letter optional; relative to the drive's current
// directory when it does not start with a backslash), confined to the drive's folder. Aliases
// resolve to their host names, case does not matter. A last component that names no entry
// yet keeps a host name of its own (see HostNameForNewFile). Empty when the drive does not
// answer, a folder on the way is missing, or a link would lead out of the drive's folder. With
// hostPaths, the path itself.
std::string HostPath(const DosState& dos, const std::string& path);
// The host name a new file of this DOS name gets in a host folder: the host stem of an entry
// with the same DOS stem when there is one (SPHERE.ps beside sphere.rle gives sphere.ps),
// otherwise the name as given.
std::string HostNameForNewFile(const std::string& hostFolder, const std::string& dosName);

// Whether the path lies on a drive that is read-only (never with host paths).
bool OnReadOnlyDrive(const DosState& dos, const std::string& path);

// Free bytes on the current drive, clamped to 0..2^31-1; 0 when it cannot be told.
int32_t FreeSpace(const DosState& dos);
// Free bytes on the drive holding a path (host path with hostPaths).
int32_t FreeSpace(const DosState& dos, const std::string& path);
// Whether the current drive's folder, or the current folder on it, is gone (removed while the
// program ran): a drive whose folder is gone can tell no free space.
bool CurrentFolderMissing(const DosState& dos);

// One entry found by the directory search.
struct DosDirEntry {
  std::string name;    // 8.3 DOS name, upper case, or an alias; "." and ".." as they are
  int32_t size = 0;    // clamped to 32-bit signed
  uint32_t stamp = 0;  // packed DOS date (high word) and time (low word), 1980..2107
  uint8_t attributes = 0;
};

// A running directory search: every matching entry of the folder, taken when the search
// started, handed out one at a time.
struct DirectorySearch {
  std::vector<DosDirEntry> entries;
  size_t next = 0;
  DosDirEntry found;  // the entry the last successful step gave
};

// Starts a search for pattern (a DOS path whose last component is a mask such as *.RLE) with
// an attribute mask: "." and ".." come first (never at a drive root), then the entries in the
// order of their DOS names. Entries with the hidden, system, volume or directory bit are given
// only when that bit is in the mask; others always. Returns kDosOk with the first entry in
// search.found, kDosNoMoreFiles when nothing matches, kDosPathNotFound when the folder is not
// there.
int FindFirst(const DosState& dos, const std::string& pattern, uint8_t attributes,
              DirectorySearch& search);
// The next entry into search.found: kDosOk, or kDosNoMoreFiles at the end.
int FindNext(DirectorySearch& search);

// Whether an 8.3 name matches a DOS wildcard mask ("*.RLE", "A?C.*", "*.*").
bool MatchesMask(const std::string& name, const std::string& mask);

struct DosDateTime {
  int year = 1980, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
uint32_t PackDateTime(const DosDateTime& when);
DosDateTime UnpackDateTime(uint32_t stamp);

}  // namespace dw
