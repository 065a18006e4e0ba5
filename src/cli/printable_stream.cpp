// Escaping control characters and broken UTF-8 in what the commands print.
#include "cli/printable_stream.h"

#include <cstdio>
#include <sstream>

namespace dw {
namespace {

// The code point of a complete sequence, or -1 when it is no valid UTF-8 for a printable
// character: overlong, a surrogate, beyond U+10FFFF, or a C1 control (U+0080..U+009F).
long CodePoint(const std::string& sequence) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(sequence[i]); };
  // The lead byte's payload bits depend on the length: 5 for two bytes, 4 for three, 3 for four.
  long value = byte(0) & (sequence.size() == 2 ? 0x1F : sequence.size() == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < sequence.size(); ++i) value = (value << 6) | (byte(i) & 0x3F);
  // The least value each length may carry rejects overlong forms, e.g. E0 80 80 gives 0, below
  // 0x800.
  static const long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[sequence.size()] || value > 0x10FFFF) return -1;
  if (value >= 0xD800 && value <= 0xDFFF) return -1;
  // Values under 0x80 already failed above, so this leaves out U+0080..U+009F.
  if (value <= 0x9F) return -1;
  return value;
}

}  // namespace

PrintableBuffer::~PrintableBuffer() {
  // An unfinished sequence at the end is written escaped rather than dropped.
  DropPending();
}

void PrintableBuffer::Put(const std::string& text) {
  target_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

void PrintableBuffer::Escape(unsigned char byte) {
  char text[8];
  // Two hex digits after "\x", e.g. 0x07 gives "\x07"; text has room for it and its terminator.
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  Put(text);
}

void PrintableBuffer::DropPending() {
  for (char c : pending_) Escape(static_cast<unsigned char>(c));
  pending_.clear();
  needed_ = 0;
}

PrintableBuffer::int_type PrintableBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const auto byte = static_cast<unsigned char>(traits_type::to_char_type(c));
  if (!pending_.empty()) {
    if ((byte & 0xC0) == 0x80) {
      pending_.push_back(static_cast<char>(byte));
      // Once the lead byte's count is reached, the sequence goes out whole or, when invalid, every
      // byte is escaped.
      if (pending_.size() == needed_) {
        if (CodePoint(pending_) < 0) {
          DropPending();
        } else {
          Put(pending_);
          pending_.clear();
          needed_ = 0;
        }
      }
      return c;
    }
    // A byte that is no continuation breaks the sequence: the held bytes are escaped, then this
    // byte is handled afresh.
    DropPending();
  }
  // Tab, DEL and other controls fall to the escape below.
  if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
    target_->sputc(static_cast<char>(byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    pending_.push_back(static_cast<char>(byte));
    // C2..DF lead two bytes, E0..EF three, F0..F4 four.
    needed_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  } else {
    Escape(byte);
  }
  return c;
}

int PrintableBuffer::sync() {
  return target_->pubsync();
}

std::string PrintableText(const std::string& bytes) {
  std::ostringstream out;
  {
    // The stream ends before out.str(), so any held sequence is escaped into out first.
    PrintableStream printable(out);
    printable << bytes;
  }
  return out.str();
}

std::string OneLine(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Only the newline is rewritten, keeping a message to one line, e.g. "a\nb" shows as "a\x0ab".
    if (c == '\n') {
      shown += "\\x0a";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace dw
