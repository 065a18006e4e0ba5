// 8.3 names and aliases of host names, wildcard masks, and the host names of new files.
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/dos/dos.h"
#include "support/test_files.h"

namespace dw {
namespace {

// Keys each DOS name by the host name it was made for, so a lookup does not depend on the order
// DosNamesOf returns.
std::map<std::string, std::string> NamesOf(std::vector<std::string> hosts) {
  std::map<std::string, std::string> byHost;
  for (const FolderName& name : DosNamesOf(std::move(hosts))) byHost[name.host] = name.dos;
  return byHost;
}

TEST(DosNames, ValidNamesShowInUpperCaseOthersGetAliases) {
  struct Case {
    std::string host, dos;
  };
  // An alias drops characters that are not DOS characters, keeps six of the stem and adds ~1. It
  // takes up to three extension characters from after the last dot. A leading dot is dropped, and
  // an extension left empty, as in ABC. or name.+++, is omitted.
  const Case cases[] = {
      {"sphere.rle", "SPHERE.RLE"},
      {"README", "README"},
      {"a", "A"},
      {"{}~!.$$$", "{}~!.$$$"},
      {"x-1_(2)'.@^`", "X-1_(2)'.@^`"},
      {"my_big_picture.rle", "MY_BIG~1.RLE"},
      {"toolongname", "TOOLON~1"},
      {"x.jpeg", "X~1.JPE"},
      {"two words.txt", "TWOWOR~1.TXT"},
      {"a b", "AB~1"},
      {"a+b=c;d.t,x", "ABCD~1.TX"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"ABC.", "ABC~1"},
      {".profile", "PROFIL~1"},
      {".config.old", "CONFIG~1.OLD"},
      {"\xC3\x89t\xC3\xA9.txt", "T~1.TXT"},  // UTF-8 letters are not DOS characters
      {"\xC3\x89", "~1"},
      {"name.+++", "NAME~1"},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOf({c.host})[c.host], c.dos) << c.host;
}

TEST(DosNames, IsDosName) {
  // Lower case is accepted. A name needs one to eight characters, optionally followed by a single
  // dot and one to three more.
  for (const char* name : {"A", "SPHERE.RLE", "sphere.rle", "12345678.123", "A.B", "~1"}) {
    EXPECT_TRUE(IsDosName(name)) << name;
  }
  // Refused here: empty and dot-only names, a leading or trailing dot, an overlong part, two dots,
  // a space, a plus sign, wildcards and path separators.
  for (const char* name : {"", ".", "..", ".A", "123456789", "A.1234", "A.", "A.B.C", "A B", "A+B",
                           "A*", "A?", "A\\B", "A/B"}) {
    EXPECT_FALSE(IsDosName(name)) << name;
  }
}

TEST(DosNames, AliasesAreNumberedInHostNameOrderAndSkipRealNames) {
  // MY_BIG~1.RLE is a real name and keeps itself, so the aliases start at 2 and are given in
  // host-name order: my_big_apple before my_big_picture.
  auto names = NamesOf({"my_big_picture.rle", "my_big_apple.rle", "MY_BIG~1.RLE", "other.txt"});
  EXPECT_EQ(names["MY_BIG~1.RLE"], "MY_BIG~1.RLE");
  EXPECT_EQ(names["my_big_apple.rle"], "MY_BIG~2.RLE");
  EXPECT_EQ(names["my_big_picture.rle"], "MY_BIG~3.RLE");
  EXPECT_EQ(names["other.txt"], "OTHER.TXT");
}

TEST(DosNames, AliasesDoNotDependOnTheOrderNamesAreRead) {
  std::vector<std::string> hosts = {"zeta long name",   "Alpha long.rle", "alpha long.rle",
                                    "alpha longer.rle", ".alpha long",    "ALPHA.RLE"};
  // The entries themselves come back in the same order as well as with the same names.
  auto first = DosNamesOf(hosts);
  std::reverse(hosts.begin(), hosts.end());
  auto second = DosNamesOf(hosts);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].host, second[i].host);
    EXPECT_EQ(first[i].dos, second[i].dos) << first[i].host;
  }
}

TEST(DosNames, NamesDifferingOnlyInCaseGetDistinctNames) {
  // Only the entry already in upper case keeps the plain name. The others are numbered in byte
  // order, where the capital S of Sphere.Rle sorts before sphere.rle.
  auto names = NamesOf({"sphere.rle", "SPHERE.RLE", "Sphere.Rle"});
  EXPECT_EQ(names["SPHERE.RLE"], "SPHERE.RLE");
  EXPECT_EQ(names["Sphere.Rle"], "SPHERE~1.RLE");
  EXPECT_EQ(names["sphere.rle"], "SPHERE~2.RLE");
}

TEST(DosNames, FilesSharingAHostStemShareTheirNumber) {
  // A document written beside a picture must not renumber the picture.
  auto before = NamesOf({"my_big_apple.rle", "my_big_picture.rle"});
  // Numbers go to host stems. The .rle and .ps of my_big_picture share ~2, and my_big_apple keeps
  // ~1.
  auto after = NamesOf({"my_big_apple.rle", "my_big_picture.rle", "my_big_picture.ps"});
  EXPECT_EQ(before["my_big_picture.rle"], "MY_BIG~2.RLE");
  EXPECT_EQ(after["my_big_picture.rle"], "MY_BIG~2.RLE");
  EXPECT_EQ(after["my_big_picture.ps"], "MY_BIG~2.PS");
  EXPECT_EQ(after["my_big_apple.rle"], "MY_BIG~1.RLE");
}

TEST(DosNames, LongerNumbersShortenThePrefix) {
  std::vector<std::string> hosts;
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "picture_%02d.rle", i);
    hosts.push_back(name);
  }
  auto names = NamesOf(hosts);
  // From 10 on, the number takes two digits, so the prefix shrinks from six characters to five to
  // keep the stem at eight.
  EXPECT_EQ(names["picture_01.rle"], "PICTUR~1.RLE");
  EXPECT_EQ(names["picture_09.rle"], "PICTUR~9.RLE");
  EXPECT_EQ(names["picture_10.rle"], "PICTU~10.RLE");
  EXPECT_EQ(names["picture_12.rle"], "PICTU~12.RLE");
  for (const auto& [host, dos] : names) EXPECT_TRUE(IsDosName(dos)) << dos;
}

TEST(DosNames, LookupIgnoresCaseAndFindsAliases) {
  auto names = DosNamesOf({"Sphere.rle", "my_big_picture.rle"});
  ASSERT_NE(FindDosName(names, "sphere.RLE"), nullptr);
  EXPECT_EQ(FindDosName(names, "sphere.RLE")->host, "Sphere.rle");
  ASSERT_NE(FindDosName(names, "my_big~1.rle"), nullptr);
  EXPECT_EQ(FindDosName(names, "my_big~1.rle")->host, "my_big_picture.rle");
  // Only DOS names are looked up: a long host name is not a DOS name.
  EXPECT_EQ(FindDosName(names, "my_big_picture.rle"), nullptr);
  // A wildcard pattern finds nothing, as shown here.
  EXPECT_EQ(FindDosName(names, "*.RLE"), nullptr);
}

TEST(MatchesMask, DosWildcards) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // Matching ignores case, and a mask with no dot matches only names without an extension. A ? may
  // match nothing at the end of its part, so A? fits A. Whatever follows * in a part is ignored,
  // and the mask's name part is cut to eight characters. Names that are not 8.3, and an empty
  // mask, match nothing.
  const Case cases[] = {
      {"SPHERE.RLE", "*.RLE", true},
      {"sphere.rle", "*.RLE", true},
      {"SPHERE.RLE", "*.rle", true},
      {"SPHERE.PS", "*.RLE", false},
      {"SPHERE.RLEX", "*.RLE", false},
      {"README", "*.*", true},
      {"SPHERE.RLE", "*.*", true},
      {"README", "*", true},
      {"SPHERE.RLE", "*", false},
      {".", "*.*", true},
      {"..", "*.*", true},
      {"..", "*.RLE", false},
      {".", "*", true},
      {"ABC.TXT", "A?C.*", true},
      {"AC.TXT", "A?C.*", false},
      {"A.TXT", "A?.TXT", true},
      {"AB.TXT", "A?.TXT", true},
      {"ABC.TXT", "A?.TXT", false},
      {"S.R", "*.?", true},
      {"S", "*.?", true},
      {"S.RL", "*.?", false},
      {"SPHERE.RLE", "SPHERE.RLE", true},
      {"SPHERE.RLE", "SPHERE", false},
      {"SPHERE", "SPHERE.*", true},
      {"SPHERE.RLE", "S*.R*", true},
      {"SPHERE.RLE", "S*X.RLE", true},  // after '*' nothing counts
      {"SPHERE.RLE", "", false},
      {"PICTURE1.RLE", "PICTURE1X.RLE", true},  // cut to 8
      {"TOOLONGNAME", "*.*", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
  }
}

// A new file takes the host stem of an existing entry with the same DOS stem, keeping the
// extension as spelt in the DOS name. Without such an entry, as with spheres.rle, the DOS name is
// used as given.
TEST(HostNameForNewFile, KeepsTheHostStemOfAnEntryWithTheSameDosStem) {
  struct Case {
    std::vector<std::string> folder;
    std::string dosName, host;
  };
  const Case cases[] = {
      {{"sphere.rle"}, "SPHERE.ps", "sphere.ps"},
      {{"sphere.rle"}, "sphere.PS", "sphere.PS"},
      {{"my_big_picture.rle"}, "MY_BIG~1.ps", "my_big_picture.ps"},
      {{"sphere.v2.rle"}, "SPHERE~1.ps", "sphere.v2.ps"},
      {{".hidden.rle"}, "HIDDEN~1.ps", ".hidden.ps"},
      {{"sphere.rle"}, "SPHERE", "sphere"},
      {{"spheres.rle"}, "SPHERE.ps", "SPHERE.ps"},
      {{}, "NEW.PS", "NEW.PS"},
      // An entry of that very name is the one replaced, whatever other stems there are.
      {{"Sphere.rle", "sphere.ps"}, "SPHERE.ps", "sphere.ps"},
      {{"my_big_picture.rle", "my_big_picture.ps"}, "MY_BIG~1.PS", "my_big_picture.ps"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    for (const std::string& name : c.folder) test::WriteFile(dir / name, "x");
    EXPECT_EQ(HostNameForNewFile(dir.path().string(), c.dosName), c.host) << c.dosName;
  }
  // A folder that cannot be read leaves the name as given.
  EXPECT_EQ(HostNameForNewFile("/nonexistent-folder-of-depthweave", "A.PS"), "A.PS");
}

}  // namespace
}  // namespace dw
