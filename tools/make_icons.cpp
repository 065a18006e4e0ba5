// Draws the program's icon: a small random-dot stereogram with its two viewing marks above it,
// on a rounded blue tile. Run as `make_icons FOLDER`; it writes FOLDER/depthweave-SIZE.png for
// every size the desktop asks for and FOLDER/depthweave.svg.
//
// The icon is laid out on a grid of cells: 32 x 32 for the SVG and for the sizes it divides,
// where the dot field hides a raised disc (one cell less of repeat distance, as the program's
// own stereograms do), and a coarser 16 x 16 grid for 16 and 48 pixels, so that every dot is a
// whole number of pixels and the 16-pixel icon still reads as dots and marks. The dots come from a
// fixed-seed generator, so every build draws the same icon.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Colour {
  double r, g, b, a;
};

constexpr Colour kTile{0x1f / 255.0, 0x3f / 255.0, 0xa0 / 255.0, 1};
constexpr Colour kDark{0x0a / 255.0, 0x16 / 255.0, 0x48 / 255.0, 1};
constexpr Colour kWhite{1, 1, 1, 1};
constexpr Colour kClear{0, 0, 0, 0};

// Everything in grid cells; (0, 0) is the top left corner of the icon.
struct Layout {
  int grid;                      // cells across and down
  double tileInset, tileRadius;  // the rounded tile
  double markY, markRadius;      // the two viewing marks: centres at markY
  int fieldLeft, fieldTop;       // the dot field, in whole cells
  int fieldWidth, fieldHeight;
  int period;         // repeat distance of the dots, in cells
  double discRadius;  // the raised disc hidden in the dots; 0 for none
  bool squareMarks;   // marks as whole cells (the small grid) instead of circles
};

constexpr Layout kLarge{32, 1, 5, 6.5, 2.2, 4, 11, 24, 17, 8, 5.5, false};
constexpr Layout kSmall{16, 0, 3, 3, 1, 2, 6, 12, 8, 6, 0, true};

// The dots of the field, row by row, true for white: each row starts with period random dots;
// every later dot repeats the one period cells to its left, or period - 1 cells inside the disc.
std::vector<std::vector<bool>> DotField(const Layout& l) {
  uint32_t state = 0x2545F491u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::vector<std::vector<bool>> field(l.fieldHeight, std::vector<bool>(l.fieldWidth));
  const double cx = l.fieldWidth / 2.0 + 0.5 * l.period;
  const double cy = l.fieldHeight / 2.0;
  for (int y = 0; y < l.fieldHeight; ++y) {
    for (int x = 0; x < l.fieldWidth; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const bool raised = l.discRadius > 0 && dx * dx + dy * dy < l.discRadius * l.discRadius;
      const int back = raised ? l.period - 1 : l.period;
      field[y][x] = x < back ? (next() >> 16) % 2 == 1 : field[y][x - back];
    }
  }
  return field;
}

double MarkCentreX(const Layout& l, int which) {
  return l.grid / 2.0 + (which == 0 ? -0.5 : 0.5) * l.period;
}

bool InsideTile(const Layout& l, double x, double y) {
  const double lo = l.tileInset, hi = l.grid - l.tileInset, r = l.tileRadius;
  if (x < lo || x >= hi || y < lo || y >= hi) return false;
  const double nx = std::clamp(x, lo + r, hi - r), ny = std::clamp(y, lo + r, hi - r);
  return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= r * r;
}

// The icon's colour at a point given in cells.
Colour ColourAt(const Layout& l, const std::vector<std::vector<bool>>& field, double x, double y) {
  if (!InsideTile(l, x, y)) return kClear;
  for (int which = 0; which < 2; ++which) {
    const double mx = MarkCentreX(l, which);
    if (l.squareMarks) {
      if (std::abs(x - mx) <= l.markRadius && std::abs(y - l.markY) <= l.markRadius) return kWhite;
    } else if (std::hypot(x - mx, y - l.markY) <= l.markRadius) {
      return kWhite;
    }
  }
  const int fx = static_cast<int>(std::floor(x)) - l.fieldLeft;
  const int fy = static_cast<int>(std::floor(y)) - l.fieldTop;
  if (fx >= 0 && fx < l.fieldWidth && fy >= 0 && fy < l.fieldHeight) {
    return field[fy][fx] ? kWhite : kDark;
  }
  return kTile;
}

// size x size RGBA pixels, each the average of 4 x 4 samples (premultiplied while summed).
std::vector<uint8_t> Rasterise(const Layout& l, int size) {
  const auto field = DotField(l);
  constexpr int kSub = 4;
  const double cellsPerPixel = static_cast<double>(l.grid) / size;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Colour c = ColourAt(l, field, (px + (sx + 0.5) / kSub) * cellsPerPixel,
                                    (py + (sy + 0.5) / kSub) * cellsPerPixel);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(v * 255)); };
      p[0] = a > 0 ? byte(r / a) : 0;
      p[1] = a > 0 ? byte(g / a) : 0;
      p[2] = a > 0 ? byte(b / a) : 0;
      p[3] = byte(a / (kSub * kSub));
    }
  }
  return rgba;
}

bool WritePng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
      png_write_row(png, &rgba[static_cast<size_t>(y) * size * 4]);
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

std::string Hex(const Colour& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return text;
}

// The large layout as vector shapes, one cell one unit; runs of white dots become one rectangle.
std::string Svg(const Layout& l) {
  const auto field = DotField(l);
  std::string svg;
  auto add = [&svg](const std::string& s) { svg += s + "\n"; };
  const std::string g = std::to_string(l.grid);
  add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " + g +
      " " + g + "\">");
  const auto num = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  const double side = l.grid - 2 * l.tileInset;
  add("  <rect x=\"" + num(l.tileInset) + "\" y=\"" + num(l.tileInset) + "\" width=\"" + num(side) +
      "\" height=\"" + num(side) + "\" rx=\"" + num(l.tileRadius) + "\" fill=\"" + Hex(kTile) +
      "\"/>");
  for (int which = 0; which < 2; ++which) {
    add("  <circle cx=\"" + num(MarkCentreX(l, which)) + "\" cy=\"" + num(l.markY) + "\" r=\"" +
        num(l.markRadius) + "\" fill=\"" + Hex(kWhite) + "\"/>");
  }
  add("  <rect x=\"" + num(l.fieldLeft) + "\" y=\"" + num(l.fieldTop) + "\" width=\"" +
      num(l.fieldWidth) + "\" height=\"" + num(l.fieldHeight) + "\" fill=\"" + Hex(kDark) + "\"/>");
  add("  <g fill=\"" + Hex(kWhite) + "\" shape-rendering=\"crispEdges\">");
  for (int y = 0; y < l.fieldHeight; ++y) {
    for (int x = 0; x < l.fieldWidth;) {
      if (!field[y][x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < l.fieldWidth && field[y][end]) ++end;
      add("    <rect x=\"" + num(l.fieldLeft + x) + "\" y=\"" + num(l.fieldTop + y) +
          "\" width=\"" + num(end - x) + "\" height=\"1\"/>");
      x = end;
    }
  }
  add("  </g>");
  add("</svg>");
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string path = folder + "/depthweave-" + std::to_string(size) + ".png";
    if (!WritePng(path, size, Rasterise(size % kLarge.grid == 0 ? kLarge : kSmall, size))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string svgPath = folder + "/depthweave.svg";
  std::ofstream svg(svgPath);
  svg << Svg(kLarge);
  svg.close();
  if (!svg) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", svgPath.c_str());
    return 1;
  }
  return 0;
}
