// Grey PGM images, plain (P2) and binary (P5), 8 or 16 bits a sample, read row by row; and
// colour PPM images (P3, P6) in the same way, for the readers that take them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "depth/image_reading.h"

namespace dw {
namespace {

struct PgmReader {
  const std::string& path;
  FILE* file;
};

[[noreturn]] void PgmEnded(const PgmReader& p) {
  if (std::ferror(p.file)) {
    Refuse(p.path, std::string("cannot read the file: ") + std::strerror(errno));
  }
  Refuse(p.path, "the PGM data is truncated");
}

bool IsPgmSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next header byte. A comment, from "#" through the carriage return or line feed that ends
// it, is read as that one line end: it may stand wherever white space may, including as the
// single white-space byte that ends the maximum grey value before the raster, as the netpbm
// library reads it. The end of the file only where endAllowed says so.
int HeaderByte(PgmReader& p, bool endAllowed = false) {
  int c = std::getc(p.file);
  if (c == '#') {
    do {
      c = std::getc(p.file);
    } while (c != '\n' && c != '\r' && c != EOF);
  }
  if (c == EOF && (!endAllowed || std::ferror(p.file))) PgmEnded(p);
  return c;
}

// A decimal number of at most `limit`, with the one white-space byte (or comment) after it
// consumed; the file may end right after the last grey value of a plain PGM.
uint64_t ReadPgmNumber(PgmReader& p, uint64_t limit, const char* what, bool endAllowed = false) {
  int c = HeaderByte(p);
  while (IsPgmSpace(c)) c = HeaderByte(p);
  if (c < '0' || c > '9') Refuse(p.path, std::string("bad PGM data: the ") + what + " is missing");
  uint64_t value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > limit) {
      Refuse(p.path, std::string("the ") + what + " is above " + std::to_string(limit));
    }
    c = HeaderByte(p, endAllowed);
  }
  if (c != EOF && !IsPgmSpace(c)) {
    Refuse(p.path, std::string("bad PGM data: the ") + what + " is not a number");
  }
  return value;
}

}  // namespace

void ReadPgm(const std::string& path, FILE* file, bool binary, GreyImageSink& sink,
             uint64_t maxPixels, int channels) {
  PgmReader p{path, file};
  const uint64_t columns = ReadPgmNumber(p, kMaxDepthMapSide, "width");
  const uint64_t rows = ReadPgmNumber(p, kMaxDepthMapSide, "height");
  CheckSize(path, columns, rows, maxPixels);
  const uint64_t maxValue = ReadPgmNumber(p, 65535, "maximum grey value");
  if (maxValue == 0) Refuse(path, "bad PGM data: the maximum grey value is 0");

  sink.Begin(static_cast<uint32_t>(columns), static_cast<uint32_t>(rows),
             static_cast<double>(maxValue));
  const uint64_t samples = columns * static_cast<uint64_t>(channels);
  const bool colour = channels == 3 && sink.WantsColour();
  std::vector<double> values(samples), grey(columns);
  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  std::vector<uint8_t> raw(binary ? samples * sampleBytes : 0);
  for (uint64_t y = 0; y < rows; ++y) {
    if (binary) {
      if (std::fread(raw.data(), 1, raw.size(), file) != raw.size()) PgmEnded(p);
    }
    for (uint64_t i = 0; i < samples; ++i) {
      uint64_t value;
      if (!binary) {
        value = ReadPgmNumber(p, 65535, "grey value", true);
      } else if (sampleBytes == 2) {
        value = (uint64_t{raw[2 * i]} << 8) | raw[2 * i + 1];
      } else {
        value = raw[i];
      }
      if (value > maxValue) {
        Refuse(path, "bad PGM data: a grey value is above the maximum " + std::to_string(maxValue));
      }
      values[i] = static_cast<double>(value);
    }
    if (colour) {
      sink.ColourRow(values.data());
    } else if (channels == 3) {
      for (uint64_t x = 0; x < columns; ++x) {
        grey[x] = Luminance(values[3 * x], values[3 * x + 1], values[3 * x + 2]);
      }
      sink.Row(grey.data());
    } else {
      sink.Row(values.data());
    }
  }
}

}  // namespace dw
