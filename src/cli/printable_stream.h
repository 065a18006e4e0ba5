// What the commands print passes through here on its way to the terminal: a picture's title or
// a file name could otherwise clear the screen, set the window title or worse. Control
// characters (and bytes that are not UTF-8) are shown escaped as \x1b; line ends and valid
// UTF-8 text pass unchanged, so a line end within a name is escaped before (OneLine).
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace dw {

class PrintableBuffer : public std::streambuf {
 public:
  explicit PrintableBuffer(std::ostream& target) : target_(target.rdbuf()) {}
  ~PrintableBuffer() override;
  PrintableBuffer(const PrintableBuffer&) = delete;
  PrintableBuffer& operator=(const PrintableBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void Put(const std::string& text);
  void Escape(unsigned char byte);
  // Ends an unfinished sequence: its bytes are shown escaped.
  void DropPending();

  std::streambuf* target_;
  std::string pending_;  // the bytes of a UTF-8 sequence not yet complete
  size_t needed_ = 0;    // its whole length
};

// A stream writing through a PrintableBuffer to target.
class PrintableStream : public std::ostream {
 public:
  explicit PrintableStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) {
    rdbuf(&buffer_);
  }

 private:
  PrintableBuffer buffer_;
};

// The bytes as PrintableBuffer shows them.
std::string PrintableText(const std::string& bytes);

// A name, title or message from outside as printed within one of the commands' lines: its line
// ends are shown as \x0a, as the buffer shows other control characters, since the buffer passes
// '\n' as the end of the line the command prints.
std::string OneLine(const std::string& text);

}  // namespace dw
