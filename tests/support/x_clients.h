// Starting and ending the programs of a test on a real X server: Xvfb, the program under test,
// X clients such as xdotool and xwd.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace dw::test {

// Starts a program whose output goes to log; it dies with the test process. It inherits the
// test's open descriptors.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& folder, const std::string& log) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
  }
  const int in = ::open("/dev/null", O_RDONLY);
  if (in >= 0) ::dup2(in, STDIN_FILENO);
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Ends a child that is still running and collects it; returns its exit status, or -1.
inline int Finish(pid_t& pid) {
  if (pid <= 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = -1;
    return -1;
  }
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool XToolsPresent() {
  return std::system("(command -v Xvfb && command -v xdotool && command -v xwd) >/dev/null 2>&1") ==
         0;
}

// An Xvfb of the test's own. Xvfb picks a free display number itself and writes it to a pipe;
// it must not reset when its last client leaves, or the program may come while it does. Two
// servers starting at once can still pick the same number, so the display is tried before use.
struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N" once started
  std::string log;      // where the server and the clients write their complaints

  // Starts a server with a screen of the given size ("1024x768x24"); false when none would.
  bool Start(const std::string& folder, const std::string& logFile, const std::string& screen) {
    log = logFile;
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
      int fds[2];
      if (::pipe(fds) != 0) return false;
      pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                   "-nolisten", "tcp", "-noreset"},
                  {}, folder, log);
      ::close(fds[1]);
      std::string number;
      pollfd readable{fds[0], POLLIN, 0};
      char c = 0;
      while (::poll(&readable, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        number.push_back(c);
      }
      ::close(fds[0]);
      if (!number.empty() && !Run("xdotool getdisplaygeometry", ":" + number).empty()) {
        display = ":" + number;
      } else {
        Stop();
      }
    }
    return !display.empty();
  }
  void Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~XServer() { Stop(); }

  // Runs an X client on the display (or on another) and returns its output.
  std::string Run(const std::string& command, const std::string& on = "") const {
    const std::string line =
        "DISPLAY=" + (on.empty() ? display : on) + " " + command + " 2>>'" + log + "'";
    std::string out;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }
};

}  // namespace dw::test
