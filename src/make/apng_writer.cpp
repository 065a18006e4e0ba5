// An animated PNG written chunk by chunk with zlib: the first frame is the image every PNG
// reader shows (IHDR, IDAT); each later frame is only the box that changed (fcTL, fdAT), drawn
// over the frame before.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "make/frame_box.h"
#include "make/frame_writers.h"

namespace dw {
namespace {

constexpr int kCompression = 1;  // random dots barely compress: the quickest level does as well
constexpr size_t kChunkBytes = 1 << 20;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

struct ApngWriter : FrameWriter {
  std::string path;
  FrameFile file;
  AnimationFormat format;
  std::vector<uint8_t> last;  // the frame before, as shown
  std::vector<uint8_t> raw, packed, chunk;
  uint32_t sequence = 0;
  uint64_t frame = 0;

  explicit ApngWriter(std::string p) : path(std::move(p)) {}

  void Chunk(const char* type, const std::vector<uint8_t>& data) {
    chunk.clear();
    PutU32(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc =
        crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(4 + data.size()));
    PutU32(chunk, static_cast<uint32_t>(crc));
    PutBytes(file, chunk.data(), chunk.size());
  }

  void Begin(const AnimationFormat& f) override {
    format = f;
    OpenFrameFile(file, path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutBytes(file, kSignature, sizeof kSignature);
    std::vector<uint8_t> data;
    PutU32(data, f.width);
    PutU32(data, f.height);
    data.push_back(f.oneBit ? 1 : 8);
    data.push_back(f.channels == 3 ? 2 : 0);
    for (int i = 0; i < 3; ++i) data.push_back(0);  // deflate, no filter choice, no interlace
    Chunk("IHDR", data);
    data.clear();
    const uint32_t perMetre = static_cast<uint32_t>(f.dpi / 0.0254 + 0.5);
    PutU32(data, perMetre);
    PutU32(data, perMetre);
    data.push_back(1);
    Chunk("pHYs", data);
    data.clear();
    PutU32(data, f.frames);
    PutU32(data, 0);  // played over and over
    Chunk("acTL", data);
  }

  // The box's rows, each after its filter byte (none), in the PNG's layout.
  void Pack(const AnimationFrame& f, const FrameBox& box) {
    const size_t c = static_cast<size_t>(f.channels);
    const size_t rowBytes = format.oneBit ? (size_t{box.width} + 7) / 8 : box.width * c;
    raw.assign((rowBytes + 1) * box.height, 0);
    for (uint32_t y = 0; y < box.height; ++y) {
      const uint8_t* in = f.pixels.data() + ((size_t{box.y} + y) * f.width + box.x) * c;
      uint8_t* out = raw.data() + y * (rowBytes + 1) + 1;
      if (!format.oneBit) {
        std::memcpy(out, in, rowBytes);
        continue;
      }
      for (uint32_t x = 0; x < box.width; ++x) {
        if (in[x] != 0) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    packed.resize(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), kCompression) !=
        Z_OK) {
      throw std::bad_alloc();
    }
    packed.resize(size);
  }

  void Add(const AnimationFrame& f) override {
    FrameBox box = ChangedBox(f, last);
    if (box.width == 0) box = {0, 0, 1, 1};  // nothing changed: one pixel drawn as it is
    std::vector<uint8_t> control;
    PutU32(control, sequence++);
    PutU32(control, box.width);
    PutU32(control, box.height);
    PutU32(control, box.x);
    PutU32(control, box.y);
    PutU16(control, FrameDelay(frame, format.fps, 1000));
    PutU16(control, 1000);
    control.push_back(0);  // dispose: leave the frame as it is
    control.push_back(0);  // blend: the box replaces what was there
    Chunk("fcTL", control);
    Pack(f, box);
    // Chunks of at most a megabyte: each one a reader has to hold stays small.
    std::vector<uint8_t> data;
    for (size_t at = 0; at < packed.size(); at += kChunkBytes) {
      const size_t end = std::min(packed.size(), at + kChunkBytes);
      data.clear();
      if (frame > 0) PutU32(data, sequence++);
      data.insert(data.end(), packed.begin() + static_cast<ptrdiff_t>(at),
                  packed.begin() + static_cast<ptrdiff_t>(end));
      Chunk(frame == 0 ? "IDAT" : "fdAT", data);
    }
    last = f.pixels;
    ++frame;
  }

  void Finish() override {
    Chunk("IEND", {});
    CloseFrameFile(file);
  }
};

}  // namespace

std::unique_ptr<FrameWriter> MakeApngWriter(const std::string& path) {
  return std::make_unique<ApngWriter>(path);
}

}  // namespace dw
