// Drive mapping, per-drive current directories, DOS paths resolved to host paths inside their
// drive's folder, and free space.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime_error.h"
#include "platform/dos_fixture.h"

namespace dw {
namespace {

using test::DriveC;
using test::TempDir;

// Reads a drive's current directory through CurrentDirectory, where 1 is A:. The default of 0
// gives the current drive, as the tests that follow a drive change show. A false return becomes
// "(no answer)", so an unmapped drive and a drive whose folder cannot be reached read the same.
std::string Current(const DosState& dos, int drive = 0) {
  std::string path = "(none)";
  if (!CurrentDirectory(dos, drive, path)) return "(no answer)";
  return path;
}

// Hostroots are compared in canonical form, with links and dot segments resolved.
// std::filesystem::canonical throws for a path that does not exist, so only existing folders may
// be passed.
std::string Canonical(const std::string& path) {
  return std::filesystem::canonical(path).string();
}

// Mapping starts from defaults and lets each DEPTHWEAVE_DRIVE_ variable replace, unmap or add a
// drive. An empty value unmaps a drive and a relative value is taken from the start folder. A
// folder that is missing is still mapped, but the drive gives no answer.
TEST(MapDrives, DefaultsThenEnvironment) {
  TempDir dir;
  for (const char* folder : {"start", "start/rel", "samples", "home", "a", "g"}) {
    ::mkdir((dir / folder).c_str(), 0755);
  }
  std::map<std::string, std::string> env = {
      {"DEPTHWEAVE_DRIVE_A", dir / "a/."},      // made canonical
      {"DEPTHWEAVE_DRIVE_B", ""},               // empty: stays unmapped
      {"DEPTHWEAVE_DRIVE_D", ""},               // empty: unmaps the samples
      {"DEPTHWEAVE_DRIVE_E", "rel"},            // relative: from the start folder
      {"DEPTHWEAVE_DRIVE_F", dir / "missing"},  // mapped, but does not answer
      {"DEPTHWEAVE_DRIVE_G", dir / "g"},
  };
  // An absent name yields nullptr, which MapDrives treats as no setting at all. That differs from
  // an empty value, which unmaps the drive.
  auto getEnv = [&](const char* name) -> const char* {
    auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  };
  DosState dos = HostFileAccess();
  // Set to F: beforehand, so the 3 expected below shows that MapDrives itself chooses C: as the
  // current drive.
  dos.currentDrive = 5;
  // The start folder becomes C: and the samples folder becomes D:, unless the environment says
  // otherwise.
  MapDrives(dos, {dir / "start", dir / "samples", dir / "home"}, getEnv);
  EXPECT_FALSE(dos.hostPaths);
  EXPECT_EQ(dos.currentDrive, 3);
  EXPECT_EQ(dos.drives[0].hostRoot, Canonical(dir / "a"));
  EXPECT_EQ(dos.drives[2].hostRoot, Canonical(dir / "start"));
  EXPECT_EQ(dos.drives[4].hostRoot, Canonical(dir / "start/rel"));
  // One entry for each drive from A: to G:, read as answers[drive - 1]. B: and D: are unmapped,
  // and F:'s folder does not exist.
  const char* answers[] = {"A:\\", "(no answer)", "C:\\", "(no answer)",
                           "E:\\", "(no answer)", "G:\\"};
  for (int drive = 1; drive <= kDriveCount; ++drive) {
    EXPECT_EQ(Current(dos, drive), answers[drive - 1]) << drive;
  }

  // Whether a drive answers is asked at every use.
  ::mkdir((dir / "missing").c_str(), 0755);
  // Creating F:'s folder and removing G:'s flips both answers with no new mapping. The state of
  // each folder is checked on every call.
  std::filesystem::remove_all(dir / "g");
  EXPECT_EQ(Current(dos, 6), "F:\\");
  EXPECT_EQ(Current(dos, 7), "(no answer)");
  EXPECT_EQ(ChangeDirectory(dos, "G:\\"), kDosInvalidDrive);
  EXPECT_EQ(ChangeDirectory(dos, "F:\\"), kDosOk);

  // With no environment only the defaults apply, so A: goes away and D: is the samples folder
  // again.
  MapDrives(dos, {dir / "start", dir / "samples", dir / "home"}, nullptr);
  EXPECT_EQ(Current(dos, 4), "D:\\");
  EXPECT_EQ(Current(dos, 1), "(no answer)");
  // The samples take no file; a folder of the user's own mapped as D: does.
  EXPECT_TRUE(OnReadOnlyDrive(dos, "D:\\PYRAMID.ps"));
  EXPECT_FALSE(OnReadOnlyDrive(dos, "C:\\PYRAMID.ps"));
  // Pointing D: at an ordinary folder through the environment lifts the read-only rule, so that
  // rule follows the samples folder and not the letter D:.
  env = {{"DEPTHWEAVE_DRIVE_D", dir / "g"}};
  MapDrives(dos, {dir / "start", dir / "samples", dir / "home"}, getEnv);
  EXPECT_FALSE(OnReadOnlyDrive(dos, "D:\\PYRAMID.ps"));
}

TEST(MapDrives, UnreadableFoldersDoNotAnswer) {
  // The test needs chmod 0 to make folders unreadable, and that has no effect for root.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  DriveC c;
  c.Folder("LOCKED");
  TempDir other;
  // D: is mapped directly by setting drives[3].hostRoot, without MapDrives.
  c.dos.drives[3].hostRoot = Canonical(other.path());
  ::chmod(c.Host("LOCKED").c_str(), 0);
  ::chmod(other.path().c_str(), 0);
  EXPECT_EQ(ChangeDirectory(c.dos, "LOCKED"), kDosPathNotFound);
  EXPECT_EQ(ChangeDirectory(c.dos, "D:\\"), kDosInvalidDrive);
  EXPECT_EQ(Current(c.dos, 4), "(no answer)");
  // The failed changes leave C: as the current drive at its root.
  EXPECT_EQ(Current(c.dos), "C:\\");
  ::chmod(c.Host("LOCKED").c_str(), 0755);
  ::chmod(other.path().c_str(), 0755);
}

// Each step is passed to ChangeDirectory, then checked against the current drive's directory and
// C:'s own directory. Moving to D:\ART leaves C: at \PICS\NEW. "d:.." is taken from D:'s own
// directory, and a bare "C:" returns to C: where it was left. Forward slashes and mixed case are
// accepted, and results come back in upper case.
TEST(ChangeDirectory, EachDriveKeepsItsOwnDirectory) {
  DriveC c;
  c.Folder("pics");
  c.Folder("pics/new");
  c.Folder("pics/new/deeper");
  TempDir other;
  ::mkdir((other / "ART").c_str(), 0755);
  c.dos.drives[3].hostRoot = Canonical(other.path());

  EXPECT_EQ(Current(c.dos), "C:\\");
  struct Step {
    std::string path, current, currentOfC;
  };
  const Step steps[] = {
      {"pics", "C:\\PICS", "C:\\PICS"},
      {"NEW\\deeper\\", "C:\\PICS\\NEW\\DEEPER", "C:\\PICS\\NEW\\DEEPER"},
      {"..", "C:\\PICS\\NEW", "C:\\PICS\\NEW"},
      {"D:\\art", "D:\\ART", "C:\\PICS\\NEW"},
      {"d:..", "D:\\", "C:\\PICS\\NEW"},
      {"C:", "C:\\PICS\\NEW", "C:\\PICS\\NEW"},
      {".\\..\\NEW\\.", "C:\\PICS\\NEW", "C:\\PICS\\NEW"},
      {"/pics/new/deeper", "C:\\PICS\\NEW\\DEEPER", "C:\\PICS\\NEW\\DEEPER"},
      {"\\", "C:\\", "C:\\"},
      {"C:PICS", "C:\\PICS", "C:\\PICS"},
      {"C:\\", "C:\\", "C:\\"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(ChangeDirectory(c.dos, step.path), kDosOk) << step.path;
    EXPECT_EQ(Current(c.dos), step.current) << step.path;
    EXPECT_EQ(Current(c.dos, 3), step.currentOfC) << step.path;
  }
}

TEST(ChangeDirectory, FailuresChangeNothing) {
  DriveC c;
  c.Folder("PICS");
  c.File("PICS/SPHERE.RLE");
  ASSERT_EQ(ChangeDirectory(c.dos, "PICS"), kDosOk);
  struct Case {
    std::string path;
    int error;
  };
  // Each path is refused. An empty path, a file, a wildcard and a missing folder give
  // path-not-found. An unmapped B:, a letter past G: and a non-letter drive give invalid-drive.
  const Case cases[] = {
      {"", kDosPathNotFound},           {"NOPE", kDosPathNotFound},
      {"SPHERE.RLE", kDosPathNotFound}, {"\\NOPE\\PICS", kDosPathNotFound},
      {"*.*", kDosPathNotFound},        {"B:\\", kDosInvalidDrive},
      {"H:\\", kDosInvalidDrive},       {"1:\\", kDosInvalidDrive},
  };
  for (const Case& c2 : cases) {
    EXPECT_EQ(ChangeDirectory(c.dos, c2.path), c2.error) << c2.path;
    // A refused path may name another drive, so the current drive is checked as well as C:'s
    // directory.
    EXPECT_EQ(c.dos.currentDrive, 3);
    EXPECT_EQ(Current(c.dos), "C:\\PICS") << c2.path;
  }
}

TEST(ChangeDirectory, AliasesAndCaseReachLongHostNames) {
  DriveC c;
  c.Folder("Long Folder Name");
  c.File("Long Folder Name/my_big_picture.rle");
  // The host folder "Long Folder Name" is reached as LONGFO~1, in either case. The current
  // directory reports that alias, not the host name.
  EXPECT_EQ(ChangeDirectory(c.dos, "longfo~1"), kDosOk);
  EXPECT_EQ(Current(c.dos), "C:\\LONGFO~1");
  EXPECT_EQ(HostPath(c.dos, "my_big~1.rle"), c.Host("Long Folder Name/my_big_picture.rle"));
  EXPECT_EQ(HostPath(c.dos, "\\LONGFO~1\\MY_BIG~1.RLE"),
            c.Host("Long Folder Name/my_big_picture.rle"));
  // The host's own long name is not a DOS name.
  EXPECT_EQ(ChangeDirectory(c.dos, "\\Long Folder Name"), kDosPathNotFound);
}

// A ".." at a drive's root stays at the root, both for ChangeDirectory and for HostPath. However
// many levels are climbed, the path never resolves above c.root.
TEST(Confinement, DotDotStopsAtTheDriveRoot) {
  DriveC c;
  c.Folder("PICS");
  c.Folder("PICS/NEW");
  c.File("TOP.RLE");
  EXPECT_EQ(ChangeDirectory(c.dos, "..\\..\\.."), kDosOk);
  EXPECT_EQ(Current(c.dos), "C:\\");
  EXPECT_EQ(ChangeDirectory(c.dos, "PICS\\NEW"), kDosOk);
  EXPECT_EQ(ChangeDirectory(c.dos, "..\\..\\..\\..\\PICS"), kDosOk);
  EXPECT_EQ(Current(c.dos), "C:\\PICS");
  EXPECT_EQ(HostPath(c.dos, "..\\..\\..\\TOP.RLE"), c.Host("TOP.RLE"));
  EXPECT_EQ(HostPath(c.dos, "C:\\..\\..\\TOP.RLE"), c.Host("TOP.RLE"));
  EXPECT_EQ(HostPath(c.dos, "../../.."), c.root);
}

TEST(Confinement, LinksLeadingOutOfTheDriveAreNotFollowed) {
  DriveC c;
  TempDir outside;
  test::WriteFile(outside / "secret.txt", "secret");
  c.Folder("PICS");
  c.File("PICS/A.RLE");
  // OUT and LEAK.RLE lead outside the drive and IN leads to PICS inside it. outside_link has a
  // long host name, so DOS sees it only under an alias.
  c.Link(outside.path().string(), "OUT");
  c.Link(outside / "secret.txt", "LEAK.RLE");
  c.Link(outside / "secret.txt", "outside_link");  // shown as OUTSID~1
  c.Link(c.Host("PICS"), "IN");

  EXPECT_EQ(ChangeDirectory(c.dos, "OUT"), kDosPathNotFound);
  EXPECT_EQ(Current(c.dos), "C:\\");
  // A link that leads out resolves to an empty host path, whether it is named directly, used as a
  // folder or reached by its alias.
  EXPECT_EQ(HostPath(c.dos, "OUT\\SECRET.TXT"), "");
  EXPECT_EQ(HostPath(c.dos, "LEAK.RLE"), "");
  EXPECT_EQ(HostPath(c.dos, "OUTSID~1"), "");
  // The listing shows only what can be reached.
  DirectorySearch search;
  std::vector<std::string> listed;
  for (int r = FindFirst(c.dos, "*.*", 0x3F, search); r == kDosOk; r = FindNext(search)) {
    listed.push_back(search.found.name);
  }
  // The outside links do not appear in the listing. IN appears beside PICS because its target lies
  // inside the drive.
  EXPECT_EQ(listed, (std::vector<std::string>{"IN", "PICS"}));
  // A new file of the link's host name would be written through the link.
  EXPECT_EQ(HostPath(c.dos, "outside_link"), "");
  TextFileWriter writer;
  // Creating a file under the link's host name is refused, and the outside file keeps its
  // contents.
  EXPECT_THROW(CreateTextFile(writer, c.dos, "outside_link"), RuntimeError);
  EXPECT_EQ(test::ReadFile(outside / "secret.txt"), "secret");

  // A link that stays inside the drive works like the folder it leads to.
  EXPECT_EQ(ChangeDirectory(c.dos, "IN"), kDosOk);
  EXPECT_EQ(Current(c.dos), "C:\\IN");
  // Through IN, A.RLE resolves to the real host path under pics. ".." then leads back to the root
  // and not to PICS's parent.
  EXPECT_EQ(HostPath(c.dos, "A.RLE"), c.Host("PICS/A.RLE"));
  EXPECT_EQ(ChangeDirectory(c.dos, ".."), kDosOk);
  EXPECT_EQ(Current(c.dos), "C:\\");
}

TEST(HostPath, NewFilesKeepTheHostStemOfTheirNeighbours) {
  DriveC c;
  c.Folder("pics");
  c.File("pics/sphere.rle");
  c.File("pics/my_big_picture.rle");
  struct Case {
    std::string dosPath, host;
  };
  // A new name takes the host stem of a neighbour with the same DOS stem. SPHERE.ps becomes
  // sphere.ps beside sphere.rle, and MY_BIG~1.ps becomes my_big_picture.ps. NEW.PS has no
  // neighbour, so it keeps the case it was given.
  const Case cases[] = {
      {"C:\\PICS\\SPHERE.RLE", "pics/sphere.rle"},
      {"C:\\PICS\\SPHERE.ps", "pics/sphere.ps"},
      {"\\PICS\\MY_BIG~1.ps", "pics/my_big_picture.ps"},
      {"PICS\\NEW.PS", "pics/NEW.PS"},
      {"C:\\PICS\\", "pics"},
  };
  for (const Case& c2 : cases) EXPECT_EQ(HostPath(c.dos, c2.dosPath), c.Host(c2.host));
  // These paths resolve to an empty host path: a missing folder, a file used as a folder, an
  // unmapped drive, a wildcard and a letter past G:.
  for (const char* path :
       {"C:\\NOPE\\SPHERE.PS", "PICS\\SPHERE.RLE\\X", "B:\\X.PS", "PICS\\*.PS", "H:\\X"}) {
    EXPECT_EQ(HostPath(c.dos, path), "") << path;
  }

  TextFileWriter writer;
  CreateTextFile(writer, c.dos, "C:\\PICS\\SPHERE.ps");
  WriteText(writer, "%!PS");
  CloseTextFile(writer);
  EXPECT_EQ(test::ReadFile(c.Host("pics/sphere.ps")), "%!PS");
  // The file written as SPHERE.ps is found again under another case, and its size is the four
  // bytes written.
  InputFile file = OpenInputFile(c.dos, "pics\\Sphere.PS");
  EXPECT_EQ(file.size, 4u);
  EXPECT_THROW(CreateTextFile(writer, c.dos, "C:\\NOPE\\SPHERE.PS"), RuntimeError);
}

TEST(HostPath, HostPathsPassThrough) {
  // With HostFileAccess every path, even one shaped like a DOS path and even an empty one, goes to
  // the host unchanged.
  const DosState dos = HostFileAccess();
  for (const char* path : {"/tmp/x.rle", "relative/y.ps", "C:\\PICS\\A.RLE", ""}) {
    EXPECT_EQ(HostPath(dos, path), path);
  }
}

TEST(FreeSpace, OverrideIsClampedAndBelongsToItsDrive) {
  DriveC c;
  TempDir other;
  c.dos.drives[3].hostRoot = Canonical(other.path());
  // The host's own figure: a file that is not there yet is on the drive of its folder.
  EXPECT_GT(FreeSpace(c.dos), 0);
  EXPECT_GT(FreeSpace(c.dos, "C:\\NOT\\THERE.PS"), 0);
  c.dos.drives[2].freeSpaceOverride = 123;
  struct Case {
    int64_t override;
    int32_t reported;
  };
  // The override is clamped into the int32 range: -5 becomes 0 and 1<<40 becomes 0x7FFFFFFF. With
  // no path, FreeSpace uses the current drive, so the same figure is checked again after changing
  // to D:.
  for (const Case& c2 : {Case{-5, 0}, Case{0, 0}, Case{1000, 1000}, Case{0x7FFFFFFF, 0x7FFFFFFF},
                         Case{int64_t{1} << 40, 0x7FFFFFFF}}) {
    c.dos.drives[3].freeSpaceOverride = c2.override;
    EXPECT_EQ(FreeSpace(c.dos, "D:\\SPHERE.PS"), c2.reported) << c2.override;
    EXPECT_EQ(FreeSpace(c.dos), 123);  // C: is current
    ASSERT_EQ(ChangeDirectory(c.dos, "D:\\"), kDosOk);
    EXPECT_EQ(FreeSpace(c.dos), c2.reported) << c2.override;
    ASSERT_EQ(ChangeDirectory(c.dos, "C:\\"), kDosOk);
  }
  // An unmapped drive reports 0 free space, whether it is the current drive or is named in a path.
  c.dos.currentDrive = 2;  // B: is not mapped
  EXPECT_EQ(FreeSpace(c.dos), 0);
  EXPECT_EQ(FreeSpace(c.dos, "B:\\X"), 0);
}

// A drive's folder removed while the program runs has no free space to tell: the export says the
// folder is missing rather than that the drive is full.
TEST(FreeSpace, AVanishedCurrentFolderIsToldApartFromAFullDrive) {
  DriveC c;
  c.Folder("PICS");
  ASSERT_EQ(ChangeDirectory(c.dos, "C:\\PICS"), kDosOk);
  EXPECT_FALSE(CurrentFolderMissing(c.dos));
  ::rmdir(c.Host("PICS").c_str());
  EXPECT_TRUE(CurrentFolderMissing(c.dos));
  ::rmdir(c.root.c_str());
  EXPECT_EQ(FreeSpace(c.dos), 0);
  EXPECT_TRUE(CurrentFolderMissing(c.dos));
  c.dos.drives[2].freeSpaceOverride = 10;  // a drive told full is full, folder or not
  // Once the drive's free space is set by an override, CurrentFolderMissing no longer reports the
  // vanished folder.
  EXPECT_FALSE(CurrentFolderMissing(c.dos));
  c.dos.currentDrive = 2;  // B: is not mapped
  EXPECT_FALSE(CurrentFolderMissing(c.dos));
}

}  // namespace
}  // namespace dw
