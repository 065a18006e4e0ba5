// Decoding of the code stream without any machine: pairs, back-references, row ends, factors,
// the stop rule, and streams that are damaged or cut.
#include "rle/picture_reader.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/test_files.h"

namespace dw {
namespace {

using test::TempDir;
using test::WithChecksum;
using test::WriteFile;

class Decoding : public ::testing::Test {
 protected:
  // Decodes bytes and keeps every output row.
  DecodeResult Decode(const std::string& bytes, bool invert = false) {
    std::string path = dir / "p.rle";
    WriteFile(path, bytes);
    rows.clear();
    return DecodePictureRows(
        HostFileAccess(), path, invert, [this](const DepthRow& r) { rows.push_back(r); }, *decoder,
        row);
  }
  // Depth of the samples decoded so far into the unfinished row.
  std::vector<uint8_t> Unfinished() const {
    return std::vector<uint8_t>(row.begin(), row.begin() + decoder->RowFill);
  }
  static bool AllAre(const DepthRow& row, uint8_t level) {
    for (uint8_t d : row)
      if (d != level) return false;
    return true;
  }

  TempDir dir;
  std::unique_ptr<DecoderState> decoder = std::make_unique<DecoderState>();
  DepthRow row{};
  std::vector<DepthRow> rows;
};

TEST_F(Decoding, WorkedExampleGivesOneRowOfDepthTen) {
  DecodeResult result = Decode("T\r\na\"+(&");
  EXPECT_EQ(result.outcome, DecodeOutcome::Complete);
  EXPECT_EQ(result.header.PictureTitle, "T");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(AllAre(rows[0], 10));
  // The "&" was not taken as a code: nothing is left in an unfinished row.
  EXPECT_EQ(decoder->RowFill, 0);

  Decode("T\r\na\"+(&", /*invert=*/true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(AllAre(rows[0], 53));
}

TEST_F(Decoding, BackReferencesRepeatPairsOfTheHistory) {
  // Horizontal factor 1. Each case decodes into one unfinished row.
  struct Case {
    const char* codes;
    std::vector<uint8_t> samples;
  };
  const Case cases[] = {
      {"+!a", {10, 10}},                          // "a" repeats the pair before
      {"+!,\"b", {10, 11, 11, 10}},               // "b" goes two pairs back
      {"+!,\"aa", {10, 11, 11, 11, 11, 11, 11}},  // a repeated pair is stored again
      {"+!,!a b", {10, 11, 11, 11}},              // spaces between codes are ignored
  };
  for (const Case& c : cases) {
    Decode(WithChecksum(std::string("T\r\n\"\"") + c.codes + "\r\n"));
    EXPECT_EQ(Unfinished(), c.samples) << c.codes;
  }
}

TEST_F(Decoding, RunsCrossRowEnds) {
  // Factor 1: six runs of 94 samples of depth 5 are 564 samples: one row and 52 more.
  std::string codes;
  for (int i = 0; i < 6; ++i) codes += "&~";
  Decode(WithChecksum("T\r\n\"\"" + codes));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(AllAre(rows[0], 5));
  EXPECT_EQ(Unfinished(), std::vector<uint8_t>(52, 5));
}

TEST_F(Decoding, VerticalFactorEmitsEveryRowThatManyTimes) {
  // Factor 64 across, 3 down; two rows of depth 10 and 20.
  Decode(WithChecksum("T\r\na$+(5("));
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(AllAre(rows[i], i < 3 ? 10 : 20)) << i;
}

TEST_F(Decoding, LastCodeAtABlockEndStopsBeforeTheChecksum) {
  // Pad with blanks so that the last code byte is the last byte of the first block.
  std::string body = "T\r\na\"";
  body += std::string(kFileBlockSize - body.size() - 2, ' ');
  body += "+(";
  ASSERT_EQ(body.size(), kFileBlockSize);
  Decode(WithChecksum(body));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(decoder->RowFill, 0);
}

TEST_F(Decoding, DamagedOrCutStreams) {
  struct Case {
    const char* what;
    std::string bytes;
    DecodeOutcome outcome;
    size_t rows;
    size_t unfinished;
  };
  const Case cases[] = {
      // After a CR LF behind the checksum character, the checksum is read as a depth whose
      // count is missing: the pair is dropped.
      {"file ends inside a pair", "T\r\na\"+(&\r\n", DecodeOutcome::Complete, 1, 0},
      {"no pair at all", WithChecksum("T\r\na\"\r\n\r\n"), DecodeOutcome::Complete, 0, 0},
      {"reference before the first pair", WithChecksum("T\r\n\"\"a+!"), DecodeOutcome::BadData, 0,
       0},
      {"reference beyond the pairs so far", WithChecksum("T\r\n\"\"+!b+!"), DecodeOutcome::BadData,
       0, 1},
      {"reference beyond the ring", WithChecksum("T\r\n\"\"+!\xE1+!"), DecodeOutcome::BadData, 0,
       1},
  };
  for (const Case& c : cases) {
    DecodeResult result = Decode(c.bytes);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(rows.size(), c.rows) << c.what;
    EXPECT_EQ(decoder->RowFill, c.unfinished) << c.what;
  }
}

TEST_F(Decoding, HistoryReachesBack128PairsAndNotBeforeThePicture) {
  // 128 pairs of one sample each (factor 1), then a reference 128 pairs back: legal.
  std::string codes;
  for (int i = 0; i < 128; ++i) codes += static_cast<char>(33 + i % 64), codes += '!';
  std::string far = codes + "\xE0";  // value 191: 128 pairs back, the first pair (depth 0)
  Decode(WithChecksum("T\r\n\"\"" + far + "+!"));
  std::vector<uint8_t> got = Unfinished();
  ASSERT_EQ(got.size(), 130u);
  EXPECT_EQ(got[128], 0);
  // A second picture starts a new history: the first picture's pairs cannot be reached.
  DecodeResult result = Decode(WithChecksum("T\r\n\"\"+!b+!"));
  EXPECT_EQ(result.outcome, DecodeOutcome::BadData);
}

TEST_F(Decoding, HeadersThatCannotBeDecodedGiveNoRows) {
  for (const char* bytes : {"T", "T\r\n$\"+(", "T\r\n\"!+("}) {
    const DecodeResult result = Decode(WithChecksum(bytes));
    EXPECT_EQ(result.outcome, DecodeOutcome::BadData) << bytes;
    EXPECT_TRUE(rows.empty()) << bytes;
  }
}

}  // namespace
}  // namespace dw
