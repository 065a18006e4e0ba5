// Kitty graphics commands in the protocol's documented form: APC G keys;payload ST, payloads
// of base64 in chunks of at most 4096 characters with m=1 on all but the last, the image data
// zlib-compressed RGB of the framebuffer's colours.
#include "platform/terminal/kitty_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <random>

#include "platform/video/video_memory.h"

namespace dw {
namespace {

// Holds the result of decoding a command stream. If error is non-empty, decoding stopped there and
// the other fields are partial.
struct Decoded {
  std::map<std::string, std::string> keys;  // of the first command
  std::vector<uint8_t> data;                // the payloads joined, inflated
  size_t commands = 0;
  std::string error;
};

// Collects 6 bits per base64 character and emits a byte whenever 8 or more are held. For example,
// "TWFu" is 24 bits and gives 3 bytes; '=' and any other character are skipped.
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
    // After the add, count is at most 13. Subtracting 8 and shifting by the rest takes the oldest
    // 8 bits, and the cast drops any higher bits left from earlier characters.
    if ((count += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
  }
  return out;
}

Decoded Decode(const std::string& stream, int scale = 1) {
  Decoded d;
  std::string payload;
  size_t at = 0;
  // Each command must start with ESC _ G. Its keys run up to ';' or, if there is no payload, up to
  // ST, and its payload runs from ';' to ST.
  while (at < stream.size()) {
    if (stream.compare(at, 3, "\x1b_G") != 0)
      return d.error = "no APC G at " + std::to_string(at), d;
    const size_t end = stream.find("\x1b\\", at);
    // The ';' is searched from the command's start, so it may fall in a later command; semi < end
    // decides whether this command has a payload.
    const size_t semi = stream.find(';', at);
    if (end == std::string::npos) return d.error = "no terminator", d;
    const std::string keys = stream.substr(at + 3, (semi < end ? semi : end) - at - 3);
    std::map<std::string, std::string> parsed;
    // The <= makes an empty key string still yield one empty pair, which has no '=' and is
    // reported as an error.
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
    // Each chunk must be whole base64 quads of at most 4096 characters.
    if (chunk.size() > 4096 || chunk.size() % 4 != 0) return d.error = "bad chunk size", d;
    payload += chunk;
    ++d.commands;
    at = end + 2;
    const bool last = at >= stream.size();
    // Every command but the last needs m=1, and the last needs m=0. A missing m reads as empty
    // here and fails.
    if (parsed["m"] != (last ? "0" : "1"))
      return d.error = "m wrong on command " + std::to_string(d.commands), d;
  }
  const std::vector<uint8_t> packed = FromBase64(payload);
  // The buffer fits the largest image at this scale plus 16 spare bytes; for example, scale 2
  // gives 640 * 480 * 3 * 4 + 16 = 3686416. Data that inflates to more than this makes uncompress
  // fail and is reported as not zlib data.
  d.data.resize(static_cast<size_t>(640 * 480 * 3) * scale * scale + 16);
  uLongf size = d.data.size();
  if (uncompress(d.data.data(), &size, packed.data(), packed.size()) != Z_OK) {
    return d.error = "not zlib data", d;
  }
  // This trims the buffer to the bytes actually inflated.
  d.data.resize(size);
  return d;
}

// Commands one by one, each whole in itself (m=0): the keys of each and its data inflated.
std::vector<Decoded> DecodeEach(const std::string& stream) {
  std::vector<Decoded> commands;
  // Splits the stream at each ST and decodes each command alone, so each one must carry m=0 as its
  // own last command.
  for (size_t at = 0; at < stream.size();) {
    const size_t end = stream.find("\x1b\\", at);
    if (end == std::string::npos) break;
    commands.push_back(Decode(stream.substr(at, end + 2 - at)));
    at = end + 2;
  }
  return commands;
}

// The framebuffer's dots [x, x + w) of rows [y, y + h) as RGB, each dot scale x scale pixels.
std::vector<uint8_t> Rgb(const std::vector<uint8_t>& pixels, int x, int y, int w, int h,
                         int scale = 1) {
  std::vector<uint8_t> rgb;
  for (int py = y * scale; py < (y + h) * scale; ++py) {
    for (int px = x * scale; px < (x + w) * scale; ++px) {
      // Output pixel (px, py) reads framebuffer dot (px / scale, py / scale) of the 640-wide
      // buffer; at scale 2, px 5 reads column 2. Its palette colour is split top byte first into
      // three bytes.
      const uint32_t c = kPaletteRgb[pixels[py / scale * 640 + px / scale]];
      rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
  }
  return rgb;
}

std::vector<uint8_t> RandomDots(unsigned seed) {
  std::vector<uint8_t> pixels(640 * 480);
  std::mt19937 rng(seed);
  // Random colours 0 to 15 compress poorly, which is what forces the image into several chunks.
  for (auto& p : pixels) p = static_cast<uint8_t>(rng() % 16);
  return pixels;
}

TEST(KittyImage, ImageCarriesTheFramebufferAtItsScaleAndPlacement) {
  const std::vector<uint8_t> pixels = RandomDots(7);
  // s and v are 640 and 480 times the scale. Zero placement fields are left out of the keys: the
  // first case sends only c and r, from its last two numbers, and the second sends only X and Y,
  // from its first two.
  struct Case {
    int scale;
    KittyPlacement placement;
    std::map<std::string, std::string> keys;
  } cases[] = {
      {1,
       {0, 0, 80, 25},
       {{"a", "T"},
        {"f", "24"},
        {"o", "z"},
        {"s", "640"},
        {"v", "480"},
        {"i", "5"},
        {"c", "80"},
        {"r", "25"},
        {"C", "1"},
        {"q", "2"},
        {"m", "1"}}},
      {2,
       {3, 11, 0, 0},
       {{"a", "T"},
        {"f", "24"},
        {"o", "z"},
        {"s", "1280"},
        {"v", "960"},
        {"i", "5"},
        {"X", "3"},
        {"Y", "11"},
        {"C", "1"},
        {"q", "2"},
        {"m", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const Decoded shown =
        Decode(KittyShowImage(5, pixels.data(), 640, 480, c.scale, c.placement), c.scale);
    ASSERT_EQ(shown.error, "");
    EXPECT_GT(shown.commands, 1u);  // random dots do not fit one chunk
    EXPECT_EQ(shown.keys, c.keys);
    EXPECT_EQ(shown.data, Rgb(pixels, 0, 0, 640, 480, c.scale));
  }
}

// Edits are whole commands of one chunk each, since a terminal may drop an edit that comes in
// several; together they carry exactly the rows asked for, even rows too varied for one chunk.
TEST(KittyImage, RowEditsEachFitOneChunkAndCarryTheRows) {
  const std::vector<uint8_t> pixels = RandomDots(11);
  struct Case {
    int scale, firstRow, rowCount;
  } cases[] = {{1, 100, 60}, {1, 0, 480}, {3, 200, 5}, {8, 479, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "scale " << c.scale << " rows " << c.firstRow << "+" << c.rowCount);
    const int s = c.scale, width = 640 * s;
    std::vector<uint8_t> canvas(static_cast<size_t>(width) * 480 * s * 3, 0xEE);
    const std::vector<Decoded> edits =
        DecodeEach(KittyReplaceRows(5, pixels.data(), 640, c.firstRow, c.rowCount, s));
    ASSERT_FALSE(edits.empty());
    for (const Decoded& edit : edits) {
      ASSERT_EQ(edit.error, "");
      ASSERT_EQ(edit.commands, 1u);
      EXPECT_EQ(edit.keys.at("a"), "f");
      EXPECT_EQ(edit.keys.at("r"), "1");
      EXPECT_EQ(edit.keys.at("i"), "5");
      // x, y, s and v place each edit as a w by h rectangle in the scaled image.
      const int x = std::stoi(edit.keys.at("x")), y = std::stoi(edit.keys.at("y"));
      const int w = std::stoi(edit.keys.at("s")), h = std::stoi(edit.keys.at("v"));
      ASSERT_EQ(edit.data.size(), static_cast<size_t>(w) * h * 3);
      ASSERT_LE(x + w, width);
      for (int row = 0; row < h; ++row) {
        // Each edit row is copied into the canvas at column x of row y + row.
        std::copy_n(edit.data.begin() + static_cast<long>(row) * w * 3, w * 3,
                    canvas.begin() + (static_cast<long>(y + row) * width + x) * 3);
      }
    }
    // The first scaled row starts firstRow * s rows in, each row being width * 3 bytes; for
    // example, scale 3 and row 200 start 600 rows in.
    const size_t from = static_cast<size_t>(c.firstRow) * s * width * 3;
    const std::vector<uint8_t> rows = Rgb(pixels, 0, c.firstRow, 640, c.rowCount, s);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), canvas.begin() + static_cast<long>(from)));
    EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 0xEE),
              static_cast<long>(canvas.size() - rows.size()))
        << "only the rows asked for are edited";
  }
}

TEST(KittyImage, OneColourScreenIsOneSmallCommand) {
  std::vector<uint8_t> pixels(640 * 480, 15);
  // A screen of one colour, 15, compresses small enough to fit a single chunk, so the whole
  // command stays under 4096 bytes.
  const std::string command = KittyShowImage(1, pixels.data(), 640, 480, 1, {0, 0, 80, 25});
  const Decoded d = Decode(command);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.commands, 1u);
  EXPECT_LT(command.size(), 4096u);
  // Deleting an image is a fixed command naming only the image number.
  EXPECT_EQ(KittyDeleteImage(1), "\x1b_Ga=d,d=I,i=1,q=2\x1b\\");
}

}  // namespace
}  // namespace dw
