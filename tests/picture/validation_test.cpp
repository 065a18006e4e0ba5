// Validation on the machine: the notice while the file is read, the beep and the message of a
// refusal.
#include "picture/validation.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::kWorkedExample;
using test::TempDir;
using test::WithChecksum;
using test::WriteFile;

class Validation : public ::testing::Test {
 protected:
  // Writes the bytes to p.rle and validates them on the headless machine. Each message check reads
  // the result of the Validate call just before it.
  PictureVerdict Validate(const std::string& bytes) {
    std::string path = dir / "p.rle";
    WriteFile(path, bytes);
    return ValidatePictureFile(m.machine, path, m.work->stereo.graphics, m.message,
                               m.work->decoder.buffer);
  }
  TempDir dir;
  test::HeadlessMachine m;
};

TEST_F(Validation, WorkedExampleIsValidAndShowsItsNoticeOnTheTextScreen) {
  EXPECT_EQ(Validate(kWorkedExample), PictureVerdict::Valid);
  EXPECT_EQ(m.message, " File Validation please wait... ");
  // Centred on row 12, red on black: a 32-character text starts at column 24.
  const auto& cells = m.machine.video.cells;
  // A text cell is two bytes, character then attribute, and a row is 160 bytes. Row 12, column 24
  // therefore starts at 11 * 160 + 23 * 2, and offset + 3 is the attribute of the F.
  const int offset = 11 * 160 + 23 * 2;
  EXPECT_EQ(cells[offset], ' ');
  EXPECT_EQ(cells[offset + 2], 'F');
  EXPECT_EQ(cells[offset + 3], 0x04);
  // A file that passes sounds no tone.
  EXPECT_TRUE(m.frontEnd.tones.empty());
}

TEST_F(Validation, ChecksumMismatchBeepsAndSetsTheMessage) {
  std::string bad = kWorkedExample;
  bad[5] = ',';  // "+" -> ","
  EXPECT_EQ(Validate(bad), PictureVerdict::ChecksumError);
  EXPECT_EQ(m.message, "Checksum error - ");
  // The beep of a refusal is two tones, the higher one first.
  ASSERT_EQ(m.frontEnd.tones.size(), 2u);
  EXPECT_EQ(m.frontEnd.tones[0].hertz, 800);
  EXPECT_EQ(m.frontEnd.tones[1].hertz, 250);
}

TEST_F(Validation, RefusalsCarryTheirOwnMessage) {
  EXPECT_EQ(Validate(WithChecksum("T\r\n$\"+(")), PictureVerdict::BadFactors);
  EXPECT_EQ(m.message, "Bad picture repeat factors - ");
  EXPECT_EQ(Validate(WithChecksum("Title\r\n")), PictureVerdict::IncompleteHeader);
  EXPECT_EQ(m.message, "Picture header incomplete - ");
}

}  // namespace
}  // namespace dw
