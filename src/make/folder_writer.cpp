// A folder of numbered PNG frames (frame0001.png, ...), each written whole before it takes its
// name. The folder is made when it is not there; should the animation fail, the frames this
// run wrote are removed again, and the folder with them when this run made it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "make/frame_writers.h"
#include "make/image_output.h"
#include "platform/host/host_output_error.h"

namespace dw {
namespace {

// A frame writer that stores each frame as its own PNG in a folder. Begin prepares the folder,
// each Add writes one whole file and records its name, and Finish marks the run as kept. Without
// Finish, the destructor deletes what Add recorded.
struct FolderWriter : FrameWriter {
  std::string folder;
  AnimationFormat format;
  bool madeFolder = false, finished = false;
  std::vector<std::string> written;
  std::vector<uint8_t> bits;
  uint64_t frame = 0;
  // The width that frame numbers are padded to: four digits, widened by Begin when the frame count
  // needs more.
  int digits = 4;

  explicit FolderWriter(std::string f) : folder(std::move(f)) {}
  // Only files recorded by Add are removed. The folder is removed only when Begin made it, and
  // rmdir leaves it in place if anything else is still inside.
  ~FolderWriter() override {
    if (finished) return;
    for (const std::string& name : written) unlink(name.c_str());
    if (madeFolder) rmdir(folder.c_str());
  }

  void Begin(const AnimationFormat& f) override {
    format = f;
    while (digits < 9 && f.frames >= std::stoull("1" + std::string(digits, '0'))) ++digits;
    struct stat st;
    // A folder that already exists is used as it is, and madeFolder stays false so it is never
    // removed.
    if (stat(folder.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        throw HostOutputError(HostOutputFault::FolderMissing, ENOTDIR, folder + ": not a folder");
      }
      return;
    }
    if (mkdir(folder.c_str(), 0777) != 0) {
      // errno is saved before the message is built, since building the strings could change it.
      const int err = errno;
      throw HostOutputError(HostOutputFault::Failed, err,
                            folder + ": cannot make the folder (" + std::strerror(err) + ")");
    }
    madeFolder = true;
  }

  void Add(const AnimationFrame& f) override {
    // Numbering starts at 1. Frame 7 with 4 digits becomes "0007".
    std::string number = std::to_string(++frame);
    number.insert(0, static_cast<size_t>(std::max(0, digits - static_cast<int>(number.size()))),
                  '0');
    // The folder name is joined with no separator, so it must end in '/', as AnimationFileKindOf
    // requires of a folder.
    const std::string name = folder + "frame" + number + ".png";
    ImageFormat image;
    image.layout = f.oneBit          ? PixelLayout::Bits
                   : f.channels == 3 ? PixelLayout::Rgb
                                     : PixelLayout::Grey;
    image.width = f.width;
    image.height = f.height;
    image.dpi = format.dpi;
    ImageOutput output;
    BeginImage(output, name, image);
    const size_t rowBytes = size_t{f.width} * static_cast<size_t>(f.channels);
    // One bit per pixel, rounded up to whole bytes: a width of 10 needs 2 bytes.
    bits.resize((size_t{f.width} + 7) / 8);
    for (uint32_t y = 0; y < f.height; ++y) {
      const uint8_t* row = f.pixels.data() + y * rowBytes;
      if (f.oneBit) {
        std::fill(bits.begin(), bits.end(), 0);
        for (uint32_t x = 0; x < f.width; ++x) {
          // The leftmost pixel goes in the high bit, and any nonzero value sets its bit. For
          // example, x = 9 sets 0x40 in bits[1].
          if (row[x] != 0) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        row = bits.data();
      }
      WriteImageRow(output, row);
    }
    FinishImage(output);
    // The name is recorded only after FinishImage returns. A frame that throws part way is
    // abandoned by its ImageOutput instead.
    written.push_back(name);
  }

  // Only marks the run as kept: every frame's file is already in place.
  void Finish() override { finished = true; }
};

}  // namespace

std::unique_ptr<FrameWriter> MakeFolderWriter(const std::string& folder) {
  return std::make_unique<FolderWriter>(folder);
}

}  // namespace dw
