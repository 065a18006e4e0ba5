// A small JSON reader for model files: the whole text into a tree of values, refusing nesting
// deeper than a model needs, so that no text can exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

struct JsonValue {
  enum class Kind : uint8_t { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;    // of an array, or the member values of an object
  std::vector<std::string> names;  // of an object's members, in order, one for each item

  // The member of an object, or nullptr (also for a value that is not an object).
  const JsonValue* Member(std::string_view name) const;
  bool IsNumber() const { return kind == Kind::Number; }
};

// A model's description is small (its data lies in binary buffers); these bound the tree's
// memory to some tens of megabytes whatever the text.
inline constexpr int kMaxJsonDepth = 64;
inline constexpr size_t kMaxJsonValues = 250'000;

// Parses the text; false with problem set ("offset N: ...") when it is not JSON.
bool ParseJson(std::string_view text, JsonValue& value, std::string& problem);

}  // namespace dw
