// The printed stereogram as dots: the print's rows, as the decoder hands them on, gathered into
// its 1280 x 1033 one-bit image, so that every other form of the print (a PNG, a PDF) has
// exactly the dots of the PostScript document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "stereo/print_rows.h"

namespace dw {

// Gathers the print's rows: kPrintWidth bytes a row, 1 a white dot and 0 a black one.
class PrintDots final : public PrintSink {
 public:
  std::vector<uint8_t> dots;
  void PrintRow(PrintRowKind kind, const uint8_t* row) override;
};

// Decodes the batch's picture into its print and returns the print's dots, kPrintWidth x
// kPrintHeight. Returns false when the picture data is damaged.
bool PrintDotsOfPicture(Batch& batch, std::vector<uint8_t>& dots, std::string& title);

}  // namespace dw
