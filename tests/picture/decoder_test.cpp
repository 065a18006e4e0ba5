// Decoding a picture on the machine: the count-only view, keys during a screen view, and an
// export that reads no keys.
#include "picture/decoder.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::TempDir;
using test::WithChecksum;
using test::WriteFile;

class CountOnlyDecoding : public ::testing::Test {
 protected:
  // Decodes bytes in the count-only view and keeps every output row.
  DecodeResult Decode(const std::string& bytes) {
    std::string path = dir / "p.rle";
    WriteFile(path, bytes);
    rows.clear();
    PictureRequest request;
    request.mode = kViewCountRows;
    request.path = path;
    request.collect = &rows;
    return DecodePicture(m.machine, *m.work, request, m.input, m.lastKey);
  }

  TempDir dir;
  test::HeadlessMachine m;
  std::vector<DepthRow> rows;
};

TEST_F(CountOnlyDecoding, KeepsEveryOutputRowAndCountsIt) {
  // Factor 64 across, 3 down; two rows of depth 10 and 20.
  const DecodeResult result = Decode(WithChecksum("T\r\na$+(5("));
  EXPECT_EQ(result.outcome, DecodeOutcome::Complete);
  EXPECT_EQ(result.rowsDecoded, 6u);
  ASSERT_EQ(rows.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i][511], i < 3 ? 10 : 20) << i;
  EXPECT_EQ(m.work->stereo.rows.RowsDone, 6);
  EXPECT_EQ(rows, DecodeDepthRows(dir / "p.rle"));
}

class ScreenDecoding : public CountOnlyDecoding {
 protected:
  DecodeResult DecodeOnScreen(const std::string& bytes, ViewMode mode) {
    std::string path = dir / "s.rle";
    WriteFile(path, bytes);
    OpenGraphics(m.machine, m.work->stereo.graphics, "Viewer : S.RLE");
    PictureRequest request;
    request.mode = mode;
    request.path = path;
    return DecodePicture(m.machine, *m.work, request, m.input, m.lastKey);
  }
  // A picture of 40 rows (factor 64 across): one pair a row.
  static std::string FortyRows() {
    std::string codes;
    for (int i = 0; i < 40; ++i) codes += "+(";
    return WithChecksum("T\r\na\"" + codes);
  }
};

TEST_F(ScreenDecoding, EscapeEndsThePictureAfterTheCurrentPair) {
  // The key arrives while the 30th pair is decoded: the decoder checks once per pair.
  HostKeyTyped(m.machine, 27);
  DecodeResult result = DecodeOnScreen(FortyRows(), kViewWhiteBlack);
  EXPECT_EQ(result.outcome, DecodeOutcome::Escaped);
  EXPECT_EQ(m.work->stereo.rows.RowsDone, 1);
  EXPECT_EQ(m.lastKey, 27);
}

TEST_F(ScreenDecoding, OtherKeysAreKeptAndDoNotStop) {
  HostKeyTyped(m.machine, 'G');
  DecodeResult result = DecodeOnScreen(FortyRows(), kViewShape);
  EXPECT_EQ(result.outcome, DecodeOutcome::Complete);
  EXPECT_EQ(m.work->stereo.rows.RowsDone, 40);
  EXPECT_EQ(m.lastKey, 'G');
  // Rows 28..39 were drawn from y 14 on.
  EXPECT_EQ(m.work->stereo.rows.ScreenRowY, 14 + 12);
}

TEST_F(ScreenDecoding, CapitalGGivesEvenOddsFromTheNextDrawnRow) {
  // At density 255 nearly every seed dot is white; after a capital G half of them are.
  auto whiteShare = [&](int y) {
    int white = 0;
    for (int x = 1; x <= 128; ++x) white += m.machine.video.pixels[y * 640 + x] == 15;
    return white / 128.0;
  };
  std::string path = dir / "g.rle";
  WriteFile(path, FortyRows());
  OpenGraphics(m.machine, m.work->stereo.graphics, "Viewer : G.RLE");
  PictureRequest request;
  request.mode = kViewWhiteBlack;
  request.path = path;
  request.settings.DotDensity = 255;
  // The decoder checks for a key once a pair, one pair a row: G arrives after row 32.
  m.frontEnd.script.push_back({ScriptEvent::Kind::Key, 'G', 0, 0, 0, 0, 32});
  DecodePicture(m.machine, *m.work, request, m.input, m.lastKey);
  EXPECT_EQ(m.lastKey, 'G');
  double before = 0, after = 0;
  for (int y = 14; y < 14 + 5; ++y) before += whiteShare(y) / 5;  // rows 28..32
  for (int y = 20; y < 20 + 6; ++y) after += whiteShare(y) / 6;   // rows 34..39
  EXPECT_GT(before, 0.97);
  EXPECT_LT(after, 0.7);
  EXPECT_GT(after, 0.3);
}

TEST_F(ScreenDecoding, ExportReadsNoKeys) {
  HostKeyTyped(m.machine, 27);
  struct CountingSink final : PrintSink {
    int rows = 0;
    void PrintRow(PrintRowKind, const uint8_t*) override { ++rows; }
  } sink;
  std::string path = dir / "e.rle";
  WriteFile(path, FortyRows());
  PictureRequest request;
  request.mode = kViewPostScript;
  request.path = path;
  request.printSink = &sink;
  DecodeResult result = DecodePicture(m.machine, *m.work, request, m.input, m.lastKey);
  EXPECT_EQ(result.outcome, DecodeOutcome::Complete);
  EXPECT_EQ(m.work->print.PrintRowsWritten, 80);
  EXPECT_EQ(sink.rows, kPrintHeight);
  EXPECT_TRUE(KeyWaiting(m.machine));
}

}  // namespace
}  // namespace dw
