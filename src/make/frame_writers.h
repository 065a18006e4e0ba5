// The writers of animated stereograms, chosen by the output's name: an animated PNG, a GIF, an
// animated WebP, a folder of numbered PNG frames, or a video that ffmpeg encodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "make/animation.h"
#include "platform/host/png_sink.h"
#include "platform/host/replacement.h"

namespace dw {

enum class AnimationFileKind : uint8_t { Png, Gif, Webp, Folder, Webm, Mp4 };

// The kind a name asks for: .png, .gif, .webp, .webm, .mp4 (any case), or a name ending in
// "/" for a folder; false for anything else.
bool AnimationFileKindOf(const std::string& path, AnimationFileKind& kind);

std::unique_ptr<FrameWriter> MakeFrameWriter(AnimationFileKind kind, const std::string& path);

// A file written through a replacement: gathered writes, put in place by Close, abandoned when
// destroyed before then.
struct FrameFile {
  std::string path;
  Replacement file;
  bool open = false;
  FileSink sink;

  FrameFile() = default;
  FrameFile(const FrameFile&) = delete;
  FrameFile& operator=(const FrameFile&) = delete;
  ~FrameFile();
};

// Throw HostOutputError naming the path.
void OpenFrameFile(FrameFile& f, const std::string& path);
void PutBytes(FrameFile& f, const void* data, size_t length);
void CloseFrameFile(FrameFile& f);

// Frame i's delay in hundredths (or any `units` a second), so that the delays add up to the
// frame rate's times with no drift: frame i ends at round((i + 1) units / fps).
uint32_t FrameDelay(uint64_t i, uint32_t fps, uint32_t units);

std::unique_ptr<FrameWriter> MakeApngWriter(const std::string& path);
std::unique_ptr<FrameWriter> MakeGifWriter(const std::string& path);
std::unique_ptr<FrameWriter> MakeWebpWriter(const std::string& path);
std::unique_ptr<FrameWriter> MakeFolderWriter(const std::string& folder);
std::unique_ptr<FrameWriter> MakeVideoWriter(const std::string& path, AnimationFileKind kind);

}  // namespace dw
