// An animated lossless WebP through libwebp's animation encoder, which stores each frame as the
// part that changed. The encoder holds the compressed frames until the file is assembled.
#include <webp/encode.h>
#include <webp/mux.h>

#include <new>

#include "make/frame_writers.h"
#include "make/make_error.h"

namespace dw {
namespace {

constexpr int kMaxWebpSide = 16383;

struct WebpWriter : FrameWriter {
  std::string path;
  AnimationFormat format;
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config;
  std::vector<uint8_t> rgb;
  uint64_t frame = 0;
  uint64_t milliseconds = 0;

  explicit WebpWriter(std::string p) : path(std::move(p)) {}
  ~WebpWriter() override {
    if (encoder != nullptr) WebPAnimEncoderDelete(encoder);
  }

  // Adds the encoder's own message when there is one; before the encoder exists the message is
  // empty.
  [[noreturn]] void Fail() const {
    const char* why = encoder != nullptr ? WebPAnimEncoderGetError(encoder) : "";
    throw MakeError(path + ": the WebP encoder failed" +
                    (why && *why ? std::string(": ") + why : ""));
  }

  // Sets the lossless preset at level 1 and a loop count of 0, which WebP reads as looping
  // forever.
  void Begin(const AnimationFormat& f) override {
    format = f;
    if (f.width > kMaxWebpSide || f.height > kMaxWebpSide) {
      throw MakeError(path + ": a WebP animation is at most 16383 pixels on a side; this one is " +
                      std::to_string(f.width) + " x " + std::to_string(f.height));
    }
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config) ||
        !WebPConfigLosslessPreset(&config, 1)) {
      Fail();
    }
    options.anim_params.loop_count = 0;
    encoder = WebPAnimEncoderNew(static_cast<int>(f.width), static_cast<int>(f.height), &options);
    if (encoder == nullptr) throw std::bad_alloc();
  }

  // Grey frames are widened into the reused rgb buffer, each byte repeated three times, so the
  // import always reads width x 3 bytes a row. Each frame is added at the running millisecond
  // time, and the picture is freed whether or not adding it worked.
  void Add(const AnimationFrame& f) override {
    const size_t pixels = size_t{f.width} * f.height;
    const uint8_t* data = f.pixels.data();
    if (f.channels == 1) {
      rgb.resize(pixels * 3);
      for (size_t i = 0; i < pixels; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = data[i];
      data = rgb.data();
    }
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) Fail();
    picture.use_argb = 1;
    picture.width = static_cast<int>(f.width);
    picture.height = static_cast<int>(f.height);
    const bool imported = WebPPictureImportRGB(&picture, data, static_cast<int>(f.width * 3));
    const bool added =
        imported && WebPAnimEncoderAdd(encoder, &picture, static_cast<int>(milliseconds), &config);
    WebPPictureFree(&picture);
    if (!added) Fail();
    // Each frame's start time is the sum of the delays of the frames before it.
    milliseconds += FrameDelay(frame++, format.fps, 1000);
  }

  // The closing add with no picture sets the end time, which gives the last frame its length. The
  // assembled bytes are freed both after a normal write and when writing throws.
  void Finish() override {
    if (!WebPAnimEncoderAdd(encoder, nullptr, static_cast<int>(milliseconds), nullptr)) Fail();
    WebPData assembled;
    WebPDataInit(&assembled);
    if (!WebPAnimEncoderAssemble(encoder, &assembled)) Fail();
    try {
      FrameFile file;
      OpenFrameFile(file, path);
      PutBytes(file, assembled.bytes, assembled.size);
      CloseFrameFile(file);
    } catch (...) {
      WebPDataClear(&assembled);
      throw;
    }
    WebPDataClear(&assembled);
  }
};

}  // namespace

std::unique_ptr<FrameWriter> MakeWebpWriter(const std::string& path) {
  return std::make_unique<WebpWriter>(path);
}

}  // namespace dw
