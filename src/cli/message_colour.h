// Colour in error messages, where a person reads them: on a terminal, unless NO_COLOR is set
// (to anything but the empty string) or the terminal is dumb. Only the "depthweave COMMAND:"
// that starts a message is coloured (bold red), so a message reads the same without colour.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace dw {

bool MessagesInColour(bool errorIsTerminal, const char* noColor, const char* term);

class ColouredMessageBuffer : public std::streambuf {
 public:
  explicit ColouredMessageBuffer(std::ostream& target) : target_(target.rdbuf()) {}
  ~ColouredMessageBuffer() override;
  ColouredMessageBuffer(const ColouredMessageBuffer&) = delete;
  ColouredMessageBuffer& operator=(const ColouredMessageBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void Flush(bool coloured);

  std::streambuf* target_;
  std::string lineStart_;  // the start of a line, held until its prefix is known
  bool holding_ = true;    // at the start of a line
};

// A stream that colours message prefixes on their way to target.
class ColouredMessageStream : public std::ostream {
 public:
  explicit ColouredMessageStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) {
    rdbuf(&buffer_);
  }

 private:
  ColouredMessageBuffer buffer_;
};

}  // namespace dw
