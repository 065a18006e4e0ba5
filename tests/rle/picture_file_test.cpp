// Checking depth-picture files and reading their header, without any machine.
#include "rle/picture_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dos/runtime_error.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::kWorkedExample;
using test::TempDir;
using test::WithChecksum;
using test::WriteFile;

// Fixture that writes the given bytes to one temporary file and runs CheckPicture on it through
// host file access, so each case tests only the verdict.
class PictureCheck : public ::testing::Test {
 protected:
  // Every call overwrites the same p.rle, so the cases never see one another's bytes.
  PictureVerdict Check(const std::string& bytes) {
    std::string path = dir / "p.rle";
    WriteFile(path, bytes);
    return CheckPicture(HostFileAccess(), path, *buffer);
  }
  TempDir dir;
  // One FileBuffer on the heap is handed by reference to every CheckPicture call in the fixture.
  std::unique_ptr<FileBuffer> buffer = std::make_unique<FileBuffer>();
};

TEST_F(PictureCheck, VerdictsOfTheFormat) {
  struct Case {
    const char* what;
    std::string bytes;
    PictureVerdict verdict;
  };
  // 8 header bytes, 20,000 spaces, 2 codes, 16,384 line feeds and 2 more codes make 36,396 bytes,
  // which spans three 16,384-byte blocks.
  const std::string longBody =
      "Long\r\n\"\"" + std::string(20000, ' ') + "+(" + std::string(16384, '\n') + "+(";
  // Cases wrapped in WithChecksum get a checksum appended, so they test the header rules. Factor
  // characters are their value plus 33: "$" is 3, "\xA1" is 128, "\xA2" is 129 and "~" is 93. 128
  // divides 512 and 129 does not.
  const Case cases[] = {
      {"spaces, CR and LF anywhere", "\r\n\nT \r\na\" +\r\n(\t&", PictureVerdict::Valid},
      {"a difference of 64 between two characters", "T\r\na\"k(&", PictureVerdict::Valid},
      {"a change that is not a multiple of 64", "T\r\na\"+)&", PictureVerdict::ChecksumError},
      {"a CR LF after the checksum character", kWorkedExample + "\r\n", PictureVerdict::Valid},
      {"title beginning with spaces", WithChecksum("  T\r\na\"+("), PictureVerdict::Valid},
      {"bytes above 126 count with their values", WithChecksum("T\xE9\r\na\"+("),
       PictureVerdict::Valid},
      {"more than one 16,384-byte block", WithChecksum(longBody), PictureVerdict::Valid},
      {"empty file", "", PictureVerdict::ChecksumError},
      {"no byte above 33", " !!\r\n!", PictureVerdict::ChecksumError},
      // Values 51, 64, 1, 10, 2 sum to 128: "!" carries nothing, so the "#" before it would
      // have to equal the sum of the others, which it does not.
      {"sum a multiple of 64", "T\r\na\"+#!", PictureVerdict::ChecksumError},
      {"title only", WithChecksum("Title\r\n"), PictureVerdict::IncompleteHeader},
      {"no line end after the title", WithChecksum("Title"), PictureVerdict::IncompleteHeader},
      {"horizontal factor 0", WithChecksum("T\r\n!\"+("), PictureVerdict::BadFactors},
      {"horizontal factor 3", WithChecksum("T\r\n$\"+("), PictureVerdict::BadFactors},
      {"horizontal factor 128 divides 512", WithChecksum("T\r\n\xA1\"+("), PictureVerdict::Valid},
      {"horizontal factor 129", WithChecksum("T\r\n\xA2\"+("), PictureVerdict::BadFactors},
      {"vertical factor 0", WithChecksum("T\r\na!+("), PictureVerdict::BadFactors},
      {"vertical factor 93", WithChecksum("T\r\na~+("), PictureVerdict::Valid},
  };
  // The what text is printed only when a verdict differs, naming the failing case.
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.bytes), c.verdict) << c.what;
  }
}

// A missing file is not given a verdict: CheckPicture throws a RuntimeError with code 2 whose
// message names the file.
TEST_F(PictureCheck, MissingFileIsARunTimeError) {
  try {
    CheckPicture(HostFileAccess(), dir / "absent.rle", *buffer);
    // Reached only if CheckPicture returns instead of throwing.
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 2);
    EXPECT_NE(std::string(e.what()).find("absent.rle"), std::string::npos);
  }
}

TEST(PictureHeader, TitleFactorsAndPosition) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::string title;
    int h, v;
    uint64_t position;  // where the code stream starts
  };
  // "T\r\n" plus two factor bytes ends at 5. Two leading CR LFs, an 11-character title, two more
  // CR LFs and two factors end at 21. A title of 300 characters keeps 255, and the position is
  // still 300 + 2 + 2 = 304.
  const Case cases[] = {
      {"T\r\na\"+(&", "T", 64, 1, 5},
      {"\r\n\r\n  Two words\r\n\r\n\"#x", "  Two words", 1, 2, 21},
      {std::string(300, 'x') + "\r\n\"\"", std::string(255, 'x'), 1, 1, 304},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "h.rle", c.bytes);
    // Each case opens the file through a fresh DosState.
    DosState dos = HostFileAccess();
    InputFile file = OpenInputFile(dos, dir / "h.rle");
    PictureHeader header = ReadPictureHeader(file);
    EXPECT_TRUE(header.complete);
    EXPECT_EQ(header.PictureTitle, c.title);
    EXPECT_EQ(header.HorizontalFactor, c.h);
    EXPECT_EQ(header.VerticalFactor, c.v);
    // The position must point just past the two factor characters, at the first code byte.
    EXPECT_EQ(file.position, c.position);
  }
}

}  // namespace
}  // namespace dw
