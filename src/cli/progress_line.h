// The progress line a long batch command shows on a terminal: a bar, the share done and the
// time left, redrawn in place at most ten times a second from half a second on, and erased at
// the end, so that a finished command leaves the terminal as it found it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace dw {

// The line for `done` (0..1) after `elapsedSeconds`, at most columns - 1 characters wide
// (the last column is left free, where some terminals would wrap).
std::string ProgressLine(double done, double elapsedSeconds, int columns);

// Draws ProgressLine through `write` as work goes on; draws nothing when not shown.
class TerminalProgress {
 public:
  using Clock = std::chrono::steady_clock;
  TerminalProgress(bool shown, int columns, std::function<void(const std::string&)> write);
  ~TerminalProgress();  // erases the line
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Update(uint64_t done, uint64_t total);
  void Erase();

 private:
  bool shown_;
  int columns_;
  std::function<void(const std::string&)> write_;
  Clock::time_point start_, lastDrawn_;
  bool drawn_ = false;  // a line is on the terminal
};

}  // namespace dw
