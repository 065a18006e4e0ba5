// The printed stereogram as rows of dots: nine marker rows, then 1024 picture rows (two for every
// depth row), each 1280 dots. Whoever takes the print (the PostScript document, an image, a PDF)
// is a sink that receives the rows in order; what each row is made of is decided here.
#pragma once

#include <cstdint>

namespace dw {

inline constexpr int kPrintWidth = 1280;
inline constexpr int kPrintMarkerRows = 9;
inline constexpr int kPrintRows = 1024;  // picture rows in every print: 2 per output row
inline constexpr int kPrintHeight = kPrintMarkerRows + kPrintRows;

enum class PrintRowKind : uint8_t {
  Marker,   // the two small triangles above the picture
  Picture,  // a row made from the depth
  Blank,    // white, completing a picture with fewer rows than the print has
};

// Receives the print's rows: kPrintWidth dots each, 1 a white dot and 0 a black one.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  virtual void PrintRow(PrintRowKind kind, const uint8_t* dots) = 0;
};

// The nine rows that draw two small black triangles pointing down over columns 511 and 767.
void PutMarkerRows(PrintSink& sink);
// Count white rows.
void PutBlankRows(PrintSink& sink, int count);

}  // namespace dw
