// The PDF writer: a page of the size asked for, an image whose compressed rows come back as
// they went in, and a cross-reference table whose every offset lands on its object.
#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace dw {
namespace {

// Holds the whole file as the test gathered it, and the uncompressed bytes of every row fed in,
// joined in row order, so the inflated image stream can be compared byte for byte.
struct Made {
  std::string bytes;
  std::vector<uint8_t> rows;  // what went in
};

// Appends pdf.out after each row and then marks it taken. Whatever BeginPdf wrote therefore lands
// ahead of the first row's bytes, and FinishPdf's output comes last.
Made MakePdf(const PdfImage& image, size_t rowBytes) {
  PdfWriter pdf;
  Made made;
  BeginPdf(pdf, image);
  for (uint32_t y = 0; y < image.height; ++y) {
    std::vector<uint8_t> row(rowBytes);
    // The pattern differs by row and by column, and the cast wraps it. For example, y 6 and i 11
    // give 186 + 77 = 263, which is stored as 7.
    for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(y * 31 + i * 7);
    made.rows.insert(made.rows.end(), row.begin(), row.end());
    AddPdfImageRow(pdf, row.data(), row.size());
    // Bytes are taken in pieces, as a file writer takes them.
    made.bytes += pdf.out;
    TakenPdfBytes(pdf);
  }
  FinishPdf(pdf);
  made.bytes += pdf.out;
  return made;
}

// Returns the text after the first from up to the next to. If either marker is missing it returns
// an empty string, which makes the std::stoul calls below throw and fail the test.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const size_t b = text.find(to, a + from.size());
  return b == std::string::npos ? "" : text.substr(a + from.size(), b - a - from.size());
}

TEST(PdfWriter, ImageRowsComeBackAndOffsetsHold) {
  struct Case {
    int components, bits;
    uint32_t width;
    size_t rowBytes;
    const char* colourSpace;
  };
  // Row widths follow from the pixel size. Nineteen one-bit pixels need 19 bits, rounded up to 3
  // bytes; five grey pixels take 5 bytes; four RGB pixels of 3 bytes each take 12.
  for (const Case c : {Case{1, 1, 19, 3, "/DeviceGray"}, Case{1, 8, 5, 5, "/DeviceGray"},
                       Case{3, 8, 4, 12, "/DeviceRGB"}}) {
    PdfImage image;
    image.width = c.width;
    image.height = 7;
    image.components = c.components;
    image.bitsPerComponent = c.bits;
    image.pageWidth = 136.8;
    image.pageHeight = 50.4;
    image.title = "A (test) \\ page";
    const Made made = MakePdf(image, c.rowBytes);
    const std::string& pdf = made.bytes;
    SCOPED_TRACE(c.colourSpace);
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [0 0 136.8 50.4]"), std::string::npos);
    EXPECT_NE(pdf.find(std::string("/ColorSpace ") + c.colourSpace), std::string::npos);
    EXPECT_NE(pdf.find("/BitsPerComponent " + std::to_string(c.bits)), std::string::npos);
    EXPECT_NE(pdf.find("/Title (A \\(test\\) \\\\ page)"), std::string::npos);

    // Every object where the table says, and the table where startxref says.
    const size_t xref = std::stoul(Between(pdf, "startxref\n", "\n"));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    for (int object = 1; object <= 7; ++object) {
      // Each cross-reference entry is 20 bytes and starts with a 10-digit offset. Object 0's entry
      // comes first, so object k's entry starts 20 * k bytes past the header.
      const size_t entry = xref + std::string("xref\n0 8\n").size() + 20 * object;
      const size_t offset = std::stoul(pdf.substr(entry, 10));
      EXPECT_EQ(
          pdf.compare(offset, std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"),
          0)
          << "object " << object;
    }

    // The image stream: as long as object 6 says, and inflating to the rows given.
    const size_t start = pdf.find("stream\n", pdf.find("/Subtype /Image")) + 7;
    // The stream length is read from the first line of object 6, so the check relies on the length
    // being written there as its own object.
    const size_t length = std::stoul(Between(pdf, "6 0 obj\n", "\n"));
    // The + 7 skipped "stream\n". The compressed data must end exactly where the length says,
    // followed at once by "\nendstream".
    ASSERT_EQ(pdf.compare(start + length, 10, "\nendstream"), 0);
    // Sixteen spare bytes let a slightly longer inflation show up as a mismatch in the comparison,
    // rather than as a buffer error from uncompress.
    std::vector<uint8_t> inflated(made.rows.size() + 16);
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + start),
                         length),
              Z_OK);
    inflated.resize(size);
    EXPECT_EQ(inflated, made.rows);
  }
}

// Each lambda spoils one field of a copy of the same base image, so every refusal comes from that
// field alone.
TEST(PdfWriter, RefusesWhatItCannotHold) {
  PdfImage image;
  image.width = 4;
  image.height = 4;
  image.pageWidth = image.pageHeight = 100;
  for (auto spoil : std::vector<void (*)(PdfImage&)>{
           [](PdfImage& i) { i.width = 0; }, [](PdfImage& i) { i.components = 2; },
           [](PdfImage& i) { i.bitsPerComponent = 4; },
           [](PdfImage& i) {
             i.components = 3;
             i.bitsPerComponent = 1;
           },
           [](PdfImage& i) { i.pageWidth = 20000; }, [](PdfImage& i) { i.pageHeight = 0; }}) {
    PdfImage bad = image;
    spoil(bad);
    PdfWriter pdf;
    EXPECT_THROW(BeginPdf(pdf, bad), std::invalid_argument);
  }
}

// Values are rounded to four decimals, and trailing zeros and the point are dropped. A value that
// rounds to zero prints as 0, not -0.
TEST(PdfNumber, WritesPlainDecimals) {
  EXPECT_EQ(PdfNumber(72), "72");
  EXPECT_EQ(PdfNumber(368.64), "368.64");
  EXPECT_EQ(PdfNumber(0.333333), "0.3333");
  EXPECT_EQ(PdfNumber(-0.00001), "0");
  EXPECT_EQ(PdfNumber(14400), "14400");
}

}  // namespace
}  // namespace dw
