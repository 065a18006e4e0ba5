// The process's standard streams as the host hands them over. A stream that was closed when the
// program started would be taken by the next file it opens (a picture read as standard output,
// say), so closed ones are found before anything is opened; and output that standard output
// did not take is a failure, not a success.
#pragma once

namespace dw {

// Whether standard output is open for writing.
bool StandardOutputOpen();
// Puts /dev/null where standard input or standard error (and, with output, standard output)
// is closed, so that no file opened later takes their numbers.
void FillClosedStandardStreams(bool output);
// Flushes what the program wrote to standard output (through iostreams and stdio) and closes
// it; 0, or the errno of the failure.
int CloseStandardOutput();

}  // namespace dw
