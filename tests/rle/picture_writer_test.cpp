// The depth-picture writer: pairs and back-references as the decoder reads them, the layout of
// the file, a checksum character that always validates, and pictures that come back unchanged
// through the decoder.
#include "rle/picture_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "picture/decoder.h"
#include "rle/picture_file.h"
#include "support/test_files.h"

namespace dw {
namespace {

using Rows = std::vector<std::vector<uint8_t>>;
using test::TempDir;
using test::ValueSum;

// `count` source rows for horizontal factor h, level(x, y) each.
Rows MakeRows(int h, int count, const std::function<int(int, int)>& level) {
  Rows rows(count, std::vector<uint8_t>(512 / h));
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < 512 / h; ++x) rows[y][x] = static_cast<uint8_t>(level(x, y));
  }
  return rows;
}

// The output rows the decoder should give: each sample h times across, each row v times.
std::vector<DepthRow> Expanded(const DepthSource& source) {
  std::vector<DepthRow> out;
  for (const std::vector<uint8_t>& row : source.rows) {
    DepthRow wide{};
    for (int x = 0; x < 512; ++x) wide[x] = row[x / source.horizontalFactor];
    for (int i = 0; i < source.verticalFactor; ++i) out.push_back(wide);
  }
  return out;
}

// The sum the plain encoding gives: title, factor characters and the codes' values.
int NaturalSum(const DepthSource& source) {
  std::string factors{static_cast<char>(33 + source.horizontalFactor),
                      static_cast<char>(33 + source.verticalFactor)};
  return ValueSum(source.title + factors + CodesOfPairs(PairsOfRows(source.rows)));
}

std::vector<std::string> LinesOf(const std::string& file) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(file.substr(at, end - at));
  }
  lines.push_back(file.substr(at));
  return lines;
}

// Everything a reader relies on: the title line, both factor characters side by side, code
// lines of at most 78 characters with CR LF ends and no stray bytes, the checksum character
// last and on the same line as the last code, and a checksum that validates.
void ExpectWellFormed(const DepthSource& source, const std::string& file) {
  std::vector<std::string> lines = LinesOf(file);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], source.title);
  EXPECT_EQ(lines[1][0], static_cast<char>(33 + source.horizontalFactor));
  EXPECT_EQ(lines[1][1], static_cast<char>(33 + source.verticalFactor));
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78u) << "line " << i;
    for (char c : lines[i]) {
      ASSERT_TRUE(c > 32 && c < 127) << "line " << i << " holds byte " << int{uint8_t(c)};
    }
  }
  EXPECT_GE(lines.back().size(), 2u) << "the checksum character stands alone";
  EXPECT_NE(file.back(), '!');
  ChecksumState checksum;
  AddToChecksum(checksum, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  EXPECT_TRUE(ChecksumMatches(checksum));
}

std::vector<DepthRow> Decoded(const std::string& file) {
  TempDir dir;
  std::string path = dir / "picture.rle";
  test::WriteFile(path, file);
  return DecodeDepthRows(path);
}

void ExpectRoundTrip(const DepthSource& source) {
  std::string file = WriteDepthPicture(source);
  ExpectWellFormed(source, file);
  std::vector<DepthRow> rows = Decoded(file);
  std::vector<DepthRow> expected = Expanded(source);
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t y = 0; y < rows.size(); ++y) ASSERT_EQ(rows[y], expected[y]) << "row " << y;
}

TEST(PicturePairs, RunsFlowAcrossRowEndsAndAreCutAt94Samples) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<CodePair> pairs;
  };
  const std::vector<uint8_t> longRun(95 + 94, 7);
  const Case cases[] = {
      {"one row", {{1, 1, 2, 2}}, {{1, 1}, {2, 1}}},
      {"run across the row end", {{1, 1, 2, 2}, {2, 2, 2, 3}}, {{1, 1}, {2, 4}, {3, 0}}},
      {"94 samples in one pair", {std::vector<uint8_t>(94, 4)}, {{4, 93}}},
      {"95 samples in two", {std::vector<uint8_t>(95, 4)}, {{4, 93}, {4, 0}}},
      {"189 samples in three", {longRun}, {{7, 93}, {7, 93}, {7, 0}}},
      {"long run over three rows",
       {std::vector<uint8_t>(64, 9), std::vector<uint8_t>(64, 9), std::vector<uint8_t>(64, 9)},
       {{9, 93}, {9, 93}, {9, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PairsOfRows(c.rows), c.pairs) << c.name;
}

TEST(PictureCodes, IdenticalPairWithin30BecomesTheNearestBackReference) {
  std::vector<CodePair> distinct31;
  for (uint8_t d = 0; d < 31; ++d) distinct31.push_back({d, 0});
  std::vector<CodePair> distance31 = distinct31;
  distance31.push_back({0, 0});
  std::vector<CodePair> distance30 = distinct31;
  distance30.push_back({1, 0});
  std::string literals;
  for (uint8_t d = 0; d < 31; ++d) literals += {static_cast<char>(33 + d), '!'};

  struct Case {
    const char* name;
    std::vector<CodePair> pairs;
    std::string codes;
  };
  const Case cases[] = {
      {"literal pairs", {{5, 0}, {6, 93}}, "&!'~"},
      {"same pair again", {{5, 0}, {5, 0}}, "&!a"},
      {"a back-referenced pair is history too", {{5, 0}, {5, 0}, {5, 0}}, "&!aa"},
      {"two back", {{5, 0}, {6, 0}, {5, 0}}, "&!'!b"},
      {"nearest of two", {{5, 0}, {6, 0}, {5, 0}, {6, 0}, {5, 0}}, "&!'!bbb"},
      {"same depth, other count", {{5, 0}, {5, 1}}, "&!&\""},
      {"30 back is the farthest", distance30, literals + "~"},
      {"31 back is too far", distance31, literals + "!!"},
  };
  for (const Case& c : cases) EXPECT_EQ(CodesOfPairs(c.pairs), c.codes) << c.name;
}

TEST(PictureWriter, WorkedExampleIsWrittenAsTheFormatShowsIt) {
  DepthSource source{"T", 64, 1, {std::vector<uint8_t>(8, 10)}};
  EXPECT_EQ(WriteDepthPicture(source), "T\r\na\"+(&");
}

TEST(PictureWriter, PicturesComeBackThroughTheDecoder) {
  struct Case {
    const char* name;
    DepthSource source;
  };
  uint32_t seed = 12345;
  const auto noise = [&seed](int, int) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 64);
  };
  const Case cases[] = {
      {"h1 runs across row ends",
       {"Runs across rows", 1, 1,
        MakeRows(1, 512, [](int x, int y) { return x < 500 ? y % 64 : (y + 1) % 64; })}},
      {"h1 one level", {"Flat", 1, 1, MakeRows(1, 512, [](int, int) { return 20; })}},
      {"h64 all levels",
       {"Steps", 64, 1, MakeRows(64, 512, [](int x, int y) { return (x * 8 + y) % 64; })}},
      {"v3",
       {"Three high", 8, 3, MakeRows(8, 170, [](int x, int y) { return (x / 4 + y / 8) % 64; })}},
      {"ramp of 64 levels", {"Ramp", 8, 8, MakeRows(8, 64, [](int x, int) { return x; })}},
      {"noise", {"Noise", 2, 2, MakeRows(2, 256, noise)}},
      {"title with spaces and high bytes",
       {" Lead space \xE9\xFF", 4, 4,
        MakeRows(4, 128, [](int x, int y) { return (x * x + y * y) / 512 % 64; })}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.source);
  }
}

TEST(PictureWriter, RepeatedPairsAreWrittenAsBackReferences) {
  // Stripes of two levels: after the first two pairs every pair is a back-reference.
  DepthSource source{"Stripes", 64, 1, MakeRows(64, 512, [](int x, int) { return x % 2 * 9; })};
  std::string file = WriteDepthPicture(source);
  const std::string codes = file.substr(file.find("\r\n") + 4);
  size_t references = 0;
  for (char c : codes) references += c >= 'a' && c <= '~';
  EXPECT_GT(references, 4000u);
  EXPECT_LT(file.size(), 4200u + 4096u / 78 * 2);
  ExpectRoundTrip(source);
}

// Pictures whose plain encoding leaves the sum a multiple of 64, each with another way out.
TEST(PictureWriter, SumThatIsAMultipleOf64IsEncodedAnotherWay) {
  struct Case {
    const char* name;
    std::vector<uint8_t> row;  // one row for horizontal factor 64
  };
  const Case cases[] = {
      {"back-references with a farther twin", {5, 6, 5, 6, 5, 6, 5, 6}},
      {"one back-reference without a twin", {5, 6, 5, 7, 8, 9, 10, 11}},
      {"no back-reference, one longer run", {5, 5, 6, 7, 8, 9, 10, 11}},
      {"long run of level 1", {1, 1, 1, 1, 1, 1, 1, 1}},
      {"every sample different", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"every sample different, level 1 last", {0, 2, 3, 4, 5, 6, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DepthSource source{"T", 64, 1, {c.row}};
    // One more title character brings the plain encoding's sum to a multiple of 64.
    const int missing = (64 - NaturalSum(source)) % 64;
    if (missing != 0) source.title += static_cast<char>(33 + missing);
    ASSERT_EQ(NaturalSum(source) % 64, 0);
    ExpectRoundTrip(source);
  }
}

// Small pictures of few levels, full of back-references and runs, each given a title that
// brings its plain encoding's sum to a multiple of 64.
TEST(PictureWriter, UnluckySumsOfManyPicturesStillValidate) {
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int picture = 0; picture < 300; ++picture) {
    SCOPED_TRACE("picture " + std::to_string(picture));
    const uint32_t levels = 1 + next(6);
    Rows rows(1 + next(40), std::vector<uint8_t>(8));
    for (std::vector<uint8_t>& row : rows) {
      for (uint8_t& level : row) level = static_cast<uint8_t>(next(levels) * 13 % 64);
      if (next(3) == 0) row.assign(8, row[0]);
    }
    DepthSource source{"T", 64, 1, rows};
    const int missing = (64 - NaturalSum(source)) % 64;
    if (missing != 0) source.title += static_cast<char>(33 + missing);
    ExpectRoundTrip(source);
    if (HasFatalFailure()) return;
  }
}

TEST(PictureWriter, ChecksumCharacterIsNeverLeftAloneOnTheLastLine) {
  // 38 pairs with no back-reference: 2 factor characters, 76 codes and the checksum make 79.
  std::vector<uint8_t> row;
  for (uint8_t d = 0; d < 37; ++d) row.push_back(d);
  row.resize(64, 37);
  DepthSource source{"Edge", 8, 8, {row}};
  ASSERT_EQ(CodesOfPairs(PairsOfRows(source.rows)).size(), 76u);
  if (NaturalSum(source) % 64 == 0) source.title += '"';
  std::string file = WriteDepthPicture(source);
  std::vector<std::string> lines = LinesOf(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].size(), 77u);
  EXPECT_EQ(lines[2].size(), 2u);
  ExpectRoundTrip(source);
}

TEST(PictureWriter, RefusesWhatCannotMakeAPictureFile) {
  const std::vector<uint8_t> row8(8, 1);
  struct Case {
    const char* name;
    DepthSource source;
  };
  const Case cases[] = {
      {"empty title", {"", 64, 1, {row8}}},
      {"title with a line break", {"A\nB", 64, 1, {row8}}},
      {"title with a tab", {"A\tB", 64, 1, {row8}}},
      {"title of 256 characters", {std::string(256, 'x'), 64, 1, {row8}}},
      {"horizontal factor 0", {"T", 0, 1, {row8}}},
      {"horizontal factor 3", {"T", 3, 1, {row8}}},
      {"horizontal factor 128", {"T", 128, 1, {std::vector<uint8_t>(4, 1)}}},
      {"vertical factor 0", {"T", 64, 0, {row8}}},
      {"vertical factor 94", {"T", 64, 94, {row8}}},
      {"no rows", {"T", 64, 1, {}}},
      {"row too short", {"T", 64, 1, {row8, std::vector<uint8_t>(7, 1)}}},
      {"row too long", {"T", 64, 1, {std::vector<uint8_t>(9, 1)}}},
      {"level 64", {"T", 64, 1, {{1, 2, 3, 64, 1, 1, 1, 1}}}},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(WriteDepthPicture(c.source), std::invalid_argument) << c.name;
  }
  // The limits themselves are fine.
  EXPECT_NO_THROW(WriteDepthPicture({std::string(255, '\xFF'), 64, 93, {row8}}));
  EXPECT_NO_THROW(WriteDepthPicture({" ", 64, 1, {row8}}));
}

}  // namespace
}  // namespace dw
