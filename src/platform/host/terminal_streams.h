// Whether the host's standard streams are terminals a person reads: where a batch command shows
// its progress, and where binary output must not be poured.
#pragma once

#include <string>

namespace dw {

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();
// The terminal's width in columns; 80 when it does not say.
int StandardErrorColumns();
// Writes text to standard error as it is, past any buffering of the streams; a failed write is
// ignored (it only ever carries progress).
void WriteToStandardError(const std::string& text);

}  // namespace dw
