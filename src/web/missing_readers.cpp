// The depth readers the web pages go without: TIFF needs a library that the browser build does
// not carry, and words need FreeType and the system's fonts. Each refuses with a message that
// names the source, as a reader refuses a file it cannot read.
#include <string>

#include "depth/image_reading.h"
#include "depth/text/text_depth.h"

namespace dw {
namespace {

[[noreturn]] void NotHere(const std::string& path, const char* what) {
  Refuse(path, std::string(what) + " images are read by the command line, not in the browser: " +
                   "save the depth map as PNG, JPEG or WebP");
}

[[noreturn]] void NoWords() {
  throw DepthMapError("words as depth are drawn by the command line, not in the browser");
}

}  // namespace

void ReadTiff(const std::string& path, FILE*, GreyImageSink&, uint64_t) {
  NotHere(path, "TIFF");
}

std::vector<float> DrawTextCoverage(const TextOptions&, uint32_t, uint32_t) {
  NoWords();
}
std::string FindFontFile(const std::string&) {
  NoWords();
}
void TextOverSink::Begin(uint32_t, uint32_t, double) {
  NoWords();
}
void TextOverSink::Row(const double*) {
  NoWords();
}
void ReadTextOnly(const TextOptions&, GreyImageSink&, uint32_t, uint32_t) {
  NoWords();
}

}  // namespace dw
