// Options the picture commands share (--density, --invert, --red-blue) and the check that a
// picture file is one the program would draw.
#pragma once

#include <iosfwd>
#include <string>

#include "app/picture_actions.h"
#include "cli/arguments.h"
#include "cli/batch.h"
#include "picture/validation.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "rle/picture_file.h"

namespace dw {

struct PictureOptions {
  AppSettings settings;
};

// Fills options from the parsed arguments; returns a problem text, empty when all is well.
std::string ReadPictureOptions(const ParsedArguments& parsed, PictureOptions& options);

// Why a file is not drawn: the verdict's reason, or, for a file of a common image or document
// format, "not a depth picture (a PNG image)".
std::string PictureProblem(const std::string& path, PictureVerdict verdict);

// Validates the file as a picture action does; on refusal writes one line naming the file and
// the reason and returns false.
bool PictureIsDrawable(Batch& batch, const std::string& path, std::ostream& err,
                       const char* command);

// One line for an input/output failure: the file, the problem and its run-time error number.
void ReportRuntimeError(std::ostream& err, const char* command, const RuntimeError& error);
// The same line for a failure of host output, numbered as the program numbers its run-time
// errors.
void ReportHostOutputError(std::ostream& err, const char* command, const HostOutputError& error);

}  // namespace dw
