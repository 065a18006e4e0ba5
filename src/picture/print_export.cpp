// The print's rows as the decoder makes them, and the percentage done on the screen.
#include "picture/print_export.h"

#include <string>

#include "stereo/row_builders.h"
#include "textui/number_text.h"
#include "textui/text_screen.h"

namespace dw {
namespace {

// The percentage done, rounded to the nearest whole number with a half going up, after the
// notice on row 12. It changes about once in ten rows, and only then is it written again.
void ShowProgress(Machine& machine, PrintState& print) {
  const int percent = (print.PrintRowsWritten * 200 + kPrintRows) / (2 * kPrintRows);
  if (percent == print.percentShown) return;
  print.percentShown = percent;
  const std::string text = RealText(print.PrintRowsWritten * 100.0 / kPrintRows, 0) + "% ";
  WriteColoured(machine.video, 62, 12, 2, 0, text);
}

}  // namespace

void BeginPrint(PrintState& print, PrintSink& sink) {
  print.sink = &sink;
  print.PrintRowsWritten = 0;
  print.percentShown = -1;
  PutMarkerRows(sink);
}

void WritePrintRow(Machine& machine, PrintState& print, StereoState& stereo,
                   const AppSettings& settings, uint8_t lastKey) {
  // The print has 1024 picture rows; rows of a taller picture would corrupt it.
  if (print.PrintRowsWritten >= kPrintRows) return;
  BuildPrintRow(stereo, settings, lastKey);
  print.sink->PrintRow(PrintRowKind::Picture, stereo.rows.dots.data());
  ++print.PrintRowsWritten;
  ShowProgress(machine, print);
}

void EndPrint(PrintState& print) {
  // A shorter picture is completed with white rows, so the image has every row it declares.
  PutBlankRows(*print.sink, kPrintRows - print.PrintRowsWritten);
}

}  // namespace dw
