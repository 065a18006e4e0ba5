// File services: block and byte reads agree, a replaced file changes only when complete, and
// failures carry the DOS error numbers the program reports.
#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/runtime_error.h"
#include "platform/host_quit.h"
#include "platform/host_signals.h"
#include "platform/machine.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(InputFile, ByteAndBlockReadsInterleave) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
  WriteFile(dir / "f", bytes);
  DosState dos = HostFileAccess();
  InputFile file = OpenInputFile(dos, dir / "f");
  EXPECT_EQ(file.size, 3000u);
  std::string got;
  uint8_t b;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(ReadByte(file, b));
    got += static_cast<char>(b);
  }
  uint8_t block[1000];
  size_t n = ReadBlock(file, block, sizeof block);
  EXPECT_EQ(n, 1000u);
  got.append(reinterpret_cast<char*>(block), n);
  while (ReadByte(file, b)) got += static_cast<char>(b);
  EXPECT_EQ(got, bytes);
  EXPECT_TRUE(AtEndOfFile(file));
  EXPECT_EQ(ReadBlock(file, block, sizeof block), 0u);
}

TEST(InputFile, OpeningFailuresCarryDosErrorNumbers) {
  TempDir dir;
  DosState dos = HostFileAccess();
  struct Case {
    std::string path;
    int code;
  };
  WriteFile(dir / "plain", "x");
  for (const Case& c :
       {Case{dir / "absent", 2}, Case{dir.path().string(), 5}, Case{dir / "plain/inside", 3}}) {
    try {
      OpenInputFile(dos, c.path);
      ADD_FAILURE() << c.path;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.path;
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
    }
  }
}

TEST(TextFileWriter, TargetChangesOnlyWhenTheFileIsComplete) {
  TempDir dir;
  DosState dos = HostFileAccess();
  const std::string target = dir / "doc.txt";
  WriteFile(target, "old");
  {
    TextFileWriter writer;
    CreateTextFile(writer, dos, target);
    WriteText(writer, std::string(60000, 'x'));  // more than two buffers
    EXPECT_EQ(ReadFile(target), "old");
    // Abandoned by going out of scope: the old file stays, nothing else is left.
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  TextFileWriter writer;
  CreateTextFile(writer, dos, target);
  WriteText(writer, std::string(60000, 'y'));
  WriteLineEnd(writer);
  CloseTextFile(writer);
  EXPECT_EQ(ReadFile(target), std::string(60000, 'y') + "\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The program reports host output's failures with the numbers DOS gives them: a refused name by
// its errno, a write that could not be finished as 101 whatever its errno.
TEST(TextFileWriter, OutputFailuresCarryDosErrorNumbers) {
  TempDir dir;
  DosState dos = HostFileAccess();
  WriteFile(dir / "plain", "x");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int code;
    std::string problem;
  };
  const Case refusals[] = {
      {dir / "absent/doc.ps", 2, std::strerror(ENOENT)},
      {dir / "plain/doc.ps", 3, std::strerror(ENOTDIR)},
      {dir / "nothing/", 3, "names a folder, not a file"},
      {dir / "folder", 5, "is a folder"},
      {dir / "fifo", 101, "no program is reading the FIFO"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.path);
    TextFileWriter writer;
    try {
      CreateTextFile(writer, dos, c.path);
      ADD_FAILURE() << "not refused";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(std::string(e.what()), c.path + ": " + c.problem);
    }
  }
  TextFileWriter writer;
  CreateTextFile(writer, dos, dir / "doc.ps");
  WriteText(writer, "text");
  writer.error = EACCES;  // a write refused part way: still a write error, not access denied
  try {
    CloseTextFile(writer);
    ADD_FAILURE() << "closed";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 101);
    EXPECT_EQ(std::string(e.what()), dir / "doc.ps" + ": " + std::strerror(EACCES));
  }
  TextFileWriter never;
  never.name = "DOC.PS";
  try {
    CloseTextFile(never);
    ADD_FAILURE() << "closed a file never created";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 103);
    EXPECT_EQ(std::string(e.what()), "DOC.PS: file not open");
  }
  EXPECT_EQ(test::EntryNames(dir.path()), (std::vector<std::string>{"fifo", "folder", "plain"}));
}

// Runs body in a child process and returns its wait status.
int InChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      body();
    } catch (...) {
      ::_exit(98);  // the child never goes back into the test
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A quit signal while a file is being written leaves nothing but the earlier file: with no
// machine to notice, the handler removes the temporary file before the process ends; with one,
// the program unwinds, and a file finished after the signal is not put in place either.
TEST(OutputFile, AQuitSignalLeavesOnlyTheEarlierFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    const std::string target = dir / "doc.ps";
    const auto expectOnlyEarlier = [&] {
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
      EXPECT_EQ(ReadFile(target), "earlier\n");
    };
    const auto begin = [&](TextFileWriter& writer) {
      CatchQuitSignals();
      CreateTextFile(writer, HostFileAccess(), target);
      WriteText(writer, std::string(kTextBufferSize * 2, 'x'));
    };
    WriteFile(target, "earlier\n");
    int status = InChild([&] {
      TextFileWriter writer;
      begin(writer);
      ::raise(signal);
      ::_exit(99);  // not reached: the signal ends the process
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    expectOnlyEarlier();

    for (const bool finish : {false, true}) {
      status = InChild([&] {
        Machine machine;  // a machine notes the signal and unwinds at its next step
        try {
          TextFileWriter writer;
          begin(writer);
          ::raise(signal);
          if (finish) {
            CloseTextFile(writer);
          } else {
            YieldToHost(machine);
          }
        } catch (const HostQuit& quit) {
          ::_exit(quit.exitCode);
        }
      });
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitCodeForSignalBase + signal)
          << status;
      expectOnlyEarlier();
    }
  }
}

}  // namespace
}  // namespace dw
