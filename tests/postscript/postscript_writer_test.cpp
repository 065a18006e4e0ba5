// The PostScript document: its exact layout, its rows against the decoded depth, its size,
// the title's escaping, the row limit and the progress line.
#include "postscript/postscript_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "picture/decoder.h"
#include "support/machine_fixture.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::TempDir;
using test::WriteFile;

std::vector<std::string> Lines(const std::string& document) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < document.size()) {
    size_t end = document.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(document.substr(start));
      break;
    }
    lines.push_back(document.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<uint8_t> DotsOfHexRow(const std::string& row) {
  std::vector<uint8_t> dots;
  for (char c : row) {
    int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    for (int bit = 3; bit >= 0; --bit) dots.push_back((v >> bit) & 1);
  }
  return dots;
}

class Export : public ::testing::Test {
 protected:
  // Exports the picture bytes and returns the document.
  std::string ExportDocument(const std::string& bytes, AppSettings settings = {}) {
    std::string path = dir / "pic.rle";
    WriteFile(path, bytes);
    PictureRequest request;
    request.mode = kViewPostScript;
    request.path = path;
    request.settings = settings;
    request.postScript.path = dir / "pic.ps";
    DecodePicture(m.machine, *m.work, request, m.input, m.lastKey);
    return test::ReadFile(dir / "pic.ps");
  }
  TempDir dir;
  test::HeadlessMachine m;
};

TEST_F(Export, WholePictureDocument) {
  const std::string bytes = test::StripedPicture(512, "Stripes");
  const std::string document = ExportDocument(bytes);
  EXPECT_EQ(document.size(), 333591u + 7 + std::string(kCredits).size());

  const std::vector<std::string> lines = Lines(document);
  ASSERT_EQ(lines.size(), 39u + 9 + 1024 + 1);
  EXPECT_EQ(lines[0], "%!PS-Adobe-1.0");
  EXPECT_EQ(lines[2], std::string("%written by ") + kCredits);
  EXPECT_EQ(lines[10], "(Stripes) show");
  EXPECT_EQ(lines[38], "1280 1033 2 bitdump");
  EXPECT_EQ(lines.back(), "showpage");
  EXPECT_EQ(document.substr(document.size() - 2), "\r\n");
  EXPECT_EQ(lines[39], std::string(125, 'f') + "e0000" + std::string(59, 'f') + "e0000" +
                           std::string(126, 'f'));
  // The ninth marker row: one black dot at 511 and one at 767.
  EXPECT_EQ(lines[47],
            std::string(127, 'f') + "e" + std::string(63, 'f') + "e" + std::string(128, 'f'));

  // Every print row copies its dots by the depth of its output row; rows are upper case.
  const std::vector<DepthRow> depth = DecodeDepthRows(dir / "pic.rle");
  ASSERT_EQ(depth.size(), 512u);
  for (int i = 0; i < 1024; ++i) {
    const std::string& row = lines[48 + i];
    ASSERT_EQ(row.size(), 320u);
    ASSERT_EQ(row.find_first_of("abcdef"), std::string::npos) << i;
    const std::vector<uint8_t> dots = DotsOfHexRow(row);
    const DepthRow& d = depth[i / 2];
    for (int k = 0; k < 1024; ++k) {
      ASSERT_EQ(dots[256 + k], dots[k + d[k / 2]]) << "print row " << i << " k " << k;
    }
  }
  // The two print rows of one output row have seeds of their own.
  EXPECT_NE(lines[48], lines[49]);
  // The progress line ends at 100, after the centred notice.
  const auto& cells = m.machine.video.cells;
  std::string shown;
  for (int col = 62; col <= 66; ++col) shown += static_cast<char>(cells[11 * 160 + (col - 1) * 2]);
  EXPECT_EQ(shown, "100% ");
  EXPECT_EQ(cells[11 * 160 + 61 * 2 + 1], 0x02);
}

TEST_F(Export, ImageAlwaysHasTheRowsItDeclares) {
  struct Case {
    int outputRows;
    int pictureRows;  // print rows made from the picture; the rest are white
  };
  for (Case c : {Case{1, 2}, Case{100, 200}, Case{600, 1024}}) {
    const std::vector<std::string> lines =
        Lines(ExportDocument(test::StripedPicture(c.outputRows)));
    ASSERT_EQ(lines.size(), 39u + 9 + 1024 + 1) << c.outputRows;
    EXPECT_EQ(lines[38], "1280 1033 2 bitdump");
    for (int i = 0; i < 1024; ++i) {
      const bool white = lines[48 + i] == std::string(320, 'F');
      EXPECT_EQ(white, i >= c.pictureRows) << c.outputRows << " row " << i;
    }
    EXPECT_EQ(lines.back(), "showpage");
    EXPECT_EQ(m.work->print.PrintRowsWritten, c.pictureRows);
  }
}

TEST_F(Export, SameFileAndSettingsGiveTheSameDocumentFromTheSameStart) {
  const std::string bytes = test::StripedPicture(64);
  const std::string first = ExportDocument(bytes);
  m.work = std::make_unique<PictureWork>();  // a new start: the generator from its fixed state
  EXPECT_EQ(ExportDocument(bytes), first);
  AppSettings denser;
  denser.DotDensity = 200;
  m.work = std::make_unique<PictureWork>();
  EXPECT_NE(ExportDocument(bytes, denser), first);
}

TEST(PostScriptText, TitleIsEscaped) {
  EXPECT_EQ(EscapePostScriptText("plain title"), "plain title");
  EXPECT_EQ(EscapePostScriptText("a(b)c\\d"), "a\\(b\\)c\\\\d");
  EXPECT_EQ(EscapePostScriptText(") show (x"), "\\) show \\(x");
}

TEST(PostScriptText, DocumentNameBesideThePicture) {
  struct Case {
    const char* picture;
    const char* name;
  };
  for (Case c : {Case{"SPHERE.RLE", "C:\\PICS\\SPHERE.ps"}, Case{"A.B.RLE", "C:\\PICS\\A.ps"},
                 Case{"NODOT", "C:\\PICS\\ps"}}) {
    EXPECT_EQ(PostScriptName("C:\\PICS\\", BaseName(c.picture)), c.name);
  }
}

}  // namespace
}  // namespace dw
