// Writing over a file in place without ever leaving it cut: the new content is written whole to
// a scratch file in the temporary folder first, a copy of the earlier content is kept beside it,
// and only then are the bytes copied over the target, the earlier ones put back if that fails.
#pragma once

#include <string>

namespace dw {

// The folder scratch files go to: $TMPDIR when it names one, else /tmp.
std::string ScratchFolder();

// A new file in the folder, readable and writable by the user alone, that has no name and so
// disappears with its last descriptor, however the process ends; -1 and errno on failure.
int OpenScratchFile(const std::string& folder);

// How putting the new content in place went.
enum class InPlaceOutcome {
  Done,            // the target holds the new content
  NotKept,         // no copy of the earlier content could be kept: the target is untouched
  PutBack,         // copying over failed, and the earlier content is back
  LeftIncomplete,  // copying over failed, and the earlier content could not be put back
};

struct InPlaceResult {
  InPlaceOutcome outcome = InPlaceOutcome::Done;
  int hostErrno = 0;
};

// Copies the whole of `content` over `target` (open for writing, and for reading where the user
// may read it: a file that cannot be read cannot be kept). Quit signals are held while the
// target's bytes change, so that a signal never stops the copy halfway.
InPlaceResult PutInPlace(int target, int content, const std::string& scratchFolder);

}  // namespace dw
