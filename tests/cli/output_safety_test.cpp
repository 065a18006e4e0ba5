// Where the commands' output goes, run as a user would run them: standard output however it was
// opened, protected and private files, names the program makes itself, the input itself, and
// FIFOs. Nothing but the named output may change, and nothing may wait forever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/commands.h"
#include "postscript/postscript_writer.h"
#include "support/command_line.h"
#include "support/ordinary_user.h"
#include "support/pictures.h"
#include "support/test_files.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ShellQuoted;
using test::TempDir;
using test::WriteFile;

using test::Outcome;
using test::RunCli;

class OutputSafety : public ::testing::Test {
 protected:
  OutputSafety() {
    WriteFile(picture, test::StripedPicture(512, "Stripes"));
    WriteFile(dir / "map.pgm", "P2\n2 1\n255\n0 255\n");
    TempDir refs;
    EXPECT_EQ(RunCli({"ps", picture, "-o", refs / "doc.ps"}).code, 0);
    EXPECT_EQ(RunCli({"render", picture, "-o", refs / "view.png"}).code, 0);
    EXPECT_EQ(RunCli({"encode", dir / "map.pgm", "-o", refs / "map.rle"}).code, 0);
    document = ReadFile(refs / "doc.ps");
    view = ReadFile(refs / "view.png");
    encoded = ReadFile(refs / "map.rle");
  }
  // Runs a shell command line in the folder as an ordinary user; $B is the program. Returns
  // the exit status; what it wrote on standard error is in errors.
  int Shell(const std::string& command) {
    test::GiveToOrdinaryUser(dir.path());
    const std::string line = "cd " + ShellQuoted(dir.path().string()) +
                             " && B=" + ShellQuoted(program) + " && { " + command + "; } 2>" +
                             ShellQuoted(errorsFile.string());
    const int status = std::system(test::AsOrdinaryUser(line).c_str());
    errors = ReadFile(errorsFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // No temporary file left anywhere in the folder.
  bool NoHiddenFiles() const {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (entry.path().filename().string()[0] == '.') return false;
    }
    return true;
  }

  TempDir dir, errorsDir, programFolder;
  const std::string program = test::ProgramForOrdinaryUser(programFolder.path(), DEPTHWEAVE_BINARY);
  const fs::path errorsFile = errorsDir.path() / "errors.txt";
  const std::string picture = dir / "stripes.rle";
  std::string document, view, encoded, errors;
};

// "-", /dev/stdout and the like write into the open stream: appending where the shell opened it
// for appending, one document after another, into pipes; never a file of their own.
TEST_F(OutputSafety, StandardOutputIsWrittenThroughAsItWasOpened) {
  test::GiveToOrdinaryUser(errorsDir.path());
  struct Case {
    const char* name;
    std::string command;
    std::string expected;  // what log holds afterwards
  };
  TempDir refs;
  ASSERT_EQ(RunCli({"pdf", picture, "-o", refs / "doc.pdf"}).code, 0);
  const std::string pdf = ReadFile(refs / "doc.pdf");
  const Case cases[] = {
      {"- appending", "echo old >log; $B ps stripes.rle -o - >>log", "old\n" + document},
      {"two documents", "{ $B ps stripes.rle -o -; $B ps stripes.rle -o -; } >log",
       document + document},
      {"/dev/stdout appending", "echo old >log; $B ps stripes.rle -o /dev/stdout >>log",
       "old\n" + document},
      {"/dev/fd/1 appending", "echo old >log; $B ps stripes.rle -o /dev/fd/1 >>log",
       "old\n" + document},
      {"a link to /dev/stdout",
       "ln -s /dev/stdout out; echo old >log; $B ps stripes.rle -o out >>log", "old\n" + document},
      {"a pipe", "$B ps stripes.rle -o - | cat >log", document},
      {"render", "$B render stripes.rle -o - >log", view},
      {"encode", "$B encode map.pgm -o - >log", encoded},
      // The file itself, however it is named: a link to the folder of the process's
      // descriptors, another process's name for them, the log's own name.
      {"a folder link to /proc/self/fd",
       "ln -s /proc/self/fd fdlink; echo old >log; $B ps stripes.rle -o fdlink/1 >>log",
       "old\n" + document},
      {"/proc/PID/task/PID/fd/1",
       "echo old >log; sh -c 'exec \"$0\" ps stripes.rle -o /proc/$$/task/$$/fd/1' \"$B\" >>log",
       "old\n" + document},
      {"the log's own name", "echo old >log; $B ps stripes.rle -o log >>log", "old\n" + document},
      {"pdf through the folder link",
       "ln -s /proc/self/fd fdlink; echo old >log; $B pdf stripes.rle -o fdlink/1 >>log",
       "old\n" + pdf},
      {"render through the folder link",
       "ln -s /proc/self/fd fdlink; echo old >log; $B render stripes.rle -o fdlink/1 >>log",
       "old\n" + view},
      {"encode through the folder link",
       "ln -s /proc/self/fd fdlink; echo old >log; $B encode map.pgm -o fdlink/1 >>log",
       "old\n" + encoded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shell(c.command), 0) << errors;
    const std::string log = ReadFile(dir / "log");
    EXPECT_TRUE(log == c.expected) << log.size() << " bytes, not " << c.expected.size();
    std::set<std::string> expected = {"stripes.rle", "map.pgm", "log"};
    for (const char* link : {"out", "fdlink"}) {
      if (fs::is_symlink(dir / link)) expected.insert(link);
    }
    EXPECT_EQ(Entries(), expected);
    for (const char* name : {"log", "out", "fdlink"}) fs::remove(dir / name);
  }
}

// Standard output closed, or unable to take what is written: exit 1 with a message, and the
// file that a closed descriptor would have handed out is left alone.
TEST_F(OutputSafety, AClosedOrFullStandardOutputFails) {
  test::GiveToOrdinaryUser(errorsDir.path());
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"$B ps stripes.rle -o - >&-", "standard output is closed"},
      {"$B info stripes.rle >&-", "standard output is closed"},
      {"$B info stripes.rle >/dev/full", "write error on standard output: No space left"},
      {"$B --help >/dev/full", "write error on standard output"},
      {"$B ps --help >/dev/full", "write error on standard output"},
      {"$B ps stripes.rle >/dev/full", "write error on standard output"},
      {"$B ps stripes.rle -o - >/dev/full", "standard output: No space left"},
      {"$B render stripes.rle -o - >/dev/full", "standard output: No space left"},
      {"$B pdf stripes.rle -o - >/dev/full", "standard output: No space left"},
      {"$B make map.pgm -o - >/dev/full", "standard output: No space left"},
  };
  const std::string before = ReadFile(picture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Shell(c.command), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(errors.find(": -:"), std::string::npos) << errors;  // "-" is no name to show
    EXPECT_EQ(ReadFile(picture), before);
  }
}

// A document the user may not write is refused; one replaced keeps its mode; in a folder that
// takes no new entries, a writable file is written in place.
TEST_F(OutputSafety, ReplacingKeepsProtectionAndMode) {
  test::GiveToOrdinaryUser(errorsDir.path());
  fs::create_directory(dir / "shut");
  struct Case {
    const char* name;
    const char* target;
    mode_t mode;        // of the existing target; 0: none
    bool folderClosed;  // the folder is read-only
    int code;
    const char* problem;
  };
  const Case cases[] = {
      {"read-only file", "out.ps", 0444, false, 1, "Permission denied"},
      {"private file", "out.ps", 0600, false, 0, ""},
      {"group-readable file", "out.ps", 0640, false, 0, ""},
      {"writable file in a read-only folder", "shut/out.ps", 0644, true, 0, ""},
      {"read-only file in a read-only folder", "shut/out.ps", 0444, true, 1, "Permission denied"},
      {"new file in a read-only folder", "shut/out.ps", 0, true, 1, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir / c.target;
    if (c.mode != 0) {
      WriteFile(target, "an earlier document\n");
      fs::permissions(target, static_cast<fs::perms>(c.mode));
    }
    fs::permissions(dir / "shut", c.folderClosed ? fs::perms(0555) : fs::perms(0755));
    struct stat before {};
    ::stat(target.c_str(), &before);
    EXPECT_EQ(Shell("$B ps stripes.rle -o " + std::string(c.target)), c.code) << errors;
    EXPECT_NE(errors.find(c.problem), std::string::npos) << errors;
    struct stat after {};
    const bool exists = ::stat(target.c_str(), &after) == 0;
    if (c.code == 0) {
      EXPECT_TRUE(ReadFile(target) == document);
      EXPECT_EQ(after.st_mode & 0777, c.mode);
      if (c.folderClosed) {
        EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
      }
    } else {
      EXPECT_EQ(exists, c.mode != 0);
      if (exists) {
        EXPECT_EQ(ReadFile(target), "an earlier document\n");
      }
    }
    EXPECT_TRUE(NoHiddenFiles());
    fs::permissions(dir / "shut", fs::perms(0755));
    fs::remove(target);
  }
}

// In a folder the user may not write, a writable file is written in place: its earlier bytes
// stay until the new content is complete in the temporary folder, whether the command fails,
// is interrupted or ends well, and nothing is left in the temporary folder.
class InPlaceOutput : public OutputSafety {
 protected:
  InPlaceOutput() {
    fs::create_directory(dir / "shut");
    WriteFile(dir / "shut/out.ps", kEarlier);
    WriteFile(dir / "shut/out.png", kEarlier);
    WriteFile(dir / "shut/out.rle", kLonger);
    fs::permissions(dir / "shut/out.png", fs::perms(0644));
    test::GiveToOrdinaryUser(errorsDir.path());
    test::GiveToOrdinaryUser(scratch.path());
  }
  ~InPlaceOutput() override { fs::permissions(dir / "shut", fs::perms(0755)); }
  // Runs the command with the folder closed and the temporary folder its own.
  int RunClosed(const std::string& command) {
    const int code =
        Shell("chmod 555 shut && export TMPDIR=" + ShellQuoted(scratch.path()) + " && " + command);
    fs::permissions(dir / "shut", fs::perms(0755));
    return code;
  }
  void ExpectOnly(const std::string& target, const std::string& bytes, ino_t inode) {
    EXPECT_TRUE(ReadFile(dir / target) == bytes) << ReadFile(dir / target).size() << " bytes";
    struct stat after {};
    ASSERT_EQ(::stat((dir / target).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, inode) << "written in place";
    EXPECT_EQ(after.st_mode & 0777, 0644u);
    EXPECT_TRUE(NoHiddenFiles());
    EXPECT_TRUE(test::EntryNames(scratch.path()).empty());
  }
  static ino_t InodeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
  }
  static constexpr const char* kEarlier = "an earlier document\n";
  const std::string kLonger = std::string(1 << 18, '#') + "\n";  // than any picture encoded
  TempDir scratch;
};

TEST_F(InPlaceOutput, TheEarlierBytesStayUntilTheNewOnesAreComplete) {
  WriteFile(dir / "cut.png", view.substr(0, view.size() / 2));
  WriteFile(dir / "damaged.rle", test::WithChecksum("T\r\n\"\"+!c+!"));
  TempDir refs;
  ASSERT_EQ(RunCli({"make", dir / "map.pgm", "-o", refs / "made.png", "--width", "64"}).code, 0);
  const std::string made = ReadFile(refs / "made.png");
  struct Case {
    const char* name;
    std::string command;
    const char* target;
    int code;
    std::string expected;  // the target afterwards
  };
  const Case cases[] = {
      {"make of a cut PNG", "$B make cut.png -o shut/out.png", "shut/out.png", 1, kEarlier},
      {"ps of a damaged picture", "$B ps damaged.rle -o shut/out.ps", "shut/out.ps", 1, kEarlier},
      {"ps", "$B ps stripes.rle -o shut/out.ps", "shut/out.ps", 0, document},
      {"make", "$B make map.pgm -o shut/out.png --width 64", "shut/out.png", 0, made},
      {"a shorter file", "$B encode map.pgm -o shut/out.rle", "shut/out.rle", 0, encoded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ino_t inode = InodeOf(dir / c.target);
    EXPECT_EQ(RunClosed(c.command), c.code) << errors;
    ExpectOnly(c.target, c.expected, inode);
  }
}

// Interrupted while a large stereogram is being made, once its scratch file is open.
TEST_F(InPlaceOutput, AnInterruptLeavesTheEarlierBytes) {
  WriteFile(dir / "big.pgm", "P2\n2 2\n255\n0 255\n255 0\n");
  const ino_t inode = InodeOf(dir / "shut/out.png");
  const std::string scratchPath = scratch.path().string();
  EXPECT_EQ(RunClosed("$B make big.pgm -o shut/out.png --width 30000 --height 30000 & pid=$!; "
                      "timeout 60 sh -c \"until ls -l /proc/$pid/fd | grep -q " +
                      ShellQuoted(scratchPath) +
                      "; do sleep 0.01; done\" 2>/dev/null; kill -INT $pid; wait $pid"),
            128 + SIGINT)
      << errors;
  ExpectOnly("shut/out.png", kEarlier, inode);
}

// A link is followed to where it leads, and stays a link; what cannot be written is named.
TEST_F(OutputSafety, LinksSocketsAndStickyFoldersAreToldApart) {
  test::GiveToOrdinaryUser(errorsDir.path());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (dir / "socket").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A sticky folder open to all, holding the superuser's file that everyone may write.
  TempDir sticky;
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    fs::permissions(sticky.path(), fs::perms(01777));
    WriteFile(sticky / "theirs.ps", "an earlier document\n");
    fs::permissions(sticky / "theirs.ps", fs::perms(0666));
  }
  struct Case {
    const char* name;
    std::string command;
    int code;
    const char* problem;
    const char* written;  // the file that gets the document, or null
  };
  const std::vector<Case> cases = {
      {"a dangling link", "ln -s made.ps dangling && $B ps stripes.rle -o dangling", 0, "",
       "made.ps"},
      {"a link loop", "ln -s loop loop && $B ps stripes.rle -o loop", 1,
       "loop: too many levels of symbolic links", nullptr},
      {"a socket", "$B ps stripes.rle -o socket", 1, "socket: is a socket, not a file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shell(c.command), c.code) << errors;
    EXPECT_NE(errors.find(c.problem), std::string::npos) << errors;
    if (c.written != nullptr) {
      EXPECT_TRUE(ReadFile(dir / c.written) == document);
      fs::remove(dir / c.written);
    }
    for (const char* link : {"dangling", "loop"}) {
      if (fs::exists(fs::symlink_status(dir / link))) {
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        fs::remove(dir / link);
      }
    }
    EXPECT_EQ(Entries(), (std::set<std::string>{"stripes.rle", "map.pgm", "socket"}));
  }
  ::close(socket);
  if (!asRoot) return;
  EXPECT_EQ(Shell("$B ps stripes.rle -o " + ShellQuoted(sticky / "theirs.ps")), 1);
  EXPECT_NE(errors.find("may not replace another user's file in a sticky folder"),
            std::string::npos)
      << errors;
  EXPECT_EQ(ReadFile(sticky / "theirs.ps"), "an earlier document\n");
  EXPECT_EQ(test::EntryNames(sticky.path()), std::vector<std::string>{"theirs.ps"});
}

// The name the program makes beside the picture is used whole, however deep the folder; a name
// cut at some length would be some other file's.
TEST_F(OutputSafety, TheDefaultNameIsNeverCut) {
  // A folder of 250 characters: the whole name is 260, and 255 characters of it end in "sphe".
  fs::path deep = dir.path();
  while (deep.string().size() < 200) deep /= std::string(40, 'f');
  deep /= std::string(250 - deep.string().size() - 1, 'g');
  ASSERT_EQ(deep.string().size(), 250u);
  fs::create_directories(deep);
  const std::string input = (deep / "sphere.rle").string();
  fs::copy_file(picture, input);
  const std::string whole = (deep / "sphere.ps").string();
  WriteFile(whole.substr(0, 255), "unrelated\n");
  Outcome o = RunCli({"ps", input});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, whole + "\n");
  EXPECT_TRUE(ReadFile(whole) == document);
  for (const auto& entry : fs::directory_iterator(deep)) {
    const std::string name = entry.path().filename().string();
    if (name != "sphere.rle" && name != "sphere.ps") {
      EXPECT_EQ(ReadFile(entry.path().string()), "unrelated\n") << name;
    }
  }
  EXPECT_EQ(PostScriptName(deep.string() + "/", "SPHERE."),
            whole.substr(0, whole.size() - 9) + "SPHERE.ps");
}

// Whatever way the output names the input, the input stays as it was.
TEST_F(OutputSafety, TheOutputNeverReplacesTheInput) {
  WriteFile(dir / "x.ps", ReadFile(picture));
  fs::create_symlink("stripes.rle", dir / "link.rle");
  fs::create_hard_link(picture, dir / "hard.rle");
  const std::string linkShown = " (" + (dir / "link.rle") + ")";
  struct Case {
    Arguments args;
    std::string said;  // the whole line on standard error
  };
  const auto line = [](const char* command, const std::string& input, const std::string& owner,
                       const std::string& shown = "") {
    return std::string("depthweave ") + command + ": " + input + ": the output of " + owner +
           shown + " would replace this input\n";
  };
  const Case cases[] = {
      // the default name is the picture's own
      {{"ps", dir / "x.ps"}, line("ps", dir / "x.ps", dir / "x.ps")},
      {{"ps", picture, "-o", picture}, line("ps", picture, picture)},
      {{"ps", picture, "-o", dir / "link.rle"}, line("ps", picture, picture, linkShown)},
      {{"ps", picture, "-o", dir / "hard.rle"},
       line("ps", picture, picture, " (" + (dir / "hard.rle") + ")")},
      {{"ps", dir / "link.rle", "-o", picture},
       line("ps", dir / "link.rle", dir / "link.rle", " (" + picture + ")")},
      {{"render", picture, "-o", picture}, line("render", picture, picture)},
      {{"render", picture, "-o", dir / "link.rle", "--view", "print"},
       line("render", picture, picture, linkShown)},
      {{"encode", dir / "map.pgm", "-o", dir / "map.pgm"},
       line("encode", dir / "map.pgm", dir / "map.pgm")},
  };
  const std::string before = ReadFile(picture);
  const std::set<std::string> entries = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    Outcome o = RunCli(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, c.said);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(ReadFile(picture) == before);
    EXPECT_TRUE(ReadFile(dir / "x.ps") == before);
    EXPECT_EQ(ReadFile(dir / "map.pgm"), "P2\n2 1\n255\n0 255\n");
    EXPECT_EQ(Entries(), entries);
  }
  test::GiveToOrdinaryUser(errorsDir.path());
  EXPECT_EQ(Shell("$B ps stripes.rle -o - >>stripes.rle"), 1);
  EXPECT_EQ(errors,
            "depthweave ps: stripes.rle: the output of stripes.rle (standard output) would "
            "replace this input\n");
  EXPECT_TRUE(ReadFile(picture) == before);
}

// One picture's output may be another picture of the same run: the whole run is refused before
// anything is written, naming the input and the picture whose output would replace it.
TEST_F(OutputSafety, NoPictureOfTheRunIsReplacedByAnothersOutput) {
  for (const char* name : {"x.rle", "x.ps", "x.pdf", "x.png", "c", "c.ps", "d.ps"}) {
    WriteFile(dir / name, ReadFile(picture));
  }
  fs::create_symlink("c.ps", dir / "e.ps");
  struct Case {
    Arguments args;
    std::string replaced, owner;
  };
  const std::string folder = dir.path().string() + "/";
  const Case cases[] = {
      {{"ps", dir / "x.rle", dir / "x.ps"}, "x.ps", "x.rle"},
      {{"pdf", dir / "x.rle", dir / "x.pdf"}, "x.pdf", "x.rle"},
      {{"render", dir / "x.rle", dir / "x.png", "-o", folder}, "x.png", "x.rle"},
      {{"render", picture, dir / "x.png", "-o", folder}, "x.png", "x.png"},
      {{"ps", dir / "c", dir / "c.ps"}, "c.ps", "c"},      // a name without a dot
      {{"ps", dir / "e", dir / "c.ps"}, "c.ps", "e"},      // e.ps is a link to c.ps
      {{"ps", dir / "d.x", dir / "d.ps"}, "d.ps", "d.x"},  // d.x is not there
  };
  std::map<std::string, std::string> before;
  for (const std::string& name : Entries()) before[name] = ReadFile(dir / name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    const Outcome o = RunCli(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("depthweave " + c.args[0] + ": " + (dir / c.replaced) +
                              ": the output of " + (dir / c.owner),
                          0),
              0u)
        << o.err;
    EXPECT_NE(o.err.find(" would replace this input\n"), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    std::map<std::string, std::string> after;
    for (const std::string& name : Entries()) after[name] = ReadFile(dir / name);
    EXPECT_TRUE(after == before);
  }
  // A picture named "ps" is no longer the output of a picture without a dot: each keeps its
  // name, and the picture "ps" stays.
  WriteFile(dir / "ps", ReadFile(picture));
  const Outcome o = RunCli({"ps", dir / "c", dir / "ps"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, (dir / "c.ps") + "\n" + (dir / "ps.ps") + "\n");
  EXPECT_TRUE(ReadFile(dir / "ps") == before["x.rle"]);
}

// Names up to the longest a folder takes: the temporary file beside them must fit as well.
TEST_F(OutputSafety, TheLongestNamesCanBeWritten) {
  for (size_t length : {size_t{247}, size_t{248}, size_t{250}, size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string target = dir / (std::string(length - 3, 'n') + ".ps");
    WriteFile(target, "an earlier document\n");
    Outcome o = RunCli({"ps", picture, "-o", target});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(ReadFile(target) == document);
    fs::remove(target);
    const std::string encoded = dir / (std::string(length - 4, 'n') + ".rle");
    o = RunCli({"encode", dir / "map.pgm", "-o", encoded});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(NoHiddenFiles());
    fs::remove(encoded);
  }
}

// A FIFO is never waited on: as an input it is refused before it is opened; as an output it is
// written only while a program reads it, and refused at once otherwise. Each command runs under
// a time limit, so a wait shows up as a failure (124) rather than a test that never ends.
TEST_F(OutputSafety, NothingWaitsOnAFifo) {
  test::GiveToOrdinaryUser(errorsDir.path());
  ASSERT_EQ(::mkfifo((dir / "fifo.rle").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((dir / "stripes.ps").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0666), 0);
  WriteFile(dir / "keys.txt", "c <F3> <Enter> <Enter>\n");
  struct Case {
    const char* command;
    const char* problem;
  };
  const Case cases[] = {
      {"$B info fifo.rle", "fifo.rle: not a regular file"},
      {"$B ps fifo.rle -o out.ps", "fifo.rle: not a regular file"},
      {"$B render fifo.rle -o out.png", "fifo.rle: not a regular file"},
      {"$B encode fifo.rle -o out.rle", "fifo.rle: is not a regular file"},
      {"$B replay fifo.rle --snapshots shots", "fifo.rle: not a regular file"},
      {"$B ps stripes.rle", "stripes.ps: no program is reading the FIFO"},
      {"$B ps stripes.rle -o ./stripes.ps", "stripes.ps: no program is reading the FIFO"},
      {"$B render stripes.rle -o fifo.png", "fifo.png: no program is reading the FIFO"},
      // The menu's export beside the picture, named as the FIFO is.
      {"env DEPTHWEAVE_DRIVE_C=. $B replay keys.txt --snapshots shots",
       "C:\\STRIPES.ps: no program is reading the FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Shell("timeout 20 " + std::string(c.command)), 1);
    EXPECT_NE(errors.find(c.problem), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "out.ps") || fs::exists(dir / "out.png") ||
                 fs::exists(dir / "out.rle"));
    fs::remove_all(dir / "shots");
  }
  // With a reader, the document goes into the FIFO.
  const int reader = ::open((dir / "stripes.ps").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string command = std::string(DEPTHWEAVE_BINARY) + " ps " + picture + " >/dev/null &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string got;
  char buffer[65536];
  while (got.size() < document.size()) {
    pollfd wait{reader, POLLIN, 0};
    if (::poll(&wait, 1, 20000) <= 0) break;
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    if (n == 0) ::usleep(1000);  // no writer yet, or between writes
  }
  ::close(reader);
  EXPECT_TRUE(got == document) << got.size() << " bytes, not " << document.size();
}

// Only the superuser may give a file to someone else: a document it replaces stays its owner's.
TEST_F(OutputSafety, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can replace another user's file";
  const std::string target = dir / "theirs.ps";
  WriteFile(target, "an earlier document\n");
  ASSERT_EQ(::chown(target.c_str(), test::kNobody, test::kNobody), 0);
  ASSERT_EQ(RunCli({"ps", picture, "-o", target}).code, 0);
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, test::kNobody);
  EXPECT_EQ(after.st_gid, test::kNobody);
  EXPECT_TRUE(ReadFile(target) == document);
}

// A document written into a pipe that nobody reads waits for the reader; an interrupt still
// ends the program, as the signal's own exit status.
TEST_F(OutputSafety, AnInterruptEndsAWriteThatWaits) {
  test::GiveToOrdinaryUser(errorsDir.path());
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    // fd 3 holds the FIFO open for reading and never reads: the writer fills it and waits,
    // asleep with the FIFO open, and only then is interrupted.
    EXPECT_EQ(Shell("exec 3<>fifo; $B ps stripes.rle -o fifo & pid=$!; timeout 20 sh -c \""
                    "until ls -l /proc/$pid/fd | grep -q '/fifo' && grep -q ') S' "
                    "/proc/$pid/stat; do sleep 0.01; done\" 2>/dev/null; kill -" +
                    std::string(signal) + " $pid; timeout 20 sh -c \"while kill -0 $pid; do " +
                    "sleep 0.01; done\" 2>/dev/null; kill -KILL $pid 2>/dev/null; wait $pid"),
              128 + (std::string(signal) == "INT"    ? 2
                     : std::string(signal) == "TERM" ? 15
                                                     : 1));
    EXPECT_TRUE(NoHiddenFiles());
  }
}

}  // namespace
}  // namespace dw
