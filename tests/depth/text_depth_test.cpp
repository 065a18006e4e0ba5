// Words as depth: what an OCR program reads back from the map, the letters raised over another
// source, and the refusals of text and fonts that cannot be drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "depth/depth_source.h"
#include "support/models.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct CapturedDepth : GreyImageSink {
  uint32_t width = 0, height = 0;
  std::vector<double> values;
  // The white level is ignored here, since only the values are compared.
  void Begin(uint32_t w, uint32_t h, double) override { width = w, height = h; }
  void Row(const double* grey) override { values.insert(values.end(), grey, grey + width); }
};

bool HaveProgram(const char* name) {
  // The shell's command -v exits with 0 only when the program is found on the PATH.
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(TextDepth, AnOcrProgramReadsTheWordsBack) {
  if (!HaveProgram("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  TempDir dir;
  const std::string map = dir / "words.png";
  for (const char* words : {"DEPTH 42", "HELLO"}) {
    SCOPED_TRACE(words);
    // Runs the built program through the shell. The words are quoted, so the space in "DEPTH 42"
    // stays inside one argument.
    ASSERT_EQ(std::system((std::string(DEPTHWEAVE_BINARY) + " depth --text '" + words +
                           "' --width 800 -o " + map + " >/dev/null")
                              .c_str()),
              0);
    // Page segmentation mode 7 makes tesseract read the picture as a single line of text.
    ASSERT_EQ(std::system(("tesseract " + map + " " + (dir.path() / "read").string() +
                           " --psm 7 >/dev/null 2>&1")
                              .c_str()),
              0);
    // Trailing newline and form-feed characters are removed before the comparison.
    std::string read = ReadFile(dir / "read.txt");
    while (!read.empty() && (read.back() == '\n' || read.back() == '\f')) read.pop_back();
    EXPECT_EQ(read, words);
  }
}

// The letters stand at their own depth over a model; elsewhere the model is as it was.
TEST(TextDepth, LettersAreRaisedOverTheSource) {
  TempDir dir;
  WriteFile(dir / "ball.stl", test::AsBinaryStl(test::UvSphere(1)));
  DepthRequest plain, lettered;
  plain.width = lettered.width = 200;
  plain.height = lettered.height = 150;
  // A single "I" standing at depth 0.5 over the sphere.
  lettered.text.words = "I";
  lettered.text.depth = 0.5;
  CapturedDepth ball, raised;
  ReadDepthSource(dir / "ball.stl", ball, plain);
  ReadDepthSource(dir / "ball.stl", raised, lettered);
  ASSERT_EQ(ball.values.size(), raised.values.size());
  size_t letters = 0, hidden = 0;
  for (size_t i = 0; i < ball.values.size(); ++i) {
    // Letters only ever raise the depth: a pixel keeps the greater of the ball and the letter.
    ASSERT_GE(raised.values[i], ball.values[i]);
    if (raised.values[i] != ball.values[i]) ++letters;
    // i % 200 is the column, so columns 96 to 104 are the middle of the "I". Pixels there that are
    // unchanged and at least 0.5 are where the ball covers the letter.
    if (raised.values[i] == ball.values[i] && ball.values[i] >= 0.5 && i % 200 > 95 &&
        i % 200 < 105) {
      ++hidden;  // the middle of the "I", where the ball is nearer than the letter
    }
  }
  EXPECT_GT(letters, 500u);
  EXPECT_GT(hidden, 100u);
  EXPECT_EQ(raised.values[75 * 200 + 100], ball.values[75 * 200 + 100]) << "the ball is nearer";
  // Row 12, column 100 lies on the letter above the ball, so it holds exactly the letter's depth.
  EXPECT_DOUBLE_EQ(raised.values[12 * 200 + 100], 0.5) << "the letter's top over the background";
}

TEST(TextDepth, WordsAndFontsThatCannotBeDrawnAreRefused) {
  TempDir dir;
  WriteFile(dir / "notes.ttf", "not a font\n");
  const struct {
    const char* words;
    std::string font;
    std::string problem;
  } cases[] = {
      {"caf\xC3", "", "--text: not UTF-8 text"},
      {"\xFF\xFE", "", "--text: not UTF-8 text"},
      {"   ", "", "--text: nothing to draw in that font"},
      {"A", "/nonexistent/font.ttf", "/nonexistent/font.ttf: no such font file"},
      {"A", dir / "notes.ttf",
       (dir.path() / "notes.ttf").string() + ": not a scalable font FreeType can read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    DepthRequest request;
    request.text.words = c.words;
    request.text.font = c.font;
    CapturedDepth depth;
    try {
      // An empty path with text set draws only the words, so any failure comes from the text or
      // the font.
      ReadDepthSource("", depth, request);
      ADD_FAILURE() << "drawn";
    } catch (const DepthMapError& e) {
      EXPECT_EQ(std::string(e.what()), c.problem);
    }
  }
}

}  // namespace
}  // namespace dw
