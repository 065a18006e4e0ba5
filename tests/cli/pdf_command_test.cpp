// depthweave pdf: the print as a PDF that real readers open, whose embedded image is exactly
// the print's dots, with the caption of the PostScript document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/commands.h"
#include "support/images.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;

int RunCli(const Arguments& args, std::string* err = nullptr) {
  std::ostringstream out, errors;
  const int code = RunCommandLine(args, out, errors);
  if (err) *err = errors.str();
  return code;
}

// Runs a shell command with its output captured; the exit status.
int Shell(const std::string& command, const std::string& log) {
  return std::system((command + " >'" + log + "' 2>&1").c_str());
}

TEST(PdfCommand, ReadersOpenItAndItsImageIsThePrint) {
  TempDir dir;
  struct Case {
    std::string picture;
    std::string title;  // as the caption shows it
  } cases[] = {
      {std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle", "Sphere"},
      {dir / "odd.rle", "A (tricky) \\ title"},
  };
  test::WriteFile(dir / "odd.rle", test::StripedPicture(300, "A (tricky) \\ title"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const std::string pdf = dir / "print.pdf", png = dir / "print.png", log = dir / "log.txt";
    std::string err;
    ASSERT_EQ(RunCli({"pdf", c.picture, "-o", pdf}, &err), 0) << err;
    ASSERT_EQ(RunCli({"render", c.picture, "-o", png, "--view", "print"}, &err), 0) << err;

    // The embedded image, taken out as it is stored, has the print's dots.
    fs::remove_all(dir / "images");
    fs::create_directory(dir / "images");
    ASSERT_EQ(Shell("pdfimages -png '" + pdf + "' '" + (dir / "images/im") + "'", log), 0)
        << ReadFile(log);
    const test::Image embedded = test::ReadImage(dir / "images/im-000.png", PNG_FORMAT_GRAY);
    const test::Image print = test::ReadImage(png, PNG_FORMAT_GRAY);
    EXPECT_EQ(embedded.width, 1280u);
    EXPECT_EQ(embedded.height, 1033u);
    EXPECT_TRUE(embedded.pixels == print.pixels);

    // Poppler and Ghostscript draw the page without a word of complaint, and the caption is
    // there as text.
    EXPECT_EQ(Shell("pdftoppm -r 20 -png '" + pdf + "' '" + (dir / "page") + "'", log), 0);
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pngmono -r20 -sOutputFile='" +
                        (dir / "gs.png") + "' '" + pdf + "'",
                    log),
              0);
    EXPECT_EQ(ReadFile(log), "");
    EXPECT_EQ(Shell("pdftotext '" + pdf + "' '" + (dir / "text.txt") + "'", log), 0);
    const std::string text = ReadFile(dir / "text.txt");
    EXPECT_NE(text.find(c.title), std::string::npos) << text;
    EXPECT_NE(text.find("Created by Depthweave"), std::string::npos) << text;
  }
}

TEST(PdfCommand, BesideThePictureAndRefusals) {
  TempDir dir;
  const std::string picture = dir / "stripes.rle";
  test::WriteFile(picture, test::StripedPicture(512));
  std::string err;
  EXPECT_EQ(RunCli({"pdf", picture}, &err), 0) << err;
  EXPECT_TRUE(fs::exists(dir / "stripes.pdf"));
  EXPECT_EQ(ReadFile(dir / "stripes.pdf").substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(RunCli({"pdf", picture, "-o", picture}, &err), 1);
  EXPECT_EQ(err, "depthweave pdf: " + picture + ": the output of " + picture +
                     " would replace this input\n");
  EXPECT_EQ(RunCli({"pdf", picture, "--density", "300"}, &err), 2);
  EXPECT_EQ(RunCli({"pdf", dir / "missing.rle"}, &err), 1);
  EXPECT_FALSE(fs::exists(dir / "missing.pdf"));
}

}  // namespace
}  // namespace dw
