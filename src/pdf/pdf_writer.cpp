// PDF 1.4 with the objects in a fixed order: catalog, page tree, page, content stream, image,
// the image's length (known only once its data is written), document information.
#include "pdf/pdf_writer.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace dw {
namespace {

// Object numbers, which also appear written out in the strings below ("2 0 R", "5 0 R", "/Length 6
// 0 R", "/Info 7 0 R"), so a change here needs those changed too. Object 8 exists only with
// captionFont.
constexpr int kCatalog = 1, kPages = 2, kPage = 3, kContents = 4, kImage = 5, kLength = 6,
              kInfo = 7, kFont = 8;
constexpr size_t kChunk = 1 << 16;

// The offset is from the start of the file: the bytes already taken plus those still waiting in
// out.
void StartObject(PdfWriter& pdf, int number) {
  pdf.objectOffsets[static_cast<size_t>(number - 1)] = pdf.written + pdf.out.size();
  pdf.out += std::to_string(number) + " 0 obj\n";
}

// Keeps calling deflate while it fills a whole chunk, since more output may be waiting, and on
// Z_FINISH while input remains. Every compressed byte is appended to out.
void Deflate(PdfWriter& pdf, const uint8_t* data, size_t bytes, int flush) {
  pdf.zlib.next_in = const_cast<Bytef*>(data);
  pdf.zlib.avail_in = static_cast<uInt>(bytes);
  do {
    pdf.zlib.next_out = pdf.chunk.data();
    pdf.zlib.avail_out = static_cast<uInt>(pdf.chunk.size());
    const int result = deflate(&pdf.zlib, flush);
    if (result == Z_STREAM_ERROR) throw std::runtime_error("PDF image compression failed");
    const size_t made = pdf.chunk.size() - pdf.zlib.avail_out;
    pdf.out.append(reinterpret_cast<const char*>(pdf.chunk.data()), made);
  } while (pdf.zlib.avail_out == 0 || (flush == Z_FINISH && pdf.zlib.avail_in > 0));
}

}  // namespace

PdfWriter::~PdfWriter() {
  if (zlibOpen) deflateEnd(&zlib);
}

// Rounds to four decimals, then strips trailing zeros and a bare point: 1.23456 gives "1.2346",
// 2.5 gives "2.5", 3 gives "3", and -0.00001 goes "-0.0000" to "-0", which is returned as "0".
std::string PdfNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", std::round(value * 10000) / 10000);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// For example, a(b becomes (a\(b), and a newline byte becomes \012.
std::string PdfText(const std::string& text) {
  std::string s = "(";
  for (unsigned char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      s += octal;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + ")";
}

// Refuses empty images, anything other than 1 or 3 components, bit depths other than 1 or 8, 1-bit
// colour, and pages that are not positive or are larger than 14400 points.
void BeginPdf(PdfWriter& pdf, const PdfImage& image) {
  if (image.width == 0 || image.height == 0 || (image.components != 1 && image.components != 3) ||
      (image.bitsPerComponent != 1 && image.bitsPerComponent != 8) ||
      (image.bitsPerComponent == 1 && image.components != 1) || !(image.pageWidth > 0) ||
      !(image.pageHeight > 0) || image.pageWidth > 14400 || image.pageHeight > 14400) {
    throw std::invalid_argument("PDF: an image or page of that kind or size cannot be written");
  }
  // The table has 7 or 8 entries; FinishPdf uses its size to decide whether to write the font
  // object.
  pdf.objectOffsets.assign(image.captionFont ? kFont : kInfo, 0);
  // The second line's bytes above 127 mark the file as binary for tools that look.
  pdf.out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  StartObject(pdf, kCatalog);
  pdf.out += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  StartObject(pdf, kPages);
  pdf.out += "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
  const std::string w = PdfNumber(image.pageWidth), h = PdfNumber(image.pageHeight);
  StartObject(pdf, kPage);
  pdf.out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
             "] /Resources << /XObject << /Im0 5 0 R >>" +
             (image.captionFont ? " /Font << /F0 8 0 R >>" : "") +
             " >> /Contents 4 0 R >>\nendobj\n";
  // The default drawing scales the image's unit square to the full page.
  const std::string contents =
      image.content.empty() ? "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n" : image.content;
  StartObject(pdf, kContents);
  pdf.out += "<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents +
             "endstream\nendobj\n";
  StartObject(pdf, kImage);
  pdf.out += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
             " /Height " + std::to_string(image.height) + " /ColorSpace " +
             (image.components == 3 ? "/DeviceRGB" : "/DeviceGray") + " /BitsPerComponent " +
             std::to_string(image.bitsPerComponent) +
             (image.bitsPerComponent == 8 ? " /Interpolate false" : "") +
             " /Filter /FlateDecode /Length 6 0 R >>\nstream\n";
  // Recorded right after "stream\n"; FinishPdf measures object 6's length from here.
  pdf.imageStart = pdf.written + pdf.out.size();
  pdf.chunk.resize(kChunk);
  if (deflateInit(&pdf.zlib, image.compressionLevel) != Z_OK) {
    throw std::runtime_error("PDF image compression could not start");
  }
  pdf.zlibOpen = true;
  pdf.title = image.title;
}

void AddPdfImageRow(PdfWriter& pdf, const uint8_t* row, size_t bytes) {
  Deflate(pdf, row, bytes, Z_NO_FLUSH);
}

void TakenPdfBytes(PdfWriter& pdf) {
  pdf.written += pdf.out.size();
  pdf.out.clear();
}

// The length is taken before "\nendstream" is added, so that newline is not counted as image data.
void FinishPdf(PdfWriter& pdf) {
  Deflate(pdf, nullptr, 0, Z_FINISH);
  deflateEnd(&pdf.zlib);
  pdf.zlibOpen = false;
  const uint64_t length = pdf.written + pdf.out.size() - pdf.imageStart;
  pdf.out += "\nendstream\nendobj\n";
  StartObject(pdf, kLength);
  pdf.out += std::to_string(length) + "\nendobj\n";
  StartObject(pdf, kInfo);
  pdf.out += "<< /Producer (depthweave)";
  if (!pdf.title.empty()) pdf.out += " /Title " + PdfText(pdf.title);
  pdf.out += " >>\nendobj\n";
  if (pdf.objectOffsets.size() >= kFont) {
    StartObject(pdf, kFont);
    pdf.out += "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>\nendobj\n";
  }
  const size_t objects = pdf.objectOffsets.size();
  // Each cross-reference line is exactly 20 bytes (10 digits, space, 5 digits, space, letter,
  // space, newline), as the free entry for object 0 is.
  const uint64_t xref = pdf.written + pdf.out.size();
  pdf.out += "xref\n0 " + std::to_string(objects + 1) + "\n0000000000 65535 f \n";
  for (uint64_t offset : pdf.objectOffsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    pdf.out += line;
  }
  // The size counts object 0 as well as the objects in the table.
  pdf.out += "trailer\n<< /Size " + std::to_string(objects + 1) +
             " /Root 1 0 R /Info 7 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace dw
