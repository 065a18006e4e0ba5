// The graphics screen over the kitty graphics protocol: the framebuffer sent once as one image
// (RGB, zlib-compressed, base64 in chunks), each dot a square of scale x scale pixels, placed to
// the pixel or over a block of cells; then only the rows that changed sent again as edits of
// that image; and the image deleted when text mode returns.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

// Where the image stands from the cursor's cell: pixels into that cell, and the block of cells
// the terminal fits it to (0 x 0: the image's own size in pixels).
struct KittyPlacement {
  int xOffset = 0, yOffset = 0;
  int columns = 0, rows = 0;
};

// Sends a framebuffer of colour indices, width x height, as image `id`, every dot scale x scale
// pixels, shown at the cursor as placement says, without moving the cursor and without a reply
// from the terminal.
std::string KittyShowImage(uint32_t id, const uint8_t* pixels, int width, int height, int scale,
                           const KittyPlacement& placement);
// Replaces rows [firstRow, firstRow + rowCount) of the framebuffer in image `id`, sent with the
// same scale. The rows go as several edits, each carrying its data in one command.
std::string KittyReplaceRows(uint32_t id, const uint8_t* pixels, int width, int firstRow,
                             int rowCount, int scale);
// Deletes image `id` and frees its data in the terminal.
std::string KittyDeleteImage(uint32_t id);
// Asks whether the terminal speaks the protocol: a terminal that does answers with an
// "OK" for image kKittyQueryId (see ParseTerminalReplies); others ignore it.
std::string KittyQuery();
inline constexpr uint32_t kKittyQueryId = 31;

}  // namespace dw
