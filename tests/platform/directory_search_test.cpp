// The directory search: order, masks, the attribute filter, attributes, sizes and time stamps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos_fixture.h"

namespace dw {
namespace {

using test::DriveC;

// Every entry of a search as "NAME attributes", in the order the search gives them.
std::vector<std::string> Search(const DosState& dos, const std::string& pattern, uint8_t attributes,
                                int* firstResult = nullptr) {
  // Shows each entry as its name plus the attribute byte in hex. For example, 22 is a hidden file
  // with the archive bit (0x02 | 0x20), and 10 is a folder.
  std::vector<std::string> found;
  DirectorySearch search;
  int result = FindFirst(dos, pattern, attributes, search);
  if (firstResult) *firstResult = result;
  while (result == kDosOk) {
    char attr[8];
    std::snprintf(attr, sizeof attr, " %02X", search.found.attributes);
    found.push_back(search.found.name + attr);
    result = FindNext(search);
  }
  // A path that cannot be found gives an empty list with no further checks. Any other search must
  // end with kDosNoMoreFiles and must still end that way on one more FindNext.
  if (found.empty() && result == kDosPathNotFound) return found;
  EXPECT_EQ(result, kDosNoMoreFiles) << pattern;
  EXPECT_EQ(FindNext(search), kDosNoMoreFiles) << pattern;
  return found;
}

// Mask 0x3F admits every attribute, so hidden files and folders are found too. Only the first
// match is returned.
DosDirEntry Found(const DosState& dos, const std::string& pattern) {
  DirectorySearch search;
  EXPECT_EQ(FindFirst(dos, pattern, 0x3F, search), kDosOk) << pattern;
  return search.found;
}

// A folder with a bit of everything: files with short and long names, a hidden file, a folder,
// links and a pipe.
struct PicturesFolder : DriveC {
  // In the listings below, the broken link and the pipe never appear. The link to a folder shows
  // as a folder, and the link to a file shows as a file.
  PicturesFolder() {
    Folder("pics");
    File("pics/zeta.rle");
    File("pics/Alpha.RLE");
    File("pics/my_big_picture.rle");
    File("pics/.hidden");
    Folder("pics/sub");
    Folder("pics/sub.rle");
    Link(Host("pics/sub"), "pics/tosub");
    Link(Host("pics/zeta.rle"), "pics/tozeta");
    Link(Host("pics/nothing"), "pics/broken.rle");
    ::mkfifo(Host("pics/pipe.rle").c_str(), 0644);
  }
};

TEST(FindFirst, DotsFirstThenEntriesInOrderOfTheirDosNames) {
  PicturesFolder c;
  using V = std::vector<std::string>;
  // Entries come in DOS-name order: .hidden gets the alias HIDDEN~1 and so sorts between ALPHA.RLE
  // and MY_BIG~1.RLE.
  EXPECT_EQ(Search(c.dos, "C:\\PICS\\*.*", 0x3F),
            (V{". 10", ".. 10", "ALPHA.RLE 20", "HIDDEN~1 22", "MY_BIG~1.RLE 20", "SUB 10",
               "SUB.RLE 10", "TOSUB 10", "TOZETA 20", "ZETA.RLE 20"}));
  // No dots at a root; relative patterns start from the current directory.
  EXPECT_EQ(Search(c.dos, "*.*", 0x3F), (V{"PICS 10"}));
  ASSERT_EQ(ChangeDirectory(c.dos, "PICS"), kDosOk);
  EXPECT_EQ(Search(c.dos, "*.RLE", 0x3F),
            (V{"ALPHA.RLE 20", "MY_BIG~1.RLE 20", "SUB.RLE 10", "ZETA.RLE 20"}));
  // A drive letter with no backslash means C:'s current directory, PICS. A mask with no dot
  // matches only names without an extension, so every .RLE entry drops out.
  EXPECT_EQ(Search(c.dos, "C:*", 0x3F),
            (V{". 10", ".. 10", "HIDDEN~1 22", "SUB 10", "TOSUB 10", "TOZETA 20"}));
  // The .. is resolved, and an attribute mask of 0 still admits plain files.
  EXPECT_EQ(Search(c.dos, "sub\\..\\my_big~1.rle", 0), (V{"MY_BIG~1.RLE 20"}));
}

TEST(FindFirst, AttributeMaskAdmitsSpecialEntriesOnlyByTheirBits) {
  PicturesFolder c;
  using V = std::vector<std::string>;
  struct Case {
    uint8_t attributes;
    V names;
  };
  // The read-only and archive bits of the mask filter nothing. Only the hidden bit adds the hidden
  // file, and only the directory bit adds folders and the dot entries.
  const V plain = {"ALPHA.RLE 20", "MY_BIG~1.RLE 20", "TOZETA 20", "ZETA.RLE 20"};
  const Case cases[] = {
      {0x00, plain},
      {0x20, plain},
      {0x01, plain},
      {0x02, {"ALPHA.RLE 20", "HIDDEN~1 22", "MY_BIG~1.RLE 20", "TOZETA 20", "ZETA.RLE 20"}},
      {0x10,
       {". 10", ".. 10", "ALPHA.RLE 20", "MY_BIG~1.RLE 20", "SUB 10", "SUB.RLE 10", "TOSUB 10",
        "TOZETA 20", "ZETA.RLE 20"}},
  };
  for (const Case& c2 : cases) {
    EXPECT_EQ(Search(c.dos, "C:\\PICS\\*.*", c2.attributes), c2.names) << int(c2.attributes);
  }
}

TEST(FindFirst, Failures) {
  PicturesFolder c;
  struct Case {
    std::string pattern;
    int result;
  };
  // A mask matching nothing and an empty name after the backslash both end with kDosNoMoreFiles. A
  // missing folder, a file used as a folder, and drives B: and Q: give kDosPathNotFound.
  const Case cases[] = {
      {"C:\\PICS\\*.PS", kDosNoMoreFiles}, {"C:\\PICS\\", kDosNoMoreFiles},
      {"C:\\NOPE\\*.*", kDosPathNotFound}, {"C:\\PICS\\ZETA.RLE\\*.*", kDosPathNotFound},
      {"B:\\*.*", kDosPathNotFound},       {"Q:\\*.*", kDosPathNotFound},
  };
  for (const Case& c2 : cases) {
    int result = -1;
    EXPECT_TRUE(Search(c.dos, c2.pattern, 0x3F, &result).empty()) << c2.pattern;
    EXPECT_EQ(result, c2.result) << c2.pattern;
  }
}

TEST(FindFirst, ReadOnlyFiles) {
  // Root can write to a file whatever its mode bits, so a read-only file could not be made here.
  if (::geteuid() == 0) GTEST_SKIP() << "every file is writable for root";
  DriveC c;
  c.File("LOCKED.RLE");
  ::chmod(c.Host("LOCKED.RLE").c_str(), 0444);
  // The attribute byte reads 0x21: archive plus read-only.
  EXPECT_EQ(Found(c.dos, "LOCKED.RLE").attributes, kAttrArchive | kAttrReadOnly);
}

TEST(FindFirst, SizesAreClampedTo32BitSigned) {
  DriveC c;
  c.File("SMALL.RLE", std::string(512, 'x'));
  c.File("EMPTY.RLE", "");
  c.File("HUGE.RLE");
  // Makes the file 3 GiB long; the test is skipped where the file system refuses.
  if (::truncate(c.Host("HUGE.RLE").c_str(), int64_t{3} << 30) != 0) GTEST_SKIP();
  EXPECT_EQ(Found(c.dos, "SMALL.RLE").size, 512);
  EXPECT_EQ(Found(c.dos, "EMPTY.RLE").size, 0);
  // 3 << 30 is 3221225472, which is above the signed 32-bit maximum of 2147483647, so the size is
  // held at that maximum.
  EXPECT_EQ(Found(c.dos, "HUGE.RLE").size, 0x7FFFFFFF);
}

TEST(FindFirst, StampsAreLocalTimeClampedTo1980Through2107) {
  DriveC c;
  struct Case {
    const char* name;
    int year, month, day, hour, minute, second;
    DosDateTime stamp;
  };
  // DOS stamps count seconds in twos, so 9 seconds read back as 8 and 59 as 58. Times before the
  // first year DOS can hold become its earliest stamp, and times after its last year become its
  // latest.
  const Case cases[] = {
      {"A", 1993, 3, 5, 14, 7, 9, {1993, 3, 5, 14, 7, 8}},
      {"B", 1980, 1, 1, 0, 0, 0, {1980, 1, 1, 0, 0, 0}},
      {"C", 2107, 12, 31, 23, 59, 59, {2107, 12, 31, 23, 59, 58}},
      {"D", 1975, 6, 1, 12, 0, 0, {1980, 1, 1, 0, 0, 0}},
      {"E", 1969, 12, 31, 23, 0, 0, {1980, 1, 1, 0, 0, 0}},
      {"F", 2150, 6, 1, 12, 0, 0, {2107, 12, 31, 23, 59, 58}},
  };
  for (const Case& c2 : cases) {
    c.File(c2.name);
    struct tm local = {};
    local.tm_year = c2.year - 1900;
    local.tm_mon = c2.month - 1;
    local.tm_mday = c2.day;
    local.tm_hour = c2.hour;
    local.tm_min = c2.minute;
    local.tm_sec = c2.second;
    // The value -1 lets mktime decide whether summer time applies, so the stamp matches the given
    // local clock time.
    local.tm_isdst = -1;
    struct timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, c.Host(c2.name).c_str(), times, 0), 0) << c2.name;
    DosDateTime when = UnpackDateTime(Found(c.dos, c2.name).stamp);
    EXPECT_EQ(when.year, c2.stamp.year) << c2.name;
    EXPECT_EQ(when.month, c2.stamp.month) << c2.name;
    EXPECT_EQ(when.day, c2.stamp.day) << c2.name;
    EXPECT_EQ(when.hour, c2.stamp.hour) << c2.name;
    EXPECT_EQ(when.minute, c2.stamp.minute) << c2.name;
    EXPECT_EQ(when.second, c2.stamp.second) << c2.name;
  }
}

TEST(FindFirst, HostPathsSearchAHostFolder) {
  test::TempDir dir;
  test::WriteFile(dir / "sphere.rle", "x");
  test::WriteFile(dir / "my_big_picture.rle", "x");
  // Patterns here are host paths, yet the names found are still DOS names and aliases.
  DosState dos = HostFileAccess();
  EXPECT_EQ(Search(dos, dir / "*.RLE", 0x3F),
            (std::vector<std::string>{"MY_BIG~1.RLE 20", "SPHERE.RLE 20"}));
}

// The date fills the high 16 bits as (year - 1980) << 9 | month << 5 | day, and the time fills the
// low 16 as hour << 11 | minute << 5 | second / 2. So 1993 gives 13, and 8 seconds give 4.
TEST(PackDateTime, DosLayout) {
  struct Case {
    DosDateTime when;
    uint32_t stamp;
  };
  const Case cases[] = {
      {{1993, 3, 5, 14, 7, 8}, (13u << 9 | 3u << 5 | 5u) << 16 | (14u << 11 | 7u << 5 | 4u)},
      {{1980, 0, 0, 0, 0, 0}, 0},
      {{2107, 12, 31, 23, 59, 58},
       (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackDateTime(c.when), c.stamp);
    DosDateTime back = UnpackDateTime(c.stamp);
    EXPECT_EQ(PackDateTime(back), c.stamp);
    EXPECT_EQ(back.year, c.when.year);
    EXPECT_EQ(back.second, c.when.second);
  }
  // Odd seconds round down; fields out of range stay in their own bits.
  EXPECT_EQ(PackDateTime({1993, 3, 5, 14, 7, 9}), PackDateTime({1993, 3, 5, 14, 7, 8}));
  // Each field is held within its own range. Year 1970 and day -1 become 0, month 99 becomes 15,
  // hour 40 becomes 31, minute 70 becomes 63, and 99 seconds become 31 two-second units.
  EXPECT_EQ(PackDateTime({1970, 99, -1, 40, 70, 99}),
            (15u << 5) << 16 | (31u << 11 | 63u << 5 | 31u));
}

}  // namespace
}  // namespace dw
