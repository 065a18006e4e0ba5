// Laying out and drawing the letters with FreeType, unhinted so that their shapes scale
// exactly: measured once at a large size, then drawn at the size that fits.
#include "depth/text/text_depth.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace dw {
namespace {

// Letters are measured at this size and the box is scaled from it.
constexpr int kMeasureSize = 512;   // pixels per em while measuring
constexpr size_t kMaxWords = 4096;  // characters

// The text's code points, line by line; refuses text that is not UTF-8.
std::vector<std::vector<char32_t>> Lines(const std::string& words) {
  // This counts bytes of UTF-8, not decoded characters.
  if (words.size() > kMaxWords) throw DepthMapError("--text: longer than 4096 bytes");
  std::vector<std::vector<char32_t>> lines(1);
  for (size_t i = 0; i < words.size();) {
    const auto b = static_cast<unsigned char>(words[i]);
    // The lead byte sets the number of continuation bytes: 0xxxxxxx gives 0, 110xxxxx gives 1,
    // 1110xxxx gives 2, 11110xxx gives 3. A stray 10xxxxxx or a longer lead is refused.
    const int extra = b < 0x80         ? 0
                      : (b >> 5) == 6  ? 1
                      : (b >> 4) == 14 ? 2
                      : (b >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0) throw DepthMapError("--text: not UTF-8 text");
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, c starts at 0x03, and
    // the loop makes it 0x03<<6 | 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      // A sequence cut off by the end of the text is refused.
      if (i + k >= words.size()) throw DepthMapError("--text: not UTF-8 text");
      const auto n = static_cast<unsigned char>(words[i + k]);
      if ((n & 0xC0) != 0x80) throw DepthMapError("--text: not UTF-8 text");
      c = c << 6 | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    // A newline starts a new line. Tab becomes a space. Other control codes, such as the '\r' of a
    // CRLF ending, are dropped.
    if (c == '\n') {
      lines.emplace_back();
    } else if (c >= 0x20 || c == '\t') {
      lines.back().push_back(c == '\t' ? U' ' : c);
    }
  }
  return lines;
}

// Owns the face and the library and releases the face first.
struct FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// One glyph placed on the picture: its bitmap's top-left corner, in pixels at the drawn size.
struct Extent {
  // Starts inverted, so the first inked glyph sets every side. If no glyph is inked, right stays
  // below left.
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
};

// Walks every glyph at the face's current size, lines one line height apart, each line centred
// on x = 0; calls draw(bitmap, x, y) with the bitmap's top-left corner.
template <typename Draw>
void WalkGlyphs(FT_Face face, const std::vector<std::vector<char32_t>>& lines, Draw draw) {
  // FreeType metrics are 26.6 fixed point; dividing by 64 gives pixels.
  const double lineHeight = face->size->metrics.height / 64.0;
  for (size_t l = 0; l < lines.size(); ++l) {
    double width = 0;
    FT_UInt previous = 0;
    // The first pass only sums kerned advances to find the line's width. Glyphs that fail to load
    // add nothing.
    for (char32_t c : lines[l]) {  // the line's advance, for centring
      const FT_UInt glyph = FT_Get_Char_Index(face, c);
      FT_Vector kern{0, 0};
      // Kerning applies only between two glyphs the face has; index 0 means no glyph.
      if (previous && glyph) FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern);
      if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) == 0) {
        width += (kern.x + face->glyph->advance.x) / 64.0;
      }
      previous = glyph;
    }
    // The pen starts at minus half the width, so the line's advance is centred on x = 0.
    double pen = -width / 2;
    // The first baseline is at y = 0, so the tops of its letters have negative y.
    const double baseline = l * lineHeight;
    previous = 0;
    for (char32_t c : lines[l]) {
      const FT_UInt glyph = FT_Get_Char_Index(face, c);
      FT_Vector kern{0, 0};
      if (previous && glyph) FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern);
      pen += kern.x / 64.0;
      previous = glyph;
      if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      // The pen is floored so bitmaps land on whole pixels. The y value puts the bitmap's top row
      // bitmap_top above the baseline.
      draw(g->bitmap, std::floor(pen) + g->bitmap_left, baseline - g->bitmap_top);
      pen += g->advance.x / 64.0;
    }
  }
}

Extent Measure(FT_Face face, const std::vector<std::vector<char32_t>>& lines) {
  Extent e;
  WalkGlyphs(face, lines, [&](const FT_Bitmap& b, double x, double y) {
    // Blank glyphs such as spaces do not widen the box.
    if (b.width == 0 || b.rows == 0) return;
    e.left = std::min(e.left, x), e.top = std::min(e.top, y);
    e.right = std::max(e.right, x + b.width), e.bottom = std::max(e.bottom, y + b.rows);
  });
  return e;
}

void OpenFace(FreeType& ft, const std::string& font) {
  const std::string file = FindFontFile(font);
  if (FT_Init_FreeType(&ft.library) != 0) throw DepthMapError("the font engine did not start");
  if (FT_New_Face(ft.library, file.c_str(), 0, &ft.face) != 0 || !FT_IS_SCALABLE(ft.face)) {
    throw DepthMapError(file + ": not a scalable font FreeType can read");
  }
}

}  // namespace

std::vector<float> DrawTextCoverage(const TextOptions& text, uint32_t width, uint32_t height) {
  const auto lines = Lines(text.words);
  FreeType ft;
  OpenFace(ft, text.font);
  FT_Set_Pixel_Sizes(ft.face, 0, kMeasureSize);
  const Extent big = Measure(ft.face, lines);
  // Also catches an Extent nothing widened, since -HUGE_VAL is not above HUGE_VAL.
  if (!(big.right > big.left)) throw DepthMapError("--text: nothing to draw in that font");
  // The scale at which the inked box fills the picture minus a 5% margin on each side. For a
  // 1000x600 picture and a box of 1800x400 at 512 px, the limits are 900/1800 = 0.5 and 540/400 =
  // 1.35, so the size is 256.
  const double fit = std::min(width * (1 - 2 * kTextMargin) / (big.right - big.left),
                              height * (1 - 2 * kTextMargin) / (big.bottom - big.top));
  const double size = std::clamp(kMeasureSize * fit, 1.0, 60000.0);
  FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(std::lround(size)));
  // Measured again at the chosen size, because the box comes from bitmaps rounded to whole pixels
  // rather than from the scaled measurement.
  const Extent e = Measure(ft.face, lines);
  // The drawn letters' box centred on the picture.
  const double dx = std::round(width / 2.0 - (e.left + e.right) / 2);
  const double dy = std::round(height / 2.0 - (e.top + e.bottom) / 2);
  std::vector<float> coverage(size_t{width} * height, 0.0f);
  WalkGlyphs(ft.face, lines, [&](const FT_Bitmap& b, double x, double y) {
    for (unsigned r = 0; r < b.rows; ++r) {
      const double py = y + dy + r;
      if (py < 0 || py >= height) continue;
      for (unsigned c = 0; c < b.width; ++c) {
        const double px = x + dx + c;
        if (px < 0 || px >= width) continue;
        // Overlapping glyphs keep the larger coverage instead of adding, so values stay within
        // 0..1.
        float& at = coverage[static_cast<size_t>(py) * width + static_cast<size_t>(px)];
        // The absolute pitch is the bitmap's row stride in bytes, and a byte of 255 gives full
        // coverage.
        at = std::max(at, b.buffer[r * static_cast<size_t>(std::abs(b.pitch)) + c] / 255.0f);
      }
    }
  });
  return coverage;
}

// The coverage is drawn at the source's size before next.Begin. y restarts, so rows must follow
// one by one after each Begin.
void TextOverSink::Begin(uint32_t w, uint32_t h, double whiteValue) {
  coverage = DrawTextCoverage(text, w, h);
  row.resize(w);
  width = w;
  white = whiteValue;
  y = 0;
  next.Begin(w, h, whiteValue);
}

void TextOverSink::Row(const double* grey) {
  const float* c = coverage.data() + size_t{y++} * width;
  // The letters' depth in the source's scale: a depth of 0.8 with white 255 gives 204.
  const double letters = text.depth * white;
  for (uint32_t x = 0; x < width; ++x) {
    // A pixel rises only where the letters are nearer. With grey 100 and coverage 0.5 the result
    // is 100 + 0.5*(204-100) = 152. Grey 230 stays 230, because max clamps the difference to 0.
    row[x] = grey[x] + c[x] * std::max(0.0, letters - grey[x]);
  }
  next.Row(row.data());
}

void ReadTextOnly(const TextOptions& text, GreyImageSink& sink, uint32_t width, uint32_t height) {
  const std::vector<float> coverage = DrawTextCoverage(text, width, height);
  // White is 1.0, so each value is the coverage times the depth, on a background of 0.
  sink.Begin(width, height, 1.0);
  std::vector<double> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) row[x] = coverage[size_t{y} * width + x] * text.depth;
    sink.Row(row.data());
  }
}

}  // namespace dw
