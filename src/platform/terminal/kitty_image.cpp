// Kitty graphics commands: ESC _ G keys ; base64 payload ESC \, a payload longer than 4096
// characters split over several commands with m=1 on all but the last. q=2 keeps the terminal
// from answering (an answer would arrive as typed keys); C=1 leaves the cursor where it is.
#include "platform/terminal/kitty_image.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/video/video_memory.h"

namespace dw {
namespace {

constexpr size_t kChunk = 4096;
constexpr size_t kOneChunkBytes = kChunk / 4 * 3;  // the bytes whose base64 fills one chunk

std::string Base64(const uint8_t* data, size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < size; i += 3) {
    const uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < size) {
    const uint32_t v = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < size ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Dots of a framebuffer of colour indices, `width` dots a row, each scale x scale pixels.
struct Dots {
  const uint8_t* pixels;
  int width;
  int scale;
};

// Feeds bytes to the compressor, appending what it gives to out.
void Deflate(z_stream& z, const std::vector<uint8_t>& bytes, bool finish,
             std::vector<uint8_t>& out) {
  uint8_t buffer[16384];
  z.next_in = const_cast<uint8_t*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  int result = Z_OK;
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  } while (result == Z_OK && (z.avail_out == 0 || finish));
}

// The dots [x, x + w) of rows [y, y + h) as zlib-compressed RGB pixels, made a pixel row at a
// time: a large scale would otherwise hold the whole image uncompressed.
std::vector<uint8_t> CompressedRgb(const Dots& dots, int x, int y, int w, int h) {
  z_stream z{};
  std::vector<uint8_t> packed;
  if (deflateInit(&z, 6) != Z_OK) return packed;
  std::vector<uint8_t> row(static_cast<size_t>(w) * dots.scale * 3);
  for (int r = y; r < y + h; ++r) {
    const uint8_t* from = dots.pixels + static_cast<size_t>(r) * dots.width + x;
    for (int i = 0; i < w; ++i) {
      const uint32_t c = kPaletteRgb[from[i] & 0x0F];
      for (int s = 0; s < dots.scale; ++s) {
        uint8_t* to = row.data() + (static_cast<size_t>(i) * dots.scale + s) * 3;
        to[0] = static_cast<uint8_t>(c >> 16), to[1] = static_cast<uint8_t>(c >> 8);
        to[2] = static_cast<uint8_t>(c);
      }
    }
    for (int s = 0; s < dots.scale; ++s) {
      Deflate(z, row, r == y + h - 1 && s == dots.scale - 1, packed);
    }
  }
  if (h == 0) Deflate(z, {}, true, packed);
  deflateEnd(&z);
  return packed;
}

std::string Command(const std::string& keys, const std::vector<uint8_t>& payload) {
  const std::string data = Base64(payload.data(), payload.size());
  std::string out;
  size_t at = 0;
  do {
    const size_t n = std::min(kChunk, data.size() - at);
    const bool more = at + n < data.size();
    out += "\x1b_G";
    if (at == 0) {
      out += keys;
      out += ',';
    } else {
      out += "q=2,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, n);
    out += "\x1b\\";
    at += n;
  } while (at < data.size());
  return out;
}

// One edit of image `id`: the dots [x, x + w) of rows [y, y + h), its data already packed.
std::string EditCommand(uint32_t id, const Dots& dots, int x, int y, int w, int h,
                        const std::vector<uint8_t>& data) {
  const int s = dots.scale;
  const std::string keys = "a=f,r=1,f=24,o=z,i=" + std::to_string(id) +
                           ",x=" + std::to_string(x * s) + ",y=" + std::to_string(y * s) +
                           ",s=" + std::to_string(w * s) + ",v=" + std::to_string(h * s) + ",q=2";
  return Command(keys, data);
}

// Edits of the dots [x, x + w) of rows [y, y + h), each carrying its data in one command: kitty
// 0.26 leaves the edit of a frame whose data comes in several chunks off the screen. As many
// rows go in one edit as fit, and a row that does not fit alone goes in parts.
void AppendEdits(std::string& out, uint32_t id, const Dots& dots, int x, int y, int w, int h) {
  int rows = h;
  while (h > 0) {
    rows = std::min(rows, h);
    const std::vector<uint8_t> data = CompressedRgb(dots, x, y, w, rows);
    if (data.size() <= kOneChunkBytes || (rows == 1 && w == 1)) {
      out += EditCommand(id, dots, x, y, w, rows, data);
      y += rows, h -= rows;
    } else if (rows > 1) {
      const size_t fitting = rows * kOneChunkBytes * 9 / 10 / data.size();
      rows = std::max(1, std::min(rows / 2, static_cast<int>(fitting)));
    } else {
      AppendEdits(out, id, dots, x, y, w / 2, 1);
      AppendEdits(out, id, dots, x + w / 2, y, w - w / 2, 1);
      ++y, --h;
    }
  }
}

}  // namespace

std::string KittyShowImage(uint32_t id, const uint8_t* pixels, int width, int height, int scale,
                           const KittyPlacement& placement) {
  scale = std::max(scale, 1);
  std::string keys = "a=T,f=24,o=z,s=" + std::to_string(width * scale) +
                     ",v=" + std::to_string(height * scale) + ",i=" + std::to_string(id);
  if (placement.columns > 0 && placement.rows > 0) {
    keys += ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows);
  }
  if (placement.xOffset > 0) keys += ",X=" + std::to_string(placement.xOffset);
  if (placement.yOffset > 0) keys += ",Y=" + std::to_string(placement.yOffset);
  keys += ",C=1,q=2";
  return Command(keys, CompressedRgb({pixels, width, scale}, 0, 0, width, height));
}

std::string KittyReplaceRows(uint32_t id, const uint8_t* pixels, int width, int firstRow,
                             int rowCount, int scale) {
  std::string out;
  AppendEdits(out, id, {pixels, width, std::max(scale, 1)}, 0, firstRow, width, rowCount);
  return out;
}

std::string KittyDeleteImage(uint32_t id) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

std::string KittyQuery() {
  return "\x1b_Gi=" + std::to_string(kKittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}

}  // namespace dw
