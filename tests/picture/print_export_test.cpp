// The print as the decoder makes it: the rows a sink receives, in order and of each kind, and the
// percentage shown while they are made.
#include "picture/print_export.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/machine_fixture.h"

namespace dw {
namespace {

struct RecordingSink final : PrintSink {
  std::vector<PrintRowKind> kinds;
  std::vector<std::vector<uint8_t>> rows;
  void PrintRow(PrintRowKind kind, const uint8_t* dots) override {
    kinds.push_back(kind);
    rows.emplace_back(dots, dots + kPrintWidth);
  }
};

TEST(PrintExport, MarkersThenPictureRowsThenWhiteUpToTheWholePrint) {
  test::HeadlessMachine m;
  RecordingSink sink;
  BeginPrint(m.work->print, sink);
  m.work->stereo.rows.StereoPeriod = 256;
  for (int i = 0; i < 3; ++i) WritePrintRow(m.machine, m.work->print, m.work->stereo, {}, 0);
  EndPrint(m.work->print);
  ASSERT_EQ(sink.kinds.size(), static_cast<size_t>(kPrintHeight));
  for (int row = 0; row < kPrintHeight; ++row) {
    const PrintRowKind expected = row < kPrintMarkerRows       ? PrintRowKind::Marker
                                  : row < kPrintMarkerRows + 3 ? PrintRowKind::Picture
                                                               : PrintRowKind::Blank;
    ASSERT_EQ(sink.kinds[row], expected) << row;
  }
  // The last marker row is black only over columns 511 and 767; the fill is all white.
  for (int x = 0; x < kPrintWidth; ++x) {
    EXPECT_EQ(sink.rows[kPrintMarkerRows - 1][x], x == 511 || x == 767 ? 0 : 1) << x;
    EXPECT_EQ(sink.rows.back()[x], 1) << x;
  }
}

TEST(PrintExport, RowsBeyondThePrintAreNotHandedOn) {
  test::HeadlessMachine m;
  RecordingSink sink;
  BeginPrint(m.work->print, sink);
  for (int i = 0; i < kPrintRows + 5; ++i) {
    WritePrintRow(m.machine, m.work->print, m.work->stereo, {}, 0);
  }
  EndPrint(m.work->print);
  EXPECT_EQ(sink.kinds.size(), static_cast<size_t>(kPrintHeight));
}

TEST(PrintExport, ProgressRoundsHalfUp) {
  test::HeadlessMachine m;
  RecordingSink sink;
  BeginPrint(m.work->print, sink);
  m.work->stereo.rows.StereoPeriod = 256;
  m.work->print.PrintRowsWritten = 127;
  WritePrintRow(m.machine, m.work->print, m.work->stereo, {}, 0);
  std::string shown;
  for (int col = 62; col <= 65; ++col) {
    shown += static_cast<char>(m.machine.video.cells[11 * 160 + (col - 1) * 2]);
  }
  EXPECT_EQ(shown, "13% ");  // 128 rows are 12.5 %
}

}  // namespace
}  // namespace dw
