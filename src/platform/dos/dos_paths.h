// DOS paths taken apart and walked down to host folders, confined to their drive's folder.
// Shared by the drive services and the directory search; not part of the program's view of the
// machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace dw {

// A DOS path as a drive and the names below its root, with "." and ".." already applied
// (".." at the root stays there). Relative paths start from the drive's current directory.
struct DosPath {
  int drive = 0;  // 1 = A .. 7 = G
  std::vector<std::string> components;
};

// kDosOk, or kDosInvalidDrive for a letter outside A..G (either case) or no current drive.
// Both backslash and slash separate names.
int ParseDosPath(const DosState& dos, std::string_view path, DosPath& parsed);

// The canonical host folder of a drive that answers (mapped, folder there and readable),
// otherwise empty. Asked at every use: folders come and go while the program runs.
std::string AnsweringRoot(const Drive& drive);

// The host folders of a DOS path, level by level.
struct ResolvedFolder {
  std::string root;                   // canonical host folder of the drive
  std::vector<std::string> hosts;     // canonical host folder of each level; hosts[0] is root
  std::vector<std::string> dosNames;  // DOS name of each level below the root
};

// Walks the first `count` components of a parsed path down from the drive's root: each must
// name an entry (case-insensitively, aliases included) that is a folder inside the root.
// kDosOk, kDosInvalidDrive when the drive does not answer, kDosPathNotFound; on failure the
// levels reached so far stay in `folder`.
int ResolveFolder(const DosState& dos, const DosPath& parsed, size_t count, ResolvedFolder& folder);

// The host path of entry `name` of a folder inside root. A link is followed and must end
// inside root; a link that leads out of it, or nowhere, gives an empty path. A name that is
// not there gives its path in the folder.
std::string ConfinedEntry(const std::string& root, const std::string& folder,
                          const std::string& name);

// Whether a canonical host path is root or lies below it.
bool InsideRoot(const std::string& root, const std::string& path);

// folder + "/" + name, without doubling the slash of "/".
std::string JoinHostPath(const std::string& folder, const std::string& name);

}  // namespace dw
