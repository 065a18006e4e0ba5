// Every kind of depth input in one list: a command that takes depth (make) names a source, and
// the first kind in the list that recognises it reads it into a grey-image sink, row by row,
// with the grey of the nearest point given first.
#pragma once

#include <cstdint>
#include <string>

#include "depth/depth_map.h"
#include "depth/model/model_view.h"
#include "depth/text/text_depth.h"

namespace dw {

// What a command asks of a depth source: the limits every source is held to, and for sources
// without a size of their own (models) the size and the view to draw them at.
struct DepthRequest {
  uint64_t maxPixels = kMaxDepthMapPixels;  // of an image read as it is, or a model drawn
  uint64_t maxRows = 0;                     // of a depth picture, once expanded by its factors
  uint32_t width = 0, height = 0;           // 0: the model's default size
  ModelView view;
  TextOptions text;  // letters raised over the source, or alone when the source is ""
};

struct DepthSourceKind {
  const char* name;
  bool (*Recognises)(const std::string& source);
  void (*Read)(const std::string& source, GreyImageSink& sink, const DepthRequest& limits);
};

// Reads the source with the first kind that recognises it, the text raised over it when there
// is some; an empty source with text gives the text alone. Throws DepthMapError naming the
// source for input that cannot be read.
void ReadDepthSource(const std::string& source, GreyImageSink& sink, const DepthRequest& limits);

}  // namespace dw
