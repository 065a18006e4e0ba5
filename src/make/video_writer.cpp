// A video through ffmpeg, when it is installed: the raw frames are piped to it (started with an
// argument vector, no shell), and it writes a scratch file beside the output that takes the
// output's name only once ffmpeg has finished well.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "make/frame_writers.h"
#include "make/make_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/write_all.h"

namespace dw {
namespace {

// The ffmpeg that PATH names, or "".
std::string FindFfmpeg() {
  // Splits PATH on ':' and tries each folder's ffmpeg for execute permission; an empty entry means
  // the current folder. Because the loop runs while start <= size, a trailing ':' is tried too:
  // "/usr/bin::/bin" tries /usr/bin/ffmpeg, ./ffmpeg, then /bin/ffmpeg.
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = end > start ? list.substr(start, end - start) : ".";
    const std::string candidate = folder + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A non-empty scratch names a file still to be removed, child > 0 a running ffmpeg, and pipe >= 0
// the write end of its input.
struct VideoWriter : FrameWriter {
  std::string path, scratch;
  AnimationFileKind kind;
  pid_t child = -1;
  int pipe = -1;
  struct sigaction oldPipe = {};
  bool pipeIgnored = false;

  VideoWriter(std::string p, AnimationFileKind k) : path(std::move(p)), kind(k) {}
  // Runs when Finish was never reached or threw: closing the pipe ends ffmpeg's input, the child
  // is stopped and reaped so no zombie is left, the scratch file is removed, and the earlier
  // SIGPIPE action is restored.
  ~VideoWriter() override {
    if (pipe >= 0) close(pipe);
    if (child > 0) {
      kill(child, SIGTERM);
      waitpid(child, nullptr, 0);
    }
    if (!scratch.empty()) unlink(scratch.c_str());
    if (pipeIgnored) sigaction(SIGPIPE, &oldPipe, nullptr);
  }

  void Begin(const AnimationFormat& f) override {
    const std::string ffmpeg = FindFfmpeg();
    if (ffmpeg.empty()) {
      throw MakeError(path + ": .webm and .mp4 are made by ffmpeg, which is not installed");
    }
    // mkstemp replaces the six X's and creates the file beside the output, so the final rename
    // stays inside one folder.
    scratch = path + ".partXXXXXX";
    const int fd = mkstemp(scratch.data());
    if (fd < 0) {
      const int err = errno;
      scratch.clear();
      throw HostOutputError(HostOutputFault::Failed, err,
                            path + ": cannot write beside it (" + std::strerror(err) + ")");
    }
    // The video gets the mode a new file of the user's gets, not the scratch file's 0600.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old mask is put straight back.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    const std::string size = std::to_string(f.width) + "x" + std::to_string(f.height);
    // ffmpeg reads raw frames of exactly width x height, grey or rgb24, from its standard input;
    // both encoders below are set to lossless.
    std::vector<std::string> args = {ffmpeg,
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     f.channels == 3 ? "rgb24" : "gray",
                                     "-s",
                                     size,
                                     "-framerate",
                                     std::to_string(f.fps),
                                     "-i",
                                     "pipe:0"};
    if (kind == AnimationFileKind::Webm) {
      args.insert(args.end(), {"-c:v", "libvpx-vp9", "-lossless", "1", "-f", "webm"});
    } else {
      args.insert(args.end(), {"-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p", "-f", "mp4"});
    }
    args.push_back(scratch);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe(ends) != 0) throw std::bad_alloc();
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // Ignoring SIGPIPE makes a write to an ffmpeg that has already exited return an error instead
    // of ending this process.
    pipeIgnored = sigaction(SIGPIPE, &ignore, &oldPipe) == 0;
    child = fork();
    // In the child, the pipe's read end becomes standard input; if execv fails, exit status 127 is
    // what Finish reports as a failure.
    if (child == 0) {
      dup2(ends[0], 0);
      close(ends[0]);
      close(ends[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // The parent drops its read end so that closing the write end in Finish gives ffmpeg end of
    // input.
    close(ends[0]);
    pipe = ends[1];
    // After a failed fork child is -1, so the destructor neither signals nor waits.
    if (child < 0) throw MakeError(path + ": ffmpeg could not be started");
  }

  void Add(const AnimationFrame& f) override {
    // A failed write means ffmpeg is no longer reading; Finish then collects its exit status,
    // which decides between the error and keeping the file.
    if (WriteAll(pipe, f.pixels.data(), f.pixels.size()) != 0) Finish();
  }

  // Closing the pipe lets ffmpeg finish the file. Only a normal exit with status 0 lets the
  // scratch file take the output's name; otherwise scratch stays set and the destructor removes
  // it.
  void Finish() override {
    close(pipe);
    pipe = -1;
    int status = 0;
    waitpid(child, &status, 0);
    child = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw MakeError(path + ": ffmpeg could not make the video");
    }
    if (rename(scratch.c_str(), path.c_str()) != 0) {
      const int err = errno;
      throw HostOutputError(HostOutputFault::Failed, err,
                            path + ": cannot put it in place (" + std::strerror(err) + ")");
    }
    scratch.clear();
  }
};

}  // namespace

// Nothing is started here; ffmpeg is looked for and launched only in Begin.
std::unique_ptr<FrameWriter> MakeVideoWriter(const std::string& path, AnimationFileKind kind) {
  return std::make_unique<VideoWriter>(path, kind);
}

}  // namespace dw
