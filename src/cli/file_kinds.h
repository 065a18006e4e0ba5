// What a file is when it is not what a command reads: the common image and document formats,
// told by their first bytes (for "not a depth picture (a PNG image)") and by the extension of a
// name (for an output named as a format the command does not write).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace dw {

// "a PNG image", "a PDF document"…, or nullptr when the bytes start no format of the list.
const char* KnownFormatOfBytes(const uint8_t* bytes, size_t count);
// The same for a host file's first bytes; nullptr also when it cannot be read.
const char* KnownFormatOfFile(const std::string& hostPath);

// When `output` ends in the extension of a known format that is none of `written` (without
// their dots, lower case: "png"), the problem to report; else "". Names of no known format (no
// extension, standard output, a folder written as DIR/) are left alone.
std::string OutputFormatProblem(const std::string& output,
                                std::initializer_list<const char*> written);

}  // namespace dw
