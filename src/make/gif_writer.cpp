// An animated GIF: every frame after the first is the box that changed, drawn over the frame
// before. Black-white frames need two colours and grey ones 256 greys; colour frames are put
// on a fixed palette (6 levels of red, green and blue), each pixel to its nearest colour with
// no dithering, so that a pixel that does not change keeps its colour.
#include <cstring>

#include "make/frame_box.h"
#include "make/frame_writers.h"

namespace dw {
namespace {

constexpr uint32_t kMaxCodes = 4096;

// LZW codes packed least significant bit first into sub-blocks of at most 255 bytes.
struct LzwOutput {
  std::vector<uint8_t>& out;
  uint32_t bits = 0, count = 0;
  uint8_t block[256] = {};
  uint32_t inBlock = 0;

  void Byte(uint8_t b) {
    block[1 + inBlock++] = b;
    if (inBlock == 255) Flush();
  }
  void Flush() {
    if (inBlock == 0) return;
    block[0] = static_cast<uint8_t>(inBlock);
    out.insert(out.end(), block, block + 1 + inBlock);
    inBlock = 0;
  }
  void Code(uint32_t code, uint32_t size) {
    bits |= code << count;
    count += size;
    while (count >= 8) {
      Byte(static_cast<uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  void End() {
    if (count > 0) Byte(static_cast<uint8_t>(bits));
    Flush();
    out.push_back(0);
  }
};

// The codes of the string table: (prefix code, next index) to code, in an open hash table.
struct LzwTable {
  static constexpr uint32_t kSlots = 1 << 13;
  uint32_t keys[kSlots];
  uint16_t codes[kSlots];
  void Clear() { std::memset(keys, 0xFF, sizeof keys); }
  static uint32_t Slot(uint32_t key) { return (key * 2654435761u) >> 19; }
  int Find(uint32_t key) const {
    for (uint32_t s = Slot(key);; s = (s + 1) & (kSlots - 1)) {
      if (keys[s] == key) return codes[s];
      if (keys[s] == 0xFFFFFFFFu) return -1;
    }
  }
  void Add(uint32_t key, uint32_t code) {
    uint32_t s = Slot(key);
    while (keys[s] != 0xFFFFFFFFu) s = (s + 1) & (kSlots - 1);
    keys[s] = key;
    codes[s] = static_cast<uint16_t>(code);
  }
};

void Compress(const std::vector<uint8_t>& indices, uint32_t minSize, LzwTable& table,
              std::vector<uint8_t>& out) {
  out.push_back(static_cast<uint8_t>(minSize));
  LzwOutput lzw{out};
  const uint32_t clear = 1u << minSize, end = clear + 1;
  uint32_t size = minSize + 1, next = end + 1;
  table.Clear();
  lzw.Code(clear, size);
  uint32_t prefix = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    const uint32_t key = prefix << 8 | indices[i];
    const int found = table.Find(key);
    if (found >= 0) {
      prefix = static_cast<uint32_t>(found);
      continue;
    }
    lzw.Code(prefix, size);
    const uint32_t code = next++;
    table.Add(key, code);
    if (code >= (1u << size) && size < 12) ++size;
    if (code == kMaxCodes - 1) {
      lzw.Code(clear, size);
      table.Clear();
      size = minSize + 1;
      next = end + 1;
    }
    prefix = indices[i];
  }
  lzw.Code(prefix, size);
  lzw.Code(end, size);
  lzw.End();
}

uint8_t CubeLevel(uint8_t v) {
  return static_cast<uint8_t>((v * 5 + 127) / 255);
}

struct GifWriter : FrameWriter {
  std::string path;
  FrameFile file;
  AnimationFormat format;
  std::vector<uint8_t> last, indices, bytes;
  std::unique_ptr<LzwTable> table = std::make_unique<LzwTable>();
  uint64_t frame = 0;

  explicit GifWriter(std::string p) : path(std::move(p)) {}

  void Begin(const AnimationFormat& f) override {
    format = f;
    OpenFrameFile(file, path);
    bytes.clear();
    for (const char c : {'G', 'I', 'F', '8', '9', 'a'}) bytes.push_back(static_cast<uint8_t>(c));
    Put16(f.width);
    Put16(f.height);
    // A global colour table of 2 (black-white) or 256 entries.
    const uint32_t tableBits = f.oneBit ? 1 : 8;
    bytes.push_back(static_cast<uint8_t>(0x80 | (tableBits - 1) << 4 | (tableBits - 1)));
    bytes.push_back(0);
    bytes.push_back(0);
    for (uint32_t i = 0; i < (1u << tableBits); ++i) {
      uint8_t rgb[3];
      if (f.oneBit) {
        rgb[0] = rgb[1] = rgb[2] = i == 0 ? 0 : 255;
      } else if (f.channels == 1) {
        rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(i);
      } else {
        const uint32_t c = i < 216 ? i : 0;
        rgb[0] = static_cast<uint8_t>(c / 36 * 51);
        rgb[1] = static_cast<uint8_t>(c / 6 % 6 * 51);
        rgb[2] = static_cast<uint8_t>(c % 6 * 51);
      }
      bytes.insert(bytes.end(), rgb, rgb + 3);
    }
    // Played over and over.
    static const uint8_t kLoop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                    'E',  '2',  '.',  '0', 3,   1,   0,   0,   0};
    bytes.insert(bytes.end(), kLoop, kLoop + sizeof kLoop);
    PutBytes(file, bytes.data(), bytes.size());
  }

  void Put16(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }

  void Add(const AnimationFrame& f) override {
    FrameBox box = ChangedBox(f, last);
    if (box.width == 0) box = {0, 0, 1, 1};
    bytes.clear();
    // Graphic control: leave the frame in place; the delay in hundredths of a second.
    for (const uint8_t b : {0x21, 0xF9, 4, 0x04}) bytes.push_back(b);
    Put16(FrameDelay(frame, format.fps, 100));
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(0x2C);
    Put16(box.x);
    Put16(box.y);
    Put16(box.width);
    Put16(box.height);
    bytes.push_back(0);
    indices.resize(size_t{box.width} * box.height);
    const size_t c = static_cast<size_t>(f.channels);
    for (uint32_t y = 0; y < box.height; ++y) {
      const uint8_t* in = f.pixels.data() + ((size_t{box.y} + y) * f.width + box.x) * c;
      uint8_t* out = indices.data() + size_t{y} * box.width;
      for (uint32_t x = 0; x < box.width; ++x) {
        if (format.oneBit) {
          out[x] = in[x] != 0 ? 1 : 0;
        } else if (c == 1) {
          out[x] = in[x];
        } else {
          const uint8_t* p = in + 3 * x;
          out[x] =
              static_cast<uint8_t>(CubeLevel(p[0]) * 36 + CubeLevel(p[1]) * 6 + CubeLevel(p[2]));
        }
      }
    }
    Compress(indices, format.oneBit ? 2 : 8, *table, bytes);
    PutBytes(file, bytes.data(), bytes.size());
    last = f.pixels;
    ++frame;
  }

  void Finish() override {
    const uint8_t trailer = 0x3B;
    PutBytes(file, &trailer, 1);
    CloseFrameFile(file);
  }
};

}  // namespace

std::unique_ptr<FrameWriter> MakeGifWriter(const std::string& path) {
  return std::make_unique<GifWriter>(path);
}

}  // namespace dw
