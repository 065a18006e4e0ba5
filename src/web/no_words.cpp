// Words as depth in the browser: they need FreeType and the system's fonts, which the web
// build does not carry, so each entry refuses with one message, as a reader refuses a source
// it cannot read.
#include <string>

#include "depth/text/text_depth.h"

namespace dw {
namespace {

[[noreturn]] void NoWords() {
  throw DepthMapError("words as depth are drawn by the command line, not in the browser");
}

}  // namespace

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
