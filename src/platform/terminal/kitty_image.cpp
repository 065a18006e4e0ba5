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

// Rows of colour indices as zlib-compressed RGB.
std::vector<uint8_t> CompressedRgb(const uint8_t* pixels, size_t count) {
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = kPaletteRgb[pixels[i] & 0x0F];
    rgb[3 * i] = static_cast<uint8_t>(c >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(c);
  }
  uLongf size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), 6) != Z_OK) {
    size = 0;  // cannot happen with a buffer of compressBound's size
  }
  packed.resize(size);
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

}  // namespace

std::string KittyShowImage(uint32_t id, const uint8_t* pixels, int width, int height, int columns,
                           int rows) {
  const std::string keys = "a=T,f=24,o=z,s=" + std::to_string(width) +
                           ",v=" + std::to_string(height) + ",i=" + std::to_string(id) +
                           ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) +
                           ",C=1,q=2";
  return Command(keys, CompressedRgb(pixels, static_cast<size_t>(width) * height));
}

std::string KittyReplaceRows(uint32_t id, const uint8_t* pixels, int width, int firstRow,
                             int rowCount) {
  const std::string keys = "a=f,r=1,f=24,o=z,i=" + std::to_string(id) +
                           ",x=0,y=" + std::to_string(firstRow) + ",s=" + std::to_string(width) +
                           ",v=" + std::to_string(rowCount) + ",q=2";
  return Command(keys, CompressedRgb(pixels + static_cast<size_t>(firstRow) * width,
                                     static_cast<size_t>(width) * rowCount));
}

std::string KittyDeleteImage(uint32_t id) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

std::string KittyQuery() {
  return "\x1b_Gi=" + std::to_string(kKittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}

}  // namespace dw
