// Listing pages: the entry texts, and real folders read page by page through drive C:, with
// paging forward and back, "." and "..", masks, and changing directories.
#include "textui/listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/runtime_error.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Each case is cut to its width keeping the start, or filled on the right with the fill character.
// For example, "F01.RLE" (7 characters) in 13 gets six spaces, and a width of 0 gives an empty
// string.
TEST(PadRight, CutsOrFillsToTheWidth) {
  struct Case {
    const char* text;
    int width;
    char fill;
    const char* padded;
  };
  const Case cases[] = {
      {"F01.RLE", 13, ' ', "F01.RLE      "},
      {"ABCDEFGH.RLE", 13, '.', "ABCDEFGH.RLE."},     // a full 8.3 name gets one fill
      {"ABCDEFGHIJKLMNO", 13, ' ', "ABCDEFGHIJKLM"},  // too long: its start
      {"", 3, '-', "---"},
      {"ABC", 3, ' ', "ABC"},
      {"ABC", 0, ' ', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.width, c.fill), c.padded) << c.text << " in " << c.width;
  }
}

// The surplus is split with the odd character going right. "ABC" in 8 leaves 5, so 2 dots go left
// and 3 go right. Text that is too long loses characters from both ends, the odd one from the
// right: "ABCDEFGHIJ" in 7 drops one at the start and two at the end.
TEST(CentreText, PutsTheTextOrItsMiddleInTheWidth) {
  struct Case {
    const char* text;
    int width;
    const char* centred;
  };
  const Case cases[] = {
      {"ABC", 8, "..ABC..."},         // odd surplus: the extra fill goes right
      {"ABCD", 8, "..ABCD.."},        // even surplus: both sides alike
      {"ABCDEFGHIJ", 7, "BCDEFGH"},   // too long: characters 2..8
      {"ABCDEFGHIJ", 8, "BCDEFGHI"},  // even surplus cut: one each side
      {"ABC", 3, "ABC"},
      {"", 4, "...."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentreText(c.text, c.width, '.'), c.centred) << c.text << " in " << c.width;
  }
}

// Each directory given ends in a backslash. The parent comes back without a trailing backslash,
// except when it is a drive root such as "C:\".
TEST(ParentPath, DropsTheLastDirectory) {
  struct Case {
    const char* directory;
    const char* parent;
  };
  const Case cases[] = {
      {"C:\\PICS\\NEW\\", "C:\\PICS"},
      {"C:\\PICS\\", "C:\\"},  // just below a root: the root keeps its backslash
      {"D:\\A\\B\\C\\", "D:\\A\\B"},
      {"C:\\LONGNAME.EXT\\X\\", "C:\\LONGNAME.EXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParentPath(c.directory), c.parent) << c.directory;
}

// Packs a DOS date into the high 16 bits and a DOS time into the low 16 bits. Day, month and year
// field sit at bits 0, 5 and 9 of the date; halved seconds, minute and hour sit at bits 0, 5 and
// 11 of the time. For example, Stamp(13, 3, 5, ...) gives a date of 13*512 + 3*32 + 5 = 6757.
constexpr uint32_t Stamp(int yearField, int month, int day, int hour, int minute, int seconds) {
  const uint32_t date = static_cast<uint32_t>((yearField << 9) | (month << 5) | day);
  const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (seconds / 2));
  return (date << 16) | time;
}

// The year field counts from 1980 and only its last two digits show. Field 13 gives 93, 24 gives
// 04, and 127 (2107) gives 07. An all-zero stamp reads as 0-0-80 0:0.
TEST(EntryDetails, SizeDateAndTimeWithoutLeadingZeros) {
  struct Case {
    int32_t size;
    uint32_t stamp;
    const char* details;
  };
  const Case cases[] = {
      {512, Stamp(13, 3, 5, 14, 7, 0), "512  5-3-93  14:7"},
      {512, Stamp(13, 3, 5, 14, 7, 58), "512  5-3-93  14:7"},   // seconds are not shown
      {1, Stamp(24, 12, 31, 23, 59, 0), "1  31-12-04  23:59"},  // 2004: the year's two digits
      {0, 0, "0  0-0-80  0:0"},
      {2147483647, Stamp(127, 1, 1, 0, 0, 0), "2147483647  1-1-07  0:0"},
  };
  for (const Case& c : cases) {
    DirEntry entry;
    entry.Size = c.size;
    entry.Stamp = c.stamp;
    EXPECT_EQ(EntryDetails(entry), c.details);
  }
}

// Indexes start at 1 and fill a row before moving down. Column is (i-1) % columns + 1 and row is
// (i-1) / columns + 1. For example, 138 in 6 columns gives 137 % 6 + 1 = 6 and 137 / 6 + 1 = 23.
TEST(EntryPlace, RowsFillLeftToRight) {
  struct Case {
    int i, columns, column, row;
  };
  const Case cases[] = {{1, 4, 1, 1},   {4, 4, 4, 1}, {5, 4, 1, 2},
                        {40, 4, 4, 10}, {7, 1, 1, 7}, {138, 6, 6, 23}};
  for (const Case& c : cases) {
    EXPECT_EQ(EntryColumn(c.i, c.columns), c.column) << c.i;
    EXPECT_EQ(EntryRow(c.i, c.columns), c.row) << c.i;
  }
}

// Drive C: (and D:, E:) on a private temporary folder, current directory at its root.
class ListingFolder : public ::testing::Test {
 protected:
  // C:, D: and E: all map to the same temporary folder, so a folder made here is reachable from
  // any of the three drives. Changing to the root gives every test the same current directory.
  void SetUp() override {
    const std::string root = folder.path().string();
    MapDrives(dos, {root, root, root}, [](const char*) -> const char* { return nullptr; });
    ASSERT_EQ(ChangeDirectory(dos, "C:\\"), kDosOk);
  }

  // F01.RLE, F02.RLE, ... in a folder below the root ("" for the root itself).
  void MakeFiles(int count, const std::string& sub = "", const char* extension = "RLE") {
    // Two-digit numbers keep F01..F99 in numeric order when the names are sorted as text. Each
    // file holds a single "x".
    for (int k = 1; k <= count; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.%s", k, extension);
      test::WriteFile((folder.path() / sub / name).string(), "x");
    }
  }
  void MakeFolder(const std::string& sub) { fs::create_directories(folder.path() / sub); }

  // Only the first Count slots are read; any slots past Count are ignored.
  std::vector<std::string> Names(const ListingPage& page) {
    std::vector<std::string> names;
    for (int i = 0; i < page.Count; ++i) names.push_back(page.Slots[i].Name);
    return names;
  }

  test::TempDir folder;
  // Starts with host file access; SetUp then maps the drives onto the folder.
  DosState dos = HostFileAccess();
};

// The capacity is the last argument, 40. An empty folder still yields one page, with Count 0 and
// More false. 41 files need a second page holding just one entry.
TEST_F(ListingFolder, PagesHoldTheCapacityAndTellWhetherMoreFollow) {
  struct Case {
    int files;
    std::vector<int> counts;  // entries of pages 1, 2, ...; all but the last have More
  };
  const Case cases[] = {
      {0, {0}}, {1, {1}}, {40, {40}}, {41, {40, 1}}, {80, {40, 40}}, {81, {40, 40, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    // Each case gets its own subfolder, so the files made for one case never show up in another.
    const std::string sub = "D" + std::to_string(c.files);
    MakeFolder(sub);
    MakeFiles(c.files, sub);
    const std::string directory = "C:\\" + sub + "\\";
    ListingPage page;
    for (size_t p = 0; p < c.counts.size(); ++p) {
      // The same page object is reused, so each load must fully replace the one before.
      LoadPage(dos, page, static_cast<int>(p + 1), directory, "*.RLE", 0x3F, 40);
      EXPECT_EQ(page.PageNumber, static_cast<int>(p + 1));
      EXPECT_EQ(page.Count, c.counts[p]) << "page " << p + 1;
      EXPECT_EQ(page.More, p + 1 < c.counts.size()) << "page " << p + 1;
    }
  }
}

// Page 1 stops at F40. F41 is what makes More true, and it becomes the first entry of page 2.
TEST_F(ListingFolder, TheEntryThatEndedAFullPageStartsTheNext) {
  MakeFiles(41);
  ListingPage page;
  LoadPage(dos, page, 1, "C:\\", "*.RLE", 0x3F, 40);
  EXPECT_EQ(page.Slots[39].Name, "F40.RLE");
  LoadPage(dos, page, 2, "C:\\", "*.RLE", 0x3F, 40);
  EXPECT_EQ(Names(page), std::vector<std::string>{"F41.RLE"});
  // The slots of the longer page before are cleared, not left behind.
  EXPECT_EQ(page.Slots[1].Name, "");
  EXPECT_EQ(page.Slots[39].Size, 0);
}

// With a capacity of 2, the search's "." is skipped without using a slot, while ".." takes a slot
// and is reported as a directory.
TEST_F(ListingFolder, DotIsNeverListedAndDoesNotTakeRoom) {
  MakeFolder("SUB");
  MakeFiles(3, "SUB");
  ListingPage page;
  // ".", "..", F01, F02, F03 from the search; two a page.
  LoadPage(dos, page, 1, "C:\\SUB\\", "*.*", 0x3F, 2);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"..", "F01.RLE"}));
  EXPECT_TRUE(IsDirectory(page.Slots[0]));
  EXPECT_TRUE(page.More);
  LoadPage(dos, page, 2, "C:\\SUB\\", "*.*", 0x3F, 2);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"F02.RLE", "F03.RLE"}));
  EXPECT_FALSE(page.More);
}

// "*.RLE" matches the directory OLD.RLE, but not PICS, not "..", and not the .TXT file. "*.*"
// lists all of them.
TEST_F(ListingFolder, AMaskListsOnlyTheDirectoriesItMatches) {
  MakeFolder("SUB/OLD.RLE");
  MakeFolder("SUB/PICS");
  MakeFiles(2, "SUB");
  MakeFiles(1, "SUB", "TXT");
  ListingPage page;
  LoadPage(dos, page, 1, "C:\\SUB\\", "*.RLE", 0x3F, 40);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"F01.RLE", "F02.RLE", "OLD.RLE"}));
  EXPECT_TRUE(IsDirectory(page.Slots[2]));
  LoadPage(dos, page, 1, "C:\\SUB\\", "*.*", 0x3F, 40);
  EXPECT_EQ(Names(page),
            (std::vector<std::string>{"..", "F01.RLE", "F01.TXT", "F02.RLE", "OLD.RLE", "PICS"}));
}

// Mask 0x3F admits the hidden file and the directory SUB along with F01.RLE. Mask 0x20 admits only
// F01.RLE.
TEST_F(ListingFolder, TheAttributeMaskReachesTheSearch) {
  MakeFolder("SUB");
  MakeFiles(1);
  test::WriteFile(folder / ".hidden", "x");
  ListingPage page;
  LoadPage(dos, page, 1, "C:\\", "*.*", 0x3F, 40);
  EXPECT_EQ(page.Count, 3);  // the hidden file and the directory too
  LoadPage(dos, page, 1, "C:\\", "*.*", 0x20, 40);
  EXPECT_EQ(Names(page), std::vector<std::string>{"F01.RLE"});
}

// Capacity 4 with 10 files gives pages of 4, 4 and 2. Every load reads the directory again from
// its start and skips the entries of the earlier pages.
TEST_F(ListingFolder, GoingBackReadsTheDirectoryAgain) {
  MakeFiles(10);
  ListingPage page;
  LoadPage(dos, page, 1, "C:\\", "*.RLE", 0x3F, 4);
  LoadPage(dos, page, 2, "C:\\", "*.RLE", 0x3F, 4);
  LoadPage(dos, page, 3, "C:\\", "*.RLE", 0x3F, 4);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"F09.RLE", "F10.RLE"}));
  // A file that sorts first, made after page 1 was read, shows only when the directory is read
  // again from its start.
  test::WriteFile(folder / "A00.RLE", "x");
  // Once A00 sorts first, skipping 4 entries passes A00 and F01..F03, so page 2 now starts at F04
  // instead of F05.
  LoadPage(dos, page, 2, "C:\\", "*.RLE", 0x3F, 4);
  EXPECT_EQ(page.PageNumber, 2);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"F04.RLE", "F05.RLE", "F06.RLE", "F07.RLE"}));
  EXPECT_TRUE(page.More);
  LoadPage(dos, page, 1, "C:\\", "*.RLE", 0x3F, 4);
  EXPECT_EQ(Names(page), (std::vector<std::string>{"A00.RLE", "F01.RLE", "F02.RLE", "F03.RLE"}));
}

TEST_F(ListingFolder, NothingFoundGivesAnEmptyPage) {
  ListingPage page;
  // More is set beforehand to show that LoadPage clears it when nothing is found.
  page.More = true;
  LoadPage(dos, page, 1, "C:\\MISSING\\", "*.*", 0x3F, 40);
  EXPECT_EQ(page.Count, 0);
  EXPECT_FALSE(page.More);
}

TEST_F(ListingFolder, EnterStartDirectoryAddsTheBackslashAndChanges) {
  MakeFolder("PICS/NEW");
  struct Case {
    const char* given;
    const char* directory;
    bool entered;
    const char* current;  // current directory of the current drive afterwards
  };
  // The cases run in order, and the D: case makes D: the current drive for the ones after it. A
  // missing directory still gets its backslash added, but returns false.
  const Case cases[] = {
      {"C:\\PICS\\NEW\\", "C:\\PICS\\NEW\\", true, "C:\\PICS\\NEW"},
      {"C:\\PICS", "C:\\PICS\\", true, "C:\\PICS"},
      {"C:\\", "C:\\", true, "C:\\"},
      {"C:", "C:\\", true, "C:\\"},
      {"D:\\PICS\\", "D:\\PICS\\", true, "D:\\PICS"},  // also makes the drive current
      {"C:\\MISSING", "C:\\MISSING\\", false, nullptr},
  };
  for (const Case& c : cases) {
    std::string directory = c.given;
    EXPECT_EQ(EnterStartDirectory(dos, directory), c.entered) << c.given;
    EXPECT_EQ(directory, c.directory);
    if (c.current) {
      std::string current;
      // Drive 0 is taken here as the current drive, matching the current field above.
      ASSERT_TRUE(CurrentDirectory(dos, 0, current));
      EXPECT_EQ(current, c.current) << c.given;
    }
  }
}

// Each step appends the name and a backslash and resets the mask to "*.*". ".." goes back to the
// parent and restores the trailing backslash.
TEST_F(ListingFolder, EnterSubdirectoryFollowsTheCurrentDirectory) {
  MakeFolder("PICS/NEW");
  std::string directory = "C:\\";
  std::string mask = "*.RLE";
  EnterSubdirectory(dos, "PICS", directory, mask);
  EXPECT_EQ(directory, "C:\\PICS\\");
  EXPECT_EQ(mask, "*.*");
  EnterSubdirectory(dos, "NEW", directory, mask);
  EXPECT_EQ(directory, "C:\\PICS\\NEW\\");
  EnterSubdirectory(dos, "..", directory, mask);
  EXPECT_EQ(directory, "C:\\PICS\\");
  EnterSubdirectory(dos, "..", directory, mask);
  EXPECT_EQ(directory, "C:\\");  // the root's backslash is not doubled
  std::string current;
  ASSERT_TRUE(CurrentDirectory(dos, 0, current));
  EXPECT_EQ(current, "C:\\");
}

// GONE is listed in PICS but removed before it is entered. The error must carry the path-not-found
// code and the full path, and must leave both directory and mask as they were.
TEST_F(ListingFolder, ADirectoryThatCannotBeEnteredEndsTheProgram) {
  MakeFolder("PICS/GONE");
  std::string directory = "C:\\PICS\\";
  ASSERT_EQ(ChangeDirectory(dos, "C:\\PICS"), kDosOk);
  fs::remove(folder.path() / "PICS" / "GONE");  // removed after its page was read
  std::string mask = "*.RLE";
  try {
    EnterSubdirectory(dos, "GONE", directory, mask);
    FAIL() << "no run-time error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), kErrorPathNotFound);
    EXPECT_NE(std::string(e.what()).find("C:\\PICS\\GONE"), std::string::npos) << e.what();
  }
  EXPECT_EQ(directory, "C:\\PICS\\");
  EXPECT_EQ(mask, "*.RLE");
}

}  // namespace
}  // namespace dw
