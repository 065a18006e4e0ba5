// Making the print while a picture is decoded: its marker rows first, two print rows for every
// depth row, white rows to complete a short picture, each handed to the sink that takes the
// print; the percentage done goes to text row 12 as the rows are made.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "stereo/picture_types.h"
#include "stereo/print_rows.h"
#include "stereo/row_builders.h"

namespace dw {

struct PrintState {
  PrintSink* sink = nullptr;
  int16_t PrintRowsWritten = 0;
  int percentShown = -1;  // the percentage last written on the screen
};

// Starts the print into sink with its marker rows.
void BeginPrint(PrintState& print, PrintSink& sink);
// Builds the print row of the current depth row and hands it on; rows beyond the print's 1024
// are neither built nor handed on.
void WritePrintRow(Machine& machine, PrintState& print, StereoState& stereo,
                   const AppSettings& settings, uint8_t lastKey);
// Completes the print up to its 1024 picture rows with white.
void EndPrint(PrintState& print);

}  // namespace dw
