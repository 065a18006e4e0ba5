// The list of depth inputs. A new kind of input is a folder of its own under src/depth/ and one
// line here; the grey images come last, since they take whatever no other kind recognises and
// tell their formats apart by the file's first bytes.
#include "depth/depth_source.h"

#include <array>

#include "depth/depth_picture_rows.h"
#include "depth/model/model_source.h"

namespace dw {
namespace {

bool AnySource(const std::string&) {
  return true;
}

void ReadPicture(const std::string& source, GreyImageSink& sink, const DepthRequest& limits) {
  ReadDepthPicture(source, sink, limits.maxRows);
}

void ReadImage(const std::string& source, GreyImageSink& sink, const DepthRequest& limits) {
  ReadGreyImage(source, sink, limits.maxPixels);
}

void ReadModelSource(const std::string& source, GreyImageSink& sink, const DepthRequest& limits) {
  if (uint64_t{limits.width} * limits.height > limits.maxPixels) {
    throw DepthMapError(source + ": a picture of more than " + std::to_string(limits.maxPixels) +
                        " pixels is not drawn");
  }
  ReadModel(source, sink, limits.width, limits.height, limits.view);
}

constexpr std::array<DepthSourceKind, 3> kDepthSources = {{
    {"depth picture (.RLE)", IsDepthPictureName, ReadPicture},
    {"3D model (OBJ, STL, PLY, glTF, GLB)", IsModelName, ReadModelSource},
    {"grey image (PNG, PGM, JPEG, TIFF, WebP)", AnySource, ReadImage},
}};

}  // namespace

void ReadDepthSource(const std::string& source, GreyImageSink& given, const DepthRequest& limits) {
  if (!limits.text.words.empty() && source.empty()) {
    uint32_t width = limits.width, height = limits.height;
    DrawingSize(width, height);
    ReadTextOnly(limits.text, given, width, height);
    return;
  }
  TextOverSink over(given, limits.text);
  GreyImageSink& sink = limits.text.words.empty() ? given : over;
  for (const DepthSourceKind& kind : kDepthSources) {
    if (kind.Recognises(source)) {
      kind.Read(source, sink, limits);
      return;
    }
  }
  throw DepthMapError(source + ": not a kind of depth input this program reads");
}

}  // namespace dw
