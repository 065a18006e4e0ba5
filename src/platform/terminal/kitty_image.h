// The graphics screen over the kitty graphics protocol: the framebuffer sent once as one image
// (RGB, zlib-compressed, base64 in chunks) placed over a block of cells, then only the rows that
// changed sent again as edits of that image, and the image deleted when text mode returns.
#pragma once

#include <cstdint>
#include <string>

namespace dw {

// Sends rows [0, height) of a framebuffer of colour indices as image `id`, shown at the cursor
// over columns x rows cells, without moving the cursor and without a reply from the terminal.
std::string KittyShowImage(uint32_t id, const uint8_t* pixels, int width, int height, int columns,
                           int rows);
// Replaces rows [firstRow, firstRow + rowCount) of image `id` with the framebuffer's rows.
std::string KittyReplaceRows(uint32_t id, const uint8_t* pixels, int width, int firstRow,
                             int rowCount);
// Deletes image `id` and frees its data in the terminal.
std::string KittyDeleteImage(uint32_t id);
// Asks whether the terminal speaks the protocol: a terminal that does answers with an
// "OK" for image kKittyQueryId (see ParseTerminalReplies); others ignore it.
std::string KittyQuery();
inline constexpr uint32_t kKittyQueryId = 31;

}  // namespace dw
