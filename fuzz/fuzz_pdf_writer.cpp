// Fuzzing the PDF writer: the first bytes choose the image's size, kind, page and compression,
// the next ones its title and page content, and the rest fills its rows (repeated as needed);
// the bytes are taken at moments the input chooses. The document must place every object where
// its cross-reference says, and its image stream must inflate to exactly the rows given.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/pdf_writer.h"

namespace {

constexpr size_t kOptionBytes = 12;

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Next() { return at < size ? data[at++] : 0; }
  std::string Text(size_t length) {
    std::string text;
    while (length-- > 0 && at < size) text += static_cast<char>(data[at++]);
    return text;
  }
};

dw::PdfImage ImageFrom(Input& in) {
  dw::PdfImage image;
  image.width = in.Next() % 200u;  // 0 is refused
  image.height = in.Next() % 48u;
  const uint8_t kind = in.Next();
  image.components = kind & 1 ? 3 : (kind & 2 ? 2 : 1);  // 2 is refused
  image.bitsPerComponent = kind & 4 ? 1 : 8;
  image.compressionLevel = kind >> 4 & 15;  // past 9 zlib refuses
  image.captionFont = (kind & 8) != 0;
  double page[2];
  for (double& side : page) {
    const uint8_t how = in.Next();
    const uint16_t value = static_cast<uint16_t>(in.Next() << 8 | in.Next());
    if (how % 4 == 0) {
      uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits = bits << 8 | in.Next();
      std::memcpy(&side, &bits, sizeof side);  // any double: NaN, infinities, negatives
    } else {
      side = value / static_cast<double>(how);
    }
  }
  image.pageWidth = page[0];
  image.pageHeight = page[1];
  image.title = in.Text(in.Next() % 32);
  image.content = in.Text(in.Next() % 32);
  return image;
}

std::string Inflate(const std::string& compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char chunk[16384];
  int result;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
  } while (result == Z_OK);
  inflateEnd(&z);
  if (result != Z_STREAM_END || z.avail_in != 0) std::abort();
  return out;
}

// Every object where the cross-reference puts it, and the image stream holding the rows.
void CheckDocument(const dw::PdfWriter& pdf, const std::string& document, const std::string& rows) {
  for (size_t i = 0; i < pdf.objectOffsets.size(); ++i) {
    const std::string head = std::to_string(i + 1) + " 0 obj\n";
    if (document.compare(pdf.objectOffsets[i], head.size(), head) != 0) std::abort();
  }
  const size_t lengthAt = pdf.objectOffsets[5] + std::strlen("6 0 obj\n");
  const uint64_t length = std::strtoull(document.c_str() + lengthAt, nullptr, 10);
  if (Inflate(document.substr(pdf.imageStart, length)) != rows) std::abort();
  if (document.compare(0, 9, "%PDF-1.4\n") != 0) std::abort();
  if (document.size() < 6 || document.compare(document.size() - 6, 6, "%%EOF\n") != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kOptionBytes) return 0;
  Input in{data, size};
  const dw::PdfImage image = ImageFrom(in);
  const uint8_t takeEvery = in.Next();
  dw::PdfWriter pdf;
  try {
    dw::BeginPdf(pdf, image);
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const std::runtime_error&) {
    return 0;  // a compression level zlib refuses
  }
  std::string document, rows;
  const size_t rowBytes =
      (size_t{image.width} * static_cast<size_t>(image.components * image.bitsPerComponent) + 7) /
      8;
  std::vector<uint8_t> row(rowBytes);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint8_t& b : row) b = in.at < size ? data[in.at++] : static_cast<uint8_t>(y);
    dw::AddPdfImageRow(pdf, row.data(), row.size());
    rows.append(row.begin(), row.end());
    if (takeEvery != 0 && y % takeEvery == 0) {
      document += pdf.out;
      dw::TakenPdfBytes(pdf);
    }
  }
  dw::FinishPdf(pdf);
  document += pdf.out;
  dw::TakenPdfBytes(pdf);
  CheckDocument(pdf, document, rows);
  return 0;
}
