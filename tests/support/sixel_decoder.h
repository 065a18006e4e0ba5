// A small sixel decoder for tests: reads the image a sixel terminal would draw from a DCS
// string, as colour register numbers per pixel, and the colours the registers were given.
#pragma once

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw::test {

struct SixelPicture {
  int width = 0, height = 0;            // from the raster attributes
  std::vector<int> registers;           // width x height; -1 where nothing was drawn
  std::array<uint32_t, 256> percent{};  // register -> 0xRRGGBB of percentages 0..100
  std::string error;                    // empty when the string was well formed
};

inline SixelPicture DecodeSixel(std::string_view data) {
  SixelPicture pic;
  // On failure the picture drawn so far is returned, with error set.
  auto fail = [&](const std::string& why) {
    pic.error = why;
    return pic;
  };
  if (data.substr(0, 2) != "\x1bP") return fail("no DCS introducer");
  size_t i = data.find('q');
  if (i == std::string_view::npos) return fail("no q");
  if (data.size() < 2 || data.substr(data.size() - 2) != "\x1b\\") return fail("no terminator");
  const std::string_view body = data.substr(i + 1, data.size() - i - 3);
  size_t p = 0;
  // A number with no digits reads as 0, so a bare "#" selects register 0.
  auto number = [&]() {
    int n = 0;
    while (p < body.size() && std::isdigit(static_cast<unsigned char>(body[p]))) {
      n = n * 10 + (body[p++] - '0');
    }
    return n;
  };
  auto numbers = [&]() {
    std::vector<int> list{number()};
    while (p < body.size() && body[p] == ';') {
      ++p;
      list.push_back(number());
    }
    return list;
  };
  // x is the column of the next sixel, bandTop the top row of the current six-row band, and colour
  // the register being drawn with.
  int x = 0, bandTop = 0, colour = 0;
  while (p < body.size()) {
    const char c = body[p];
    if (c == '"') {
      ++p;
      std::vector<int> raster = numbers();
      if (raster.size() != 4) return fail("raster attributes need four numbers");
      pic.width = raster[2];
      pic.height = raster[3];
      pic.registers.assign(static_cast<size_t>(pic.width) * pic.height, -1);
    } else if (c == '#') {
      ++p;
      std::vector<int> def = numbers();
      colour = def[0];
      if (colour > 255) return fail("register out of range");
      if (def.size() == 5) {
        if (def[1] != 2) return fail("only RGB colours expected");
        pic.percent[colour] = static_cast<uint32_t>(def[2] << 16 | def[3] << 8 | def[4]);
      } else if (def.size() != 1) {
        return fail("bad colour introducer");
      }
    } else if (c == '$') {
      ++p;
      x = 0;
    } else if (c == '-') {
      ++p;
      x = 0;
      bandTop += 6;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int count = 1;
      if (c == '!') {
        ++p;
        count = number();
        if (p >= body.size()) return fail("repeat without a character");
      }
      // Each sixel character carries six bits, bit 0 for the top row of the band; "!3~" paints
      // three columns fully, and zero bits leave pixels as they were.
      const int bits = body[p++] - '?';
      if (bits < 0 || bits > 63) return fail("bad sixel character");
      for (int k = 0; k < count; ++k, ++x) {
        for (int r = 0; r < 6; ++r) {
          if (!(bits >> r & 1)) continue;
          const int y = bandTop + r;
          // Without raster attributes the width stays 0, so any dot fails here.
          if (x >= pic.width || y >= pic.height) return fail("dot outside the raster");
          pic.registers[static_cast<size_t>(y) * pic.width + x] = colour;
        }
      }
    } else {
      return fail(std::string("unexpected byte ") + std::to_string(static_cast<int>(c)));
    }
  }
  return pic;
}

}  // namespace dw::test
