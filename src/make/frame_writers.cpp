// Choosing a frame writer by name, and the file every single-file writer writes through.
#include "make/frame_writers.h"

#include <strings.h>

#include "platform/host/host_output_error.h"

namespace dw {

bool AnimationFileKindOf(const std::string& path, AnimationFileKind& kind) {
  // A trailing '/' names a folder, whatever comes before it.
  if (!path.empty() && path.back() == '/') {
    kind = AnimationFileKind::Folder;
    return true;
  }
  const size_t dot = path.rfind('.');
  // A dot followed by a '/' belongs to a directory name, so "out.d/anim" has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const std::string extension = path.substr(dot + 1);
  static constexpr struct {
    const char* extension;
    AnimationFileKind kind;
  } kKinds[] = {{"png", AnimationFileKind::Png},
                {"gif", AnimationFileKind::Gif},
                {"webp", AnimationFileKind::Webp},
                {"webm", AnimationFileKind::Webm},
                {"mp4", AnimationFileKind::Mp4}};
  // strcasecmp lets "GIF" and "Gif" match too.
  for (const auto& k : kKinds) {
    if (strcasecmp(extension.c_str(), k.extension) == 0) {
      kind = k.kind;
      return true;
    }
  }
  return false;
}

std::unique_ptr<FrameWriter> MakeFrameWriter(AnimationFileKind kind, const std::string& path) {
  switch (kind) {
    case AnimationFileKind::Png:
      return MakeApngWriter(path);
    case AnimationFileKind::Gif:
      return MakeGifWriter(path);
    case AnimationFileKind::Webp:
      return MakeWebpWriter(path);
    case AnimationFileKind::Folder:
      return MakeFolderWriter(path);
    case AnimationFileKind::Webm:
    case AnimationFileKind::Mp4:
      return MakeVideoWriter(path, kind);
  }
  // Reached only by a value outside the enum.
  return nullptr;
}

FrameFile::~FrameFile() {
  // A file dropped before CloseFrameFile is abandoned, so any earlier file of that name stays.
  if (open) AbandonReplacement(file);
}

void OpenFrameFile(FrameFile& f, const std::string& path) {
  f.path = path;
  // open is set only after BeginReplacement returns, so a throw there leaves nothing for the
  // destructor to abandon.
  f.file = BeginReplacement(path, path);
  f.open = true;
  f.sink.fd = f.file.fd;
}

void PutBytes(FrameFile& f, const void* data, size_t length) {
  PutInSink(f.sink, static_cast<const uint8_t*>(data), length);
  // PutInSink reports a failed write through writeErrno, which is turned into an exception here.
  if (f.sink.writeErrno != 0) {
    const int err = f.sink.writeErrno;
    throw HostOutputError(HostOutputFault::Failed, err, WriteProblem(f.file, err, f.path));
  }
}

void CloseFrameFile(FrameFile& f) {
  FlushSink(f.sink);
  // open is cleared before the commit, so the destructor never abandons a file that
  // CommitReplacement has handled, even if it throws.
  f.open = false;
  CommitReplacement(f.file, f.sink.writeErrno, f.path);
}

uint32_t FrameDelay(uint64_t i, uint32_t fps, uint32_t units) {
  // Each frame's rounded end time minus the one before. At 30 fps in hundredths, the ends are 0,
  // 3, 7 and 10, giving delays of 3, 4 and 3.
  const auto end = [fps, units](uint64_t frame) { return (frame * units + fps / 2) / fps; };
  return static_cast<uint32_t>(end(i + 1) - end(i));
}

}  // namespace dw
