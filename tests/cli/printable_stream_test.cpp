// What the commands print: control characters and broken UTF-8 escaped, text left as it is,
// whether it comes from a picture's title or from a file name.
#include "cli/printable_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/commands.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

TEST(PrintableText, EscapesControlsAndBrokenUtf8Only) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"plain text\n", "plain text\n"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"\x1b[2J\r\t\x7f", "\\x1b[2J\\x0d\\x09\\x7f"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // the C1 control CSI, in UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},                                            // and as one byte
      {"\xc3(", "\\xc3("},                                    // a sequence cut short
      {"\xe2\x86", "\\xe2\\x86"},                             // cut short by the end
      {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},  // overlong, surrogate
      {"\xf4\x90\x80\x80\xff", "\\xf4\\x90\\x80\\x80\\xff"},  // beyond U+10FFFF, 0xFF
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.bytes), c.shown) << c.shown;
}

TEST(PrintableText, CommandsPrintTitlesAndNamesEscaped) {
  test::TempDir dir;
  const std::string name = dir / "pic\x1b[2J.rle";
  test::WriteFile(name, test::StripedPicture(512,
                                             "\x1b]0;owned \x9b"
                                             "2J\x7f"));
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine({"info", name}, out, err), 0);
  EXPECT_NE(out.str().find("Title:        \\x1b]0;owned \\x9b2J\\x7f\n"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("pic\\x1b[2J.rle"), std::string::npos) << out.str();
  EXPECT_EQ(RunCommandLine({"info", dir / "\x1b[31mmissing"}, out, err), 1);
  EXPECT_NE(err.str().find("\\x1b[31mmissing: No such file"), std::string::npos) << err.str();
  for (const std::string& text : {out.str(), err.str()}) {
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text;
  }
}

// A line end in a name is shown escaped like the other control characters, so each message
// stays one line; the commands' own line ends are not.
TEST(PrintableText, LineEndsInNamesAreEscaped) {
  test::TempDir dir;
  const std::string name = dir / "two\nlines";
  const std::string shown = (dir / "two") + "\\x0alines";
  test::WriteFile(name, test::StripedPicture(512, "Stripes"));
  const std::string brief = shown + ": checksum valid, factors 1 x 1, 512 rows, \"Stripes\"\n";
  struct Case {
    Arguments args;
    int code;
    std::string out, err;
  };
  const Case cases[] = {
      {{"info", name, name}, 0, brief + brief, ""},
      {{"ps", name}, 0, shown + ".ps\n", ""},
      {{"info", name + "\n"}, 1, "", "depthweave info: " + shown + "\\x0a: No such file"},
      {{"ps", dir / "a\nb", "-o", dir / "o\nut/"},
       1,
       "",
       "depthweave ps: " + (dir / "o") + "\\x0aut/: no such folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + PrintableText(OneLine(c.args[1])));
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(c.args, out, err), c.code) << err.str();
    const std::string said = err.str();
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(said.rfind(c.err, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.code) << said;
  }
  EXPECT_EQ(OneLine("a\nb\n"), "a\\x0ab\\x0a");
  EXPECT_EQ(PrintableText("line\n"), "line\n");
}

}  // namespace
}  // namespace dw
