// The PNG sink gathers small writes into large ones, and after a failed write writes nothing
// more and keeps the first failure.
#include "platform/host/png_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace dw {
namespace {

using test::ReadFile;
using test::TempDir;

TEST(PngSink, SmallWritesGatherUntilFlushed) {
  TempDir dir;
  const std::string path = dir / "out";
  FileSink sink;
  sink.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(sink.fd, 0);
  std::string expected;
  const std::vector<uint8_t> piece(1000, 'p');
  for (int i = 0; i < 3; ++i) {
    PutInSink(sink, piece.data(), piece.size());
    expected.append(piece.begin(), piece.end());
  }
  EXPECT_EQ(ReadFile(path), "") << "written before enough had gathered";
  // Enough for one large write: all of it goes out at once.
  const std::vector<uint8_t> large(1 << 16, 'L');
  PutInSink(sink, large.data(), large.size());
  expected.append(large.begin(), large.end());
  EXPECT_EQ(ReadFile(path), expected);
  PutInSink(sink, piece.data(), 10);
  expected.append(10, 'p');
  FlushSink(sink);
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(sink.writeErrno, 0);
  ::close(sink.fd);
}

TEST(PngSink, AFailedWriteStopsTheRest) {
  TempDir dir;
  const std::string path = dir / "out";
  test::WriteFile(path, "");
  FileSink sink;
  sink.fd = ::open(path.c_str(), O_RDONLY);  // every write fails
  ASSERT_GE(sink.fd, 0);
  const std::vector<uint8_t> large(1 << 16, 'L');
  PutInSink(sink, large.data(), large.size());
  EXPECT_EQ(sink.writeErrno, EBADF);
  EXPECT_TRUE(sink.buffer.empty());
  // Given a writable descriptor now, the sink still writes nothing: the file is already lost.
  ::close(sink.fd);
  sink.fd = ::open(path.c_str(), O_WRONLY);
  PutInSink(sink, large.data(), large.size());
  FlushSink(sink);
  EXPECT_EQ(sink.writeErrno, EBADF);
  EXPECT_EQ(ReadFile(path), "");
  ::close(sink.fd);
}

}  // namespace
}  // namespace dw
