// The progress line: its text, and when it is drawn and erased.
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dw {
namespace {

constexpr auto kFirstDrawn = std::chrono::milliseconds(500);
constexpr auto kRedrawn = std::chrono::milliseconds(100);
constexpr int kWidestBar = 40;
constexpr int kNarrowestBar = 5;

// "12 s", "3 min 05 s", "2 h 07 min", rounded up.
std::string Duration(double seconds) {
  const long long s = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
  const auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  if (s < 60) return std::to_string(s) + " s";
  if (s < 3600) return std::to_string(s / 60) + " min " + two(s % 60) + " s";
  return std::to_string(s / 3600) + " h " + two(s / 60 % 60) + " min";
}

}  // namespace

std::string ProgressLine(double done, double elapsedSeconds, int columns) {
  done = std::clamp(std::isfinite(done) ? done : 0.0, 0.0, 1.0);
  const int percent = static_cast<int>(std::floor(done * 100));
  std::string text = std::to_string(percent) + "%";
  // The time left is guessed from the pace so far, once there is a pace to go on.
  if (done > 0 && done < 1 && elapsedSeconds > 0) {
    text += "  " + Duration(elapsedSeconds * (1 - done) / done) + " left";
  }
  const int room = columns - 1;
  const int bar = std::min(kWidestBar, room - static_cast<int>(text.size()) - 3);
  if (bar < kNarrowestBar) {
    // Too narrow for a bar: the text, or the share alone, or nothing.
    if (static_cast<int>(text.size()) > room) text = std::to_string(percent) + "%";
    return static_cast<int>(text.size()) > room ? std::string() : text;
  }
  const int filled = static_cast<int>(std::floor(done * bar));
  return "[" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(bar - filled), '.') + "] " + text;
}

TerminalProgress::TerminalProgress(bool shown, int columns,
                                   std::function<void(const std::string&)> write)
    : shown_(shown), columns_(columns), write_(std::move(write)), start_(Clock::now()) {}

TerminalProgress::~TerminalProgress() {
  Erase();
}

void TerminalProgress::Update(uint64_t done, uint64_t total) {
  if (!shown_ || total == 0) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kFirstDrawn || (drawn_ && now - lastDrawn_ < kRedrawn)) return;
  lastDrawn_ = now;
  drawn_ = true;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  write_("\r" +
         ProgressLine(static_cast<double>(done) / static_cast<double>(total), elapsed, columns_) +
         "\x1b[K");
}

void TerminalProgress::Erase() {
  if (!drawn_) return;
  drawn_ = false;
  write_("\r\x1b[K");
}

}  // namespace dw
