// Telling a file of a common format from a depth picture by its first bytes, and an output name
// from the formats a command writes.
#include "cli/file_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

// The bytes of a literal, nul bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's closing nul, so N - 1 keeps every byte before it, embedded nuls
  // included, where the const char* constructor would stop at the first; Bytes("II*\0") is 4
  // bytes, not 3.
  return std::string(literal, N - 1);
}

std::string Bmp() {
  // Eighteen header bytes beginning with "BM", then the 20 nul bytes below, 38 in all; the near
  // miss "BMX track" shares only the first two.
  std::string header = "BM" + std::string(12, '\0') + std::string(1, '\x28') + std::string(3, '\0');
  return header + std::string(20, '\0');
}

TEST(KnownFormat, SignaturesOfTheCommonFormats) {
  struct Case {
    std::string bytes;
    const char* format;  // nullptr: none
  };
  for (const Case& c : {
           Case{Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), "a PNG image"},
           Case{Bytes("\xff\xd8\xff\xe0\0\x10JFIF"), "a JPEG image"},
           Case{"GIF89a\x01\0", "a GIF image"},
           Case{"GIF87a", "a GIF image"},
           Case{Bytes("II*\0\x08\0\0\0"), "a TIFF image"},
           Case{Bytes("MM\0*\0\0\0\x08"), "a TIFF image"},
           Case{Bytes("RIFF\x24\0\0\0WEBPVP8 "), "a WebP image"},
           Case{Bmp(), "a BMP image"},
           Case{"%PDF-1.7\n", "a PDF document"},
           Case{"%!PS-Adobe-3.0\n", "a PostScript document"},
           // Depth pictures, whose titles may start like a format, and near misses.
           Case{"BMX track\r\n!!#$", nullptr},
           Case{Bytes("RIFF\x24\0\0\0WAVEfmt "), nullptr},
           Case{"\x89PNG\r\n", nullptr},
           Case{"GIF90a", nullptr},
           Case{"Pyramid\r\n!!", nullptr},
           Case{"", nullptr},
       }) {
    // The cast hands the string's chars over as unsigned bytes, so \x89 and \xff reach the
    // function as 137 and 255 whatever the signedness of char.
    const char* format =
        KnownFormatOfBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr) << c.bytes;
    } else {
      // ASSERT ends the test on a null result, so EXPECT_STREQ is never handed a null pointer.
      ASSERT_NE(format, nullptr) << c.bytes;
      EXPECT_STREQ(format, c.format);
    }
  }
}

TEST(OutputFormatProblem, NamesOfAnotherFormatAreRefusedNamingTheOnesWritten) {
  struct Case {
    std::string output;
    std::string problem;  // empty: accepted
  };
  for (const Case& c : {
           // Only a name ending in another known format's extension is refused: the letter case of
           // the ending is ignored (X.TIFF), no ending or an unknown one passes, and in a.jpg/out
           // the .jpg is a folder's.
           Case{"x.jpg",
                "x.jpg: JPEG files are not written here; the output's name must end in "
                ".png"},
           Case{"dir/X.TIFF", "TIFF files"},
           Case{"x.pdf", "PDF files"},
           Case{"x.png", ""},
           Case{"x.PNG", ""},
           Case{"x", ""},
           Case{"x.out", ""},
           Case{"-", ""},
           Case{"a.jpg/out", ""},
       }) {
    const std::string problem = OutputFormatProblem(c.output, {"png"});
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.output;
    } else {
      // Refused cases are matched on a fragment of the message, so only the x.jpg case pins its
      // whole wording.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.output << ": " << problem;
    }
  }
  EXPECT_EQ(OutputFormatProblem("x.ps", {"ps", "eps"}), "");
  // With two formats written, the message joins their endings with "or".
  EXPECT_NE(OutputFormatProblem("x.png", {"ps", "eps"}).find("must end in .ps or .eps"),
            std::string::npos);
}

}  // namespace
}  // namespace dw
