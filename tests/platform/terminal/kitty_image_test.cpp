// Kitty graphics commands in the protocol's documented form: APC G keys;payload ST, payloads
// of base64 in chunks of at most 4096 characters with m=1 on all but the last, the image data
// zlib-compressed RGB of the framebuffer's colours.
#include "platform/terminal/kitty_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>

#include "platform/video/video_memory.h"

namespace dw {
namespace {

struct Decoded {
  std::map<std::string, std::string> keys;  // of the first command
  std::vector<uint8_t> data;                // the payloads joined, inflated
  size_t commands = 0;
  std::string error;
};

std::vector<uint8_t> FromBase64(const std::string& text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (v < 0) continue;  // padding
    bits = bits << 6 | static_cast<uint32_t>(v);
    if ((count += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
  }
  return out;
}

Decoded Decode(const std::string& stream) {
  Decoded d;
  std::string payload;
  size_t at = 0;
  while (at < stream.size()) {
    if (stream.compare(at, 3, "\x1b_G") != 0)
      return d.error = "no APC G at " + std::to_string(at), d;
    const size_t end = stream.find("\x1b\\", at);
    const size_t semi = stream.find(';', at);
    if (end == std::string::npos) return d.error = "no terminator", d;
    const std::string keys = stream.substr(at + 3, (semi < end ? semi : end) - at - 3);
    std::map<std::string, std::string> parsed;
    for (size_t k = 0; k <= keys.size();) {
      size_t comma = keys.find(',', k);
      if (comma == std::string::npos) comma = keys.size();
      const std::string pair = keys.substr(k, comma - k);
      const size_t eq = pair.find('=');
      if (eq == std::string::npos) return d.error = "key without value: " + pair, d;
      parsed[pair.substr(0, eq)] = pair.substr(eq + 1);
      k = comma + 1;
    }
    if (d.commands == 0) d.keys = parsed;
    const std::string chunk = semi < end ? stream.substr(semi + 1, end - semi - 1) : "";
    if (chunk.size() > 4096 || chunk.size() % 4 != 0) return d.error = "bad chunk size", d;
    payload += chunk;
    ++d.commands;
    at = end + 2;
    const bool last = at >= stream.size();
    if (parsed["m"] != (last ? "0" : "1"))
      return d.error = "m wrong on command " + std::to_string(d.commands), d;
  }
  const std::vector<uint8_t> packed = FromBase64(payload);
  d.data.resize(640 * 480 * 3 + 16);
  uLongf size = d.data.size();
  if (uncompress(d.data.data(), &size, packed.data(), packed.size()) != Z_OK) {
    return d.error = "not zlib data", d;
  }
  d.data.resize(size);
  return d;
}

std::vector<uint8_t> Rgb(const std::vector<uint8_t>& pixels, size_t from, size_t count) {
  std::vector<uint8_t> rgb;
  for (size_t i = from; i < from + count; ++i) {
    const uint32_t c = kPaletteRgb[pixels[i]];
    rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  }
  return rgb;
}

TEST(KittyImage, ImageAndRowEditsCarryTheFramebuffer) {
  std::vector<uint8_t> pixels(640 * 480);
  std::mt19937 rng(7);
  for (auto& p : pixels) p = static_cast<uint8_t>(rng() % 16);

  const Decoded shown = Decode(KittyShowImage(5, pixels.data(), 640, 480, 80, 25));
  ASSERT_EQ(shown.error, "");
  EXPECT_GT(shown.commands, 1u);  // random dots do not fit one chunk
  const std::map<std::string, std::string> expected = {
      {"a", "T"},  {"f", "24"}, {"o", "z"}, {"s", "640"}, {"v", "480"}, {"i", "5"},
      {"c", "80"}, {"r", "25"}, {"C", "1"}, {"q", "2"},   {"m", "1"}};
  EXPECT_EQ(shown.keys, expected);
  EXPECT_EQ(shown.data, Rgb(pixels, 0, pixels.size()));

  Decoded rows = Decode(KittyReplaceRows(5, pixels.data(), 640, 100, 3));
  ASSERT_EQ(rows.error, "");
  EXPECT_EQ(rows.keys["a"], "f");
  EXPECT_EQ(rows.keys["r"], "1");
  EXPECT_EQ(rows.keys["y"], "100");
  EXPECT_EQ(rows.keys["v"], "3");
  EXPECT_EQ(rows.data, Rgb(pixels, 100 * 640, 3 * 640));
}

TEST(KittyImage, OneColourScreenIsOneSmallCommand) {
  std::vector<uint8_t> pixels(640 * 480, 15);
  const std::string command = KittyShowImage(1, pixels.data(), 640, 480, 80, 25);
  const Decoded d = Decode(command);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.commands, 1u);
  EXPECT_LT(command.size(), 4096u);
  EXPECT_EQ(KittyDeleteImage(1), "\x1b_Ga=d,d=I,i=1,q=2\x1b\\");
}

}  // namespace
}  // namespace dw
