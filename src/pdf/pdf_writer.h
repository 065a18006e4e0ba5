// A small PDF writer: one page of an exact size, filled by one image whose rows are compressed
// (Flate) as they arrive, so a picture of any size is never held whole. The writer makes
// bytes only; the caller takes them from `out` after each call and puts them where it wants.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

struct PdfImage {
  uint32_t width = 0, height = 0;  // pixels
  int components = 1;              // 1 grey, 3 red-green-blue
  int bitsPerComponent = 8;        // 1 (8 pixels a byte, first pixel in the high bit, 1 white) or 8
  double pageWidth = 0, pageHeight = 0;  // points (1/72 inch); the image fills the page
  int compressionLevel = 6;              // zlib's 0..9
  std::string title;                     // document information, may be empty
  // The page's drawing, in place of the image filling the page: a content stream that draws
  // the image as /Im0 and, with captionFont, may write text in /F0 (Helvetica-Bold, the
  // standard font every PDF reader has).
  std::string content;
  bool captionFont = false;
};

struct PdfWriter {
  std::string out;                      // bytes made and not yet taken
  uint64_t written = 0;                 // bytes made before `out`
  std::vector<uint64_t> objectOffsets;  // by object number - 1
  uint64_t imageStart = 0;              // where the image's compressed data begins
  std::string title;
  z_stream zlib{};
  bool zlibOpen = false;
  std::vector<uint8_t> chunk;

  PdfWriter() = default;
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;
  ~PdfWriter();
};

// Writes everything up to the image's data. Throws std::invalid_argument for an image the
// format cannot hold.
void BeginPdf(PdfWriter& pdf, const PdfImage& image);
// One image row: ceil(width x components x bits / 8) bytes.
void AddPdfImageRow(PdfWriter& pdf, const uint8_t* row, size_t bytes);
// The caller has taken every byte of `out`: it is emptied and counted.
void TakenPdfBytes(PdfWriter& pdf);
// Ends the image and writes the cross-reference table and trailer.
void FinishPdf(PdfWriter& pdf);

// A number as PDF writes it: at most four decimals, no exponent, no trailing zeros.
std::string PdfNumber(double value);
// A text string, its parentheses and backslashes escaped, other bytes outside 32..126 in octal.
std::string PdfText(const std::string& text);

}  // namespace dw
