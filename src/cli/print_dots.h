// The printed stereogram as dots: the document the PostScript writer makes for a picture, read
// back into its 1280 x 1033 one-bit image, so that every other form of the print (a PNG, a PDF)
// has exactly the document's dots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch.h"

namespace dw {

inline constexpr int kPrintWidth = 1280;
inline constexpr int kPrintHeight = 1033;

// The image rows of a document: the hexadecimal lines after "bitdump", 1 a white dot, 0 a
// black one; empty when the document is malformed.
std::vector<uint8_t> DotsOfDocument(const std::string& document);

// Decodes the batch's picture into a document in memory and returns its dots. Returns false
// when the picture data is damaged. Throws RuntimeError when the document came out malformed.
bool PrintDotsOfPicture(Batch& batch, std::vector<uint8_t>& dots, std::string& title);

}  // namespace dw
