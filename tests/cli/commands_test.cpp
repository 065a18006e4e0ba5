// The batch commands end to end: reports, documents and images, and every refusal with its
// one-line message, non-zero exit and no output left behind.
#include "cli/commands.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/command_line.h"
#include "support/images.h"
#include "support/ordinary_user.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::Image;
using test::ReadFile;
using test::ReadImage;
using test::TempDir;
using test::WriteFile;

using test::Outcome;
using test::RunCli;

// The dots of a document's image rows, 1 = white, as the printer reads them.
std::vector<uint8_t> DocumentDots(const std::string& document) {
  std::vector<uint8_t> dots;
  size_t at = document.find("bitdump\r\n") + 9;
  for (int row = 0; row < 1033; ++row, at += 322) {
    for (int i = 0; i < 320; ++i) {
      char c = document[at + i];
      int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      for (int bit = 3; bit >= 0; --bit) dots.push_back((v >> bit) & 1);
    }
  }
  return dots;
}

class Commands : public ::testing::Test {
 protected:
  Commands() { WriteFile(picture, test::StripedPicture(512, "Stripes")); }
  size_t FilesIn() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), {}));
  }
  TempDir dir;
  const std::string picture = dir / "stripes.rle";
};

TEST_F(Commands, VersionAndHelp) {
  EXPECT_EQ(RunCli({"--version"}).out, std::string("depthweave ") + DEPTHWEAVE_VERSION + "\n");
  for (const char* command : {"info", "ps", "render", "encode"}) {
    Outcome o = RunCli({command, "--help"});
    EXPECT_EQ(o.code, 0) << command;
    EXPECT_NE(o.out.find("Usage: depthweave"), std::string::npos) << command;
  }
}

// A usage error is one line naming the problem and one saying where the usage is, exit 2,
// nothing on standard output.
TEST_F(Commands, UsageErrorsAreOneLineAndAPointer) {
  struct Case {
    Arguments args;
    const char* problem;
    const char* pointer;
  };
  const Case cases[] = {
      {{"frobnicate"}, "depthweave: unknown command 'frobnicate'", "Try 'depthweave --help'."},
      {{"ps"}, "depthweave ps: ", "Try 'depthweave ps --help'."},
      {{"ps", picture, "--density", "256"}, "depthweave ps: ", "Try 'depthweave ps --help'."},
      {{"ps", picture, "--density", "-0"},
       "depthweave ps: --density takes a whole number from 0 to 255",
       "Try 'depthweave ps --help'."},
      {{"ps", picture, "--bogus\noption"},  // one line still
       "depthweave ps: unknown option --bogus\\x0aoption",
       "Try 'depthweave ps --help'."},
      {{"info", picture, "--bogus"}, "depthweave info: ", "Try 'depthweave info --help'."},
      {{"render", picture}, "depthweave render: ", "Try 'depthweave render --help'."},
      {{"render", picture, "-o", dir / "x.png", "--view", "3d"},
       "depthweave render: ",
       "Try 'depthweave render --help'."},
      {{"encode", picture}, "depthweave encode: ", "Try 'depthweave encode --help'."},
      {{"replay"}, "depthweave replay: ", "Try 'depthweave replay --help'."},
      // `help COMMAND` names a command as the command word does, so the same message.
      {{"help", "frobnicate"},
       "depthweave: unknown command 'frobnicate'",
       "Try 'depthweave --help'."},
      {{"help", "ps", "pdf"}, "depthweave help: ", "Try 'depthweave help --help'."},
      {{"help", "--bogus"}, "depthweave help: unknown option", "Try 'depthweave help --help'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args.back() : ""));
    const Outcome o = RunCli(c.args);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    const size_t firstEnd = o.err.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(o.err.rfind(c.problem, 0), 0u) << o.err;
    EXPECT_EQ(o.err.substr(firstEnd + 1), std::string(c.pointer) + "\n");
  }
}

TEST_F(Commands, InfoReportsThePicture) {
  Outcome o = RunCli({"info", picture});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("Title:        Stripes\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Factors:      horizontal 1, vertical 1\n"), std::string::npos);
  EXPECT_NE(o.out.find("Output rows:  512\n"), std::string::npos);
  EXPECT_NE(o.out.find("Checksum:     valid\n"), std::string::npos);
}

// Each bad input: one line on standard error naming the file and the problem, exit 1, and no
// document or image beside it.
TEST_F(Commands, BadInputsAreRefusedCleanly) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    const char* problem;
  };
  std::string badChecksum = test::StripedPicture(512);
  badChecksum.back() = badChecksum.back() == '"' ? '#' : '"';
  const Case cases[] = {
      {"missing", "", "No such file"},
      {"checksum", badChecksum, "checksum error"},
      {"factor 3", test::WithChecksum("T\r\n$\"+("), "bad repeat factors"},
      {"vertical 0", test::WithChecksum("T\r\n\"!+("), "bad repeat factors"},
      {"cut header", test::WithChecksum("Title"), "ends inside its header"},
      {"empty", std::string(1, '\0'), "checksum error"},
      {"damaged", test::WithChecksum("T\r\n\"\"+!c+!"), "damaged picture data"},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "not a depth picture (a PNG image)"},
      {"a PDF", "%PDF-1.4\n%\xe2\xe3\n", "not a depth picture (a PDF document)"},
  };
  for (const Case& c : cases) {
    TempDir here;
    const std::string file = here / "bad.rle";
    if (!c.bytes.empty()) WriteFile(file, c.bytes);
    const std::vector<Arguments> commands = {
        {"info", file},
        {"ps", file},
        {"render", file, "-o", here / "out.png"},
        {"render", file, "-o", here / "out.png", "--view", "print"},
    };
    for (const Arguments& args : commands) {
      Outcome o = RunCli(args);
      EXPECT_EQ(o.code, 1) << c.what << " " << args[0];
      EXPECT_NE(o.err.find(file), std::string::npos) << c.what << ": " << o.err;
      EXPECT_NE(o.err.find(c.problem), std::string::npos) << c.what << ": " << o.err;
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
      if (std::string(c.problem).rfind("not a depth picture", 0) == 0) {
        EXPECT_EQ(o.out, "") << "no checksum verdict for a file of another kind";
      }
      const size_t expected = c.bytes.empty() ? 0 : 1;
      EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(here.path()), {})),
                expected)
          << c.what << " " << args[0];
    }
  }
}

// An output named as another format is refused before anything is written, naming the
// extension the command's format takes.
TEST_F(Commands, OutputsNamedAsAnotherFormatAreRefused) {
  WriteFile(dir / "map.pgm", "P2\n2 1\n255\n0 255\n");
  struct Case {
    Arguments args;
    std::string said;
  };
  const Case cases[] = {
      {{"render", picture, "-o", dir / "x.jpg"},
       "JPEG files are not written here; the output's "
       "name must end in .png"},
      {{"render", picture, "-o", dir / "x.webp", "--view", "print"}, "must end in .png"},
      {{"pdf", picture, "-o", dir / "x.png"}, "PNG files are not written here"},
      {{"ps", picture, "-o", dir / "x.pdf"}, "must end in .ps"},
      {{"encode", dir / "map.pgm", "-o", dir / "x.png"}, "must end in .rle"},
  };
  const size_t files = FilesIn();
  for (const Case& c : cases) {
    const Outcome o = RunCli(c.args);
    EXPECT_EQ(o.code, 2) << c.args[0];
    EXPECT_EQ(o.err.rfind("depthweave " + c.args[0] + ": " + c.args[3] + ": ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    EXPECT_EQ(FilesIn(), files);
  }
}

// Binary output is not poured into a terminal on standard output; text (PostScript) is.
TEST_F(Commands, BinaryIsNotWrittenToATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  WriteFile(dir / "map.pgm", "P2\n2 1\n255\n0 255\n");
  TempDir programFolder;
  const std::string program =
      test::ShellQuoted(test::ProgramForOrdinaryUser(programFolder.path(), DEPTHWEAVE_BINARY));
  test::GiveToOrdinaryUser(dir.path());
  struct Case {
    std::string arguments, said;
  };
  for (const Case& c :
       {Case{"make map.pgm -o -", "a PNG image"},
        Case{"make map.pgm -o /dev/stdout", "a PNG image"},
        Case{"depth map.pgm -o -", "a PNG image"}, Case{"render stripes.rle -o -", "a PNG image"},
        Case{"pdf stripes.rle -o -", "a PDF document"}}) {
    const std::string line = "cd " + test::ShellQuoted(dir.path()) + " && script -qec " +
                             test::ShellQuoted(program + " " + c.arguments) +
                             " /dev/null </dev/null >shown.txt";
    const int status = std::system(test::AsOrdinaryUser(line).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.arguments;
    const std::string shown = ReadFile(dir / "shown.txt");
    EXPECT_NE(shown.find("standard output is a terminal, and " + c.said + " is not written"),
              std::string::npos)
        << c.arguments << ": " << shown;
    EXPECT_EQ(shown.find("\x89PNG"), std::string::npos) << c.arguments;
    EXPECT_EQ(shown.find("%PDF"), std::string::npos) << c.arguments;
  }
  const std::string ps = "cd " + test::ShellQuoted(dir.path()) + " && script -qec " +
                         test::ShellQuoted(program + " ps stripes.rle -o -") +
                         " /dev/null </dev/null >shown.txt";
  EXPECT_EQ(std::system(test::AsOrdinaryUser(ps).c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "shown.txt").rfind("%!PS", 0), 0u);
}

TEST_F(Commands, PsWritesBesideThePictureOrWhereAsked) {
  Outcome o = RunCli({"ps", picture});
  EXPECT_EQ(o.code, 0) << o.err;
  const std::string beside = ReadFile(dir / "stripes.ps");
  EXPECT_EQ(beside.size(), 333591u + 7 + std::string("the Depthweave developers, 2026").size());
  // The same file and settings give the same document on every run.
  EXPECT_EQ(RunCli({"ps", picture, "-o", dir / "again.ps"}).code, 0);
  EXPECT_EQ(ReadFile(dir / "again.ps"), beside);
  EXPECT_EQ(RunCli({"ps", picture, "-o", dir / "inverted.ps", "--invert"}).code, 0);
  EXPECT_NE(ReadFile(dir / "inverted.ps"), beside);
  EXPECT_EQ(RunCli({"ps", picture, "-o", dir / "dense.ps", "--density", "250"}).code, 0);
  EXPECT_NE(ReadFile(dir / "dense.ps"), beside);
}

TEST_F(Commands, PsToStandardOutputAndThroughALink) {
  ASSERT_EQ(RunCli({"ps", picture, "-o", dir / "doc.ps"}).code, 0);
  // The program itself, as an ordinary user, with standard output sent to a file of the test's.
  const std::string piped = dir / "piped.ps";
  TempDir programFolder;
  ASSERT_EQ(test::RunWithOutputCaptured(dir.path(), "ps " + test::ShellQuoted(picture) + " -o -",
                                        piped, programFolder.path(), DEPTHWEAVE_BINARY),
            0);
  EXPECT_EQ(ReadFile(piped), ReadFile(dir / "doc.ps"));
  // Writing through a link replaces the file it points to and keeps the link.
  fs::create_symlink("doc.ps", dir / "link.ps");
  ASSERT_EQ(RunCli({"ps", picture, "-o", dir / "link.ps", "--invert"}).code, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.ps"));
  EXPECT_EQ(ReadFile(dir / "link.ps"), ReadFile(dir / "doc.ps"));
  EXPECT_NE(ReadFile(dir / "doc.ps"), ReadFile(piped));
}

// Each refused before anything is written: no temporary file, no half document.
TEST_F(Commands, PsIntoAFolderThatCannotTakeItFailsCleanly) {
  fs::create_directory(dir / "sub");
  TempDir maps;
  WriteFile(maps / "map.pgm", "P2\n1 1\n1\n1\n");
  struct Case {
    std::string target;
    const char* problem;
  };
  const Case cases[] = {
      {dir / "missing/x.ps", "No such file or directory"},
      {picture + "/x.ps", "Not a directory"},
      {picture + "/", "Not a directory"},   // for encode; ps and render say "not a folder"
      {dir / "new.ps/", "names a folder"},  // for encode; ps and render "no such folder"
      {dir.path().string(), "is a folder"},
      {dir / ".", "is a folder"},
      {dir / "sub/..", "is a folder"},
      {dir / "sub/", "is a folder"},  // for encode; ps and render write into it
  };
  for (const Case& c : cases) {
    for (const char* command : {"ps", "render", "encode"}) {
      // -o DIR/ is a folder for ps and render: see PicturesIntoAFolder.
      if (c.target.back() == '/' && std::string(command) != "encode") continue;
      // Each named as its own format: render writes a PNG, encode a depth picture.
      std::string target = c.target;
      const std::string own = std::string(command) == "render"   ? ".png"
                              : std::string(command) == "encode" ? ".rle"
                                                                 : ".ps";
      if (target.size() > 3 && target.compare(target.size() - 3, 3, ".ps") == 0) {
        target.replace(target.size() - 3, 3, own);
      }
      SCOPED_TRACE(target + " " + command);
      Arguments args = {command, picture, "-o", target};
      if (std::string(command) == "encode") args[1] = maps / "map.pgm";
      Outcome o = RunCli(args);
      EXPECT_EQ(o.code, 1);
      EXPECT_NE(o.err.find(target + ": " + c.problem), std::string::npos) << o.err;
      EXPECT_EQ(FilesIn(), 2u);
      EXPECT_TRUE(fs::is_empty(dir / "sub"));
    }
  }
}

// Several pictures at once: one line each, a bad one said and passed over, exit 1 if any
// failed; -o DIR/ collects the outputs in a folder, and two pictures of one name never share an
// output.
TEST_F(Commands, SeveralPicturesAtOnce) {
  fs::create_directories(dir / "other");
  fs::create_directories(dir / "out");
  const std::string second = dir / "other/ramp.rle";
  const std::string twin = dir / "other/stripes.rle";
  const std::string bad = dir / "other/bad.rle";
  const std::string missing = dir / "missing.rle";
  WriteFile(second, test::StripedPicture(256, "Ramp"));
  WriteFile(twin, test::StripedPicture(128, "Twin"));
  std::string badChecksum = test::StripedPicture(512);
  badChecksum.back() = badChecksum.back() == '"' ? '#' : '"';
  WriteFile(bad, badChecksum);
  // A bad picture of the good picture's name, listed first: it claims no name.
  const std::string badTwin = dir / "bad/stripes.rle";
  fs::create_directories(dir / "bad");
  WriteFile(badTwin, badChecksum);
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };

  Outcome info = RunCli({"info", picture, bad, missing, second});
  EXPECT_EQ(info.code, 1);
  EXPECT_EQ(info.out, picture + ": checksum valid, factors 1 x 1, 512 rows, \"Stripes\"\n" + bad +
                          ": checksum error\n" + second +
                          ": checksum valid, factors 1 x 1, 256 rows, \"Ramp\"\n");
  EXPECT_EQ(lines(info.err), 2) << info.err;
  EXPECT_EQ(RunCli({"info", picture, second}).code, 0);

  struct Case {
    Arguments args;
    int code;
    std::vector<std::string> made;  // outputs that must exist afterwards
    const char* said;               // on standard error, "" for nothing
  };
  const Case cases[] = {
      {{"ps", picture, bad, second},
       1,
       {dir / "stripes.ps", dir / "other/ramp.ps"},
       "checksum error"},
      {{"ps", picture, second, "-o", dir / "out/"},
       0,
       {dir / "out/stripes.ps", dir / "out/ramp.ps"},
       ""},
      {{"render", picture, second, "-o", dir / "out/"},
       0,
       {dir / "out/stripes.png", dir / "out/ramp.png"},
       ""},
      {{"ps", picture, twin, "-o", dir / "out/"},
       1,
       {dir / "out/stripes.ps"},
       "already written for another file"},
      {{"ps", badTwin, picture, "-o", dir / "out/"}, 1, {dir / "out/stripes.ps"}, "checksum error"},
      {{"pdf", badTwin, picture, "-o", dir / "out/"},
       1,
       {dir / "out/stripes.pdf"},
       "checksum error"},
      {{"render", badTwin, picture, "-o", dir / "out/"},
       1,
       {dir / "out/stripes.png"},
       "checksum error"},
      {{"ps", picture, second, "-o", dir / "nowhere/"}, 1, {}, "no such folder"},
      {{"render", picture, second, "-o", picture + "/"}, 1, {}, "not a folder"},
      {{"ps", picture, second, "-o", dir / "one.ps"}, 2, {}, "-o must name a folder"},
      {{"render", picture, second, "-o", "-"}, 2, {}, "-o must name a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " ... " + c.args.back());
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    fs::remove(dir / "stripes.ps");
    fs::remove(dir / "other/ramp.ps");
    const Outcome o = RunCli(c.args);
    EXPECT_EQ(o.code, c.code) << o.err;
    for (const std::string& file : c.made) EXPECT_TRUE(fs::exists(file)) << file;
    if (c.code != 2) {
      EXPECT_EQ(lines(o.out), static_cast<long>(c.made.size())) << o.out;
    }
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    if (*c.said == 0) {
      EXPECT_EQ(o.err, "");
    }
  }
  // The twin was refused, not written over the first picture's document.
  RunCli({"ps", picture, twin, "-o", dir / "out/"});
  EXPECT_NE(ReadFile(dir / "out/stripes.ps").find("(Stripes) show"), std::string::npos);
}

// The output is named as the program names it, the picture's name up to its first dot; a name
// without a dot keeps its name and gains the extension, rather than becoming "ps" alone.
TEST_F(Commands, ANameWithoutADotKeepsItsName) {
  fs::create_directories(dir / "v1.2");
  fs::create_directories(dir / "out");
  for (const char* name : {"noext", "v1.2/noext", "two.dots.rle"}) {
    fs::copy_file(picture, dir / name);
  }
  const std::string out = dir / "out/";
  struct Case {
    Arguments args;
    int code;
    std::vector<std::string> made;
  };
  const Case cases[] = {
      {{"ps", dir / "noext"}, 0, {dir / "noext.ps"}},
      {{"pdf", dir / "noext"}, 0, {dir / "noext.pdf"}},
      {{"ps", dir / "v1.2/noext"},
       0,
       {dir / "v1.2/noext.ps"}},  // the folder's dot is not the name's
      {{"render", dir / "noext", dir / "two.dots.rle", "-o", out},
       0,
       {dir / "out/noext.png", dir / "out/two.png"}},
      // two pictures of one name still end in one output: the second is refused
      {{"ps", dir / "noext", dir / "v1.2/noext", "-o", out}, 1, {dir / "out/noext.ps"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome o = RunCli(c.args);
    std::string listed;
    for (const std::string& file : c.made) {
      EXPECT_TRUE(fs::exists(file)) << file;
      listed += file + "\n";
      fs::remove(file);
    }
    EXPECT_EQ(o.out, listed);
    EXPECT_EQ(o.code, c.code) << o.err;
  }
  EXPECT_FALSE(fs::exists(dir / "ps"));
  EXPECT_FALSE(fs::exists(dir / "pdf"));
  EXPECT_FALSE(fs::exists(dir / "out/png"));
}

TEST_F(Commands, AFolderOrAnUnreadableFileIsNotAPicture) {
  Outcome o = RunCli({"info", dir.path().string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find(dir.path().string() + ": Is a directory"), std::string::npos) << o.err;
  if (geteuid() != 0) {  // permissions do not stop the superuser
    fs::permissions(picture, fs::perms::none);
    o = RunCli({"ps", picture});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(picture + ": Permission denied"), std::string::npos) << o.err;
    EXPECT_EQ(FilesIn(), 1u);
  }
}

TEST_F(Commands, AFailedExportKeepsTheEarlierDocument) {
  const std::string target = dir / "stripes.ps";
  WriteFile(target, "an earlier document\n");
  // A file size limit makes the disk "full" after 100 KiB.
  const std::string command = "ulimit -f 100; exec '" + std::string(DEPTHWEAVE_BINARY) + "' ps '" +
                              picture + "' 2>'" + (dir / "err.txt") + "'";
  const int status = std::system(("sh -c \"" + command + "\"").c_str());
  EXPECT_NE(status, 0);
  EXPECT_EQ(ReadFile(target), "an earlier document\n");
  const std::string err = ReadFile(dir / "err.txt");
  EXPECT_NE(err.find("(run-time error 101)"), std::string::npos) << err;
  EXPECT_NE(err.find(target), std::string::npos) << err;
  EXPECT_EQ(FilesIn(), 3u);  // picture, earlier document, error text: no temporary file
}

TEST_F(Commands, RenderedPrintHasTheDocumentsDots) {
  ASSERT_EQ(RunCli({"ps", picture, "-o", dir / "doc.ps"}).code, 0);
  Outcome o = RunCli({"render", picture, "-o", dir / "print.png", "--view", "print"});
  ASSERT_EQ(o.code, 0) << o.err;
  Image image = ReadImage(dir / "print.png", PNG_FORMAT_GRAY);
  ASSERT_EQ(image.width, 1280u);
  ASSERT_EQ(image.height, 1033u);
  const std::vector<uint8_t> dots = DocumentDots(ReadFile(dir / "doc.ps"));
  ASSERT_EQ(dots.size(), image.pixels.size());
  for (size_t i = 0; i < dots.size(); ++i) {
    ASSERT_EQ(image.pixels[i], dots[i] ? 255 : 0) << i;
  }
}

TEST_F(Commands, RenderedScreensShowTheViewWithItsClosingPrompt) {
  struct Case {
    std::vector<std::string> options;
    std::vector<uint8_t> colours;  // what the picture area may hold
  };
  const Case cases[] = {
      {{"--view", "white-black"}, {0, 15}},
      {{"--view", "two-colour"}, {0, 12, 10, 14}},
      {{"--view", "two-colour", "--red-blue"}, {0, 12, 9, 13}},
      {{"--view", "shape"}, {}},
  };
  const uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (const Case& c : cases) {
    Arguments args = {"render", picture, "-o", dir / "screen.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome o = RunCli(args);
    ASSERT_EQ(o.code, 0) << o.err;
    Image image = ReadImage(dir / "screen.png", PNG_FORMAT_RGB);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    auto colourAt = [&](int x, int y) {
      const uint8_t* p = &image.pixels[(y * 640 + x) * 3];
      const uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
      for (int i = 0; i < 16; ++i)
        if (palette[i] == rgb) return i;
      return -1;
    };
    // Status bar: blue, below its white line at y 467.
    EXPECT_EQ(colourAt(5, 470), 1);
    EXPECT_EQ(colourAt(320, 467), 15);
    std::set<int> seen;
    for (int y = 14; y <= 465; ++y)
      for (int x = 64; x < 575; ++x) seen.insert(colourAt(x, y));
    if (!c.colours.empty()) {
      EXPECT_EQ(seen, std::set<int>(c.colours.begin(), c.colours.end())) << args[5];
    } else {
      EXPECT_EQ(seen.size(), 16u);  // the stripes' levels cycle through every colour
    }
  }
}

TEST(Samples, GhostscriptRendersEveryDocument) {
  if (std::system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ghostscript";
  TempDir dir;
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(DEPTHWEAVE_SAMPLES)) {
    if (entry.path().extension() != ".rle") continue;
    const std::string out = dir / (entry.path().stem().string() + ".ps");
    Outcome o = RunCli({"ps", entry.path().string(), "-o", out});
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r20 -sOutputFile='" +
                           (dir / "page.png") + "' '" + out + "' >'" + (dir / "gs.txt") + "' 2>&1";
    EXPECT_EQ(std::system(gs.c_str()), 0) << entry.path() << ": " << ReadFile(dir / "gs.txt");
    EXPECT_EQ(ReadFile(dir / "gs.txt"), "") << entry.path();
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace dw
