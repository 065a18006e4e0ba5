// The row pipeline. Reading and resampling the depth run in order on the calling thread;
// linking and colouring, the bulk of the work, are shared row by row between two maker threads,
// each row with dots of its own so that the picture does not depend on which thread made which
// row; finished bands are written (error diffusion, compression) in order on a thread of their
// own, while later bands are read and made.
#include "make/make_stereogram.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "depth/depth_source.h"
#include "make/band_pipeline.h"
#include "make/depth_resampler.h"
#include "make/dither.h"
#include "make/dot_fill.h"
#include "make/guides.h"
#include "make/link_row.h"
#include "make/make_error.h"
#include "make/pattern_image.h"
#include "pdf/pdf_writer.h"

namespace dw {

void ChooseOutputSize(const MakeSettings& settings, uint32_t mapWidth, uint32_t mapHeight,
                      uint32_t& width, uint32_t& height) {
  width = settings.width;
  height = settings.height;
  const auto scaled = [](uint32_t given, uint32_t along, uint32_t across) {
    const double v = std::round(static_cast<double>(given) * across / along);
    return static_cast<uint32_t>(std::clamp(v, 1.0, 4.0e9));
  };
  if (settings.fitWidth != 0 && settings.fitHeight != 0) {
    // As large as fits: the full width, unless the height is then too great.
    width = settings.fitWidth;
    height = scaled(width, mapWidth, mapHeight);
    if (height > settings.fitHeight) {
      height = settings.fitHeight;
      width = std::min(settings.fitWidth, scaled(height, mapHeight, mapWidth));
    }
  } else if (width == 0 && height == 0) {
    width = mapWidth;
    height = mapHeight;
  } else if (width == 0) {
    width = scaled(height, mapHeight, mapWidth);
  } else if (height == 0) {
    height = scaled(width, mapWidth, mapHeight);
  }
  if (width > kMaxOutputSide || height > kMaxOutputSide) {
    throw MakeError("the stereogram would be " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels; at most " + std::to_string(kMaxOutputSide) +
                    " on a side are made");
  }
  if (uint64_t{width} * static_cast<uint64_t>(settings.oversample) > kMaxWorkingRow) {
    throw MakeError("a width of " + std::to_string(width) + " with --oversample " +
                    std::to_string(settings.oversample) + " is too wide: width x oversample " +
                    "may be at most " + std::to_string(kMaxWorkingRow));
  }
}

namespace {

// Rows go through the threads a band at a time, a few bands in flight: bands of a quarter of a
// megabyte keep the threads' meetings rare, the memory touched small, and the first band read
// and the last one written, which no other work overlaps, short.
constexpr size_t kBandBytes = 256u << 10;
constexpr uint32_t kMostBandRows = 64;
constexpr uint32_t kBandsInFlight = 4;
// PDF viewers take pages of up to 14400 points.
constexpr double kMaxPdfInches = 200;
constexpr double kMinPdfPoints = 3;

// Each thread's working memory for one row at a time.
struct RowWorker {
  std::vector<double> prefix;
  std::vector<float> wide;
  std::vector<uint16_t> narrow;  // depth at the map's width, before widening
  std::vector<uint16_t> depth;
  LinkScratch link;
  FillScratch fill;
  std::vector<int32_t> same;
};

struct Maker : GreyImageSink {
  const MakeJob& job;
  const MakeSettings& settings;
  PatternImage pattern;
  uint32_t width = 0, height = 0;
  int32_t n = 0;  // working pixels a row
  LinkGeometry geometry;
  DotSource dots;
  int channels = 1;
  ImageFormat format;
  ImageOutput output;
  DepthResampler resampler;
  AxisResampler across;
  // k when working rows are k times as wide as the map (2 .. kMaxOversample): they are widened
  // from depth values converted at the map's width. 0 otherwise.
  uint32_t wholeWidening = 0;
  float white = 1;
  Ditherer ditherer;
  bool dither = false;  // black-white rows averaged from working pixels: error diffusion
  std::vector<float> sourceRow;
  uint32_t mapWidth = 0;
  std::vector<uint8_t> bits;
  size_t pixelBytes = 0;  // bytes of one row of output pixels
  // Each slot: a band's depth rows at the map's width, resampled down the map, and its rows of
  // output pixels; the picture row of its first row.
  struct Band {
    std::vector<float> depth;
    std::vector<uint8_t> pixels;
    uint32_t firstRow = 0;
  };
  std::vector<Band> bands;
  uint32_t bandRows = 1, inBand = 0, rowsRead = 0;
  uint32_t slot = 0;  // the slot being read into
  uint32_t rowsWritten = 0;
  std::vector<RowWorker> workers;
  // Last: its threads use everything above and stop before any of it goes.
  BandPipeline pipeline;

  explicit Maker(const MakeJob& j) : job(j), settings(j.settings) {}
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;

  void Begin(uint32_t mapWidth, uint32_t mapHeight, double white) override;
  void ChooseDots();
  void ChooseImageFormat(uint32_t guideRows);
  void CheckPdfPage() const;
  void PlaceOnPaper();
  void SizeBandsAndWorkers(int makers);
  void PutGuideRows(const GuideBand& guides);
  void StartMaking(int makers);
  void Row(const double* grey) override;
  void Finish();
  void MakeRow(RowWorker& worker, Band& band, uint32_t i);
  void HandOn();
  void Put(const uint8_t* pixels);
};

// The maker threads: none when one thread makes every row itself, else one a thread.
int MakerThreads(int asked) {
  int threads =
      asked > 0 ? asked : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
  threads = std::clamp(threads, 1, 2);
  return threads > 1 ? threads : 0;
}

void Maker::Begin(uint32_t mapWidth, uint32_t mapHeight, double mapWhite) {
  MakeSettings sized = settings;
  if (sized.fitHeight != 0 && settings.guides) {
    // The guides stand above the picture on the paper.
    const uint32_t guideRows = GuideRows(settings.dpi);
    if (sized.fitHeight <= guideRows) throw MakeError("the paper leaves no room for the guides");
    sized.fitHeight -= guideRows;
  }
  ChooseOutputSize(sized, mapWidth, mapHeight, width, height);
  const int k = settings.oversample;
  n = static_cast<int32_t>(width) * k;
  geometry = MakeLinkGeometry(settings.eyeSeparation * settings.dpi * k, settings.depthOfField);
  ChooseDots();
  GuideBand guides;
  if (settings.guides) {
    guides = MakeGuideBand(width, settings.dpi, static_cast<double>(geometry.separation[0]) / k);
  }
  ChooseImageFormat(guides.rows);
  const int makers = MakerThreads(job.threads);
  this->mapWidth = mapWidth;
  SizeBandsAndWorkers(makers);
  StartDitherer(ditherer, width);
  StartDepthResampler(resampler, mapWidth, mapHeight, height);
  PrepareAxis(across, mapWidth, static_cast<uint32_t>(n));
  const uint32_t working = static_cast<uint32_t>(n);
  const bool whole = working > mapWidth && working % mapWidth == 0 &&
                     working / mapWidth <= static_cast<uint32_t>(kMaxOversample);
  wholeWidening = whole ? working / mapWidth : 0;
  white = static_cast<float>(mapWhite);
  sourceRow.resize(mapWidth);

  BeginImage(output, job.outputPath, format);
  PutGuideRows(guides);
  StartMaking(makers);
}

// The dots or pattern that fill free pixels, and with them the channels of an output pixel.
void Maker::ChooseDots() {
  const int k = settings.oversample;
  dots.dots = settings.dots;
  dots.density = static_cast<uint32_t>(settings.density);
  dots.seed = settings.seed;
  if (!settings.pattern.empty()) {
    pattern = ReadPatternImage(settings.pattern);
    dots.pattern = ChoosePatternPlacement(settings, pattern, geometry, job.note);
  }
  dots.oversample = k;
  dots.width = width;
  dots.dotSize = static_cast<uint32_t>(std::max(settings.dotSize, 1));
  channels = OutputChannels(dots);
}

// The output image: PNG or PDF, its pixels' layout, and its size with the guide rows on top;
// black-white rows averaged from oversampled pixels are dithered.
void Maker::ChooseImageFormat(uint32_t guideRows) {
  format.kind = job.kind;
  format.layout = channels == 3                     ? PixelLayout::Rgb
                  : dots.pattern.pattern != nullptr ? PixelLayout::Grey
                  : settings.dots == DotKind::Grey  ? PixelLayout::Grey
                                                    : PixelLayout::Bits;
  dither = format.layout == PixelLayout::Bits && settings.oversample > 1;
  format.width = width;
  format.height = height + guideRows;
  format.dpi = settings.dpi;
  format.compressHard = dots.pattern.pattern != nullptr;
  if (format.kind == ImageFileKind::Pdf && settings.pageWidth > 0) {
    PlaceOnPaper();
  } else if (format.kind == ImageFileKind::Pdf) {
    CheckPdfPage();
  }
}

// A page of the paper's size with the picture, at its printed size, in the middle.
void Maker::PlaceOnPaper() {
  format.pageWidth = settings.pageWidth;
  format.pageHeight = settings.pageHeight;
  const double w = format.width / settings.dpi * 72, h = format.height / settings.dpi * 72;
  format.pdfContent = "q " + PdfNumber(w) + " 0 0 " + PdfNumber(h) + " " +
                      PdfNumber((format.pageWidth - w) / 2) + " " +
                      PdfNumber((format.pageHeight - h) / 2) + " cm /Im0 Do Q\n";
}

// A PDF page's size in points is the picture's at its dpi; viewers refuse pages larger than 200
// inches or smaller than 3 points on a side.
void Maker::CheckPdfPage() const {
  if (std::max(format.width, format.height) / settings.dpi > kMaxPdfInches) {
    throw MakeError(job.outputPath + ": a PDF page may be at most 200 inches on a side; this " +
                    "picture is " + std::to_string(format.width) + " x " +
                    std::to_string(format.height) + " pixels at " + PdfNumber(settings.dpi) +
                    " dpi (give a higher --dpi)");
  }
  // As written in the page's box, rounded.
  const std::string pageWidth = PdfNumber(format.width / settings.dpi * 72);
  const std::string pageHeight = PdfNumber(format.height / settings.dpi * 72);
  if (std::stod(pageWidth) < kMinPdfPoints || std::stod(pageHeight) < kMinPdfPoints) {
    throw MakeError(job.outputPath + ": the PDF page would be " + pageWidth + " x " + pageHeight +
                    " points; PDF pages are at least 3 points on a side (give a lower --dpi " +
                    "or a larger size)");
  }
}

// The bands in flight and each maker's working rows. One thread makes every row itself, in one
// slot; with more, each is a maker, the calling thread reads and a writer writes.
void Maker::SizeBandsAndWorkers(int makers) {
  pixelBytes = size_t{width} * channels;
  const size_t rowBytes = size_t{mapWidth} * sizeof(float) + pixelBytes;
  bandRows = static_cast<uint32_t>(std::clamp<size_t>(kBandBytes / rowBytes, 2, kMostBandRows));
  bits.resize((size_t{width} + 7) / 8);
  bands.resize(makers > 0 ? kBandsInFlight : 1);
  for (Band& band : bands) {
    band.depth.resize(size_t{bandRows} * mapWidth);
    band.pixels.resize(size_t{bandRows} * pixelBytes);
  }
  workers.resize(static_cast<size_t>(std::max(makers, 1)));
  for (RowWorker& w : workers) {
    w.prefix.resize(size_t{mapWidth} + 1);
    w.wide.resize(static_cast<size_t>(n));
    w.narrow.resize(mapWidth);
    w.depth.resize(static_cast<size_t>(n));
    w.same.resize(static_cast<size_t>(n));
    w.link.Reserve(n);
    w.fill.grey.resize(channels == 1 ? static_cast<size_t>(n) : 0);
    w.fill.colour.resize(channels == 3 ? static_cast<size_t>(n) : 0);
  }
}

// The guide marks, first rows of the output, made one bit the way undithered rows are.
void Maker::PutGuideRows(const GuideBand& guides) {
  std::vector<uint8_t> guideRow(size_t{width} * channels);
  for (uint32_t y = 0; y < guides.rows; ++y) {
    DrawGuideRow(guides, y, channels, guideRow.data());
    if (format.layout == PixelLayout::Bits && !dither) {
      ThresholdRow(guideRow.data(), width, guideRow.data());
    }
    Put(guideRow.data());
  }
}

void Maker::StartMaking(int makers) {
  pipeline.makeRow = [this](int maker, uint32_t s, uint32_t row) {
    MakeRow(workers[static_cast<size_t>(maker)], bands[s], row);
  };
  pipeline.writeBand = [this](uint32_t s, uint32_t rows) {
    for (uint32_t i = 0; i < rows; ++i) Put(bands[s].pixels.data() + size_t{i} * pixelBytes);
  };
  StartBandPipeline(pipeline, static_cast<uint32_t>(bands.size()), makers);
  if (pipeline.slots < bands.size()) bands.resize(pipeline.slots);  // no threads after all
}

void Maker::Row(const double* grey) {
  for (size_t x = 0; x < sourceRow.size(); ++x) sourceRow[x] = static_cast<float>(grey[x]);
  AddDepthRow(resampler, sourceRow.data());
  while (const float* row = TakeDepthRow(resampler)) {
    if (inBand == 0) {
      slot = SlotToRead(pipeline);
      bands[slot].firstRow = rowsRead;
    }
    std::copy(row, row + mapWidth, bands[slot].depth.data() + size_t{inBand} * mapWidth);
    ++rowsRead;
    if (++inBand == bandRows) HandOn();
  }
}

void Maker::HandOn() {
  if (inBand == 0) return;
  HandOnBand(pipeline, inBand);
  inBand = 0;
}

// Row i of a band: its depth across the working row, its links, its colours.
void Maker::MakeRow(RowWorker& worker, Band& band, uint32_t i) {
  const bool symmetric = settings.method == LinkMethod::Symmetric;
  const uint32_t wide = static_cast<uint32_t>(n);
  const float* row = band.depth.data() + size_t{i} * mapWidth;
  uint16_t* depth = worker.depth.data();
  int64_t steepest = kStepUnknown;
  if (wholeWidening != 0) {
    ConvertDepth(row, mapWidth, white, settings.crossEyed, worker.narrow.data());
    steepest = WidenDepth(worker.narrow.data(), mapWidth, wholeWidening, depth);
  } else {
    if (across.sources != across.targets) {
      ResampleAxis(across, row, worker.wide.data(), worker.prefix);
      row = worker.wide.data();
    }
    ConvertDepth(row, wide, white, settings.crossEyed, depth);
  }
  int32_t* same = worker.same.data();
  if (symmetric) {
    LinkSymmetric(depth, n, geometry, worker.link, same, nullptr, steepest);
  } else {
    LinkLeftToRight(depth, n, geometry, same);
  }
  uint8_t* pixels = band.pixels.data() + size_t{i} * pixelBytes;
  FillRow(dots, band.firstRow + i, same, n, symmetric, worker.fill, pixels);
  // Without error diffusion black-white rows are packed here, off the writing thread; the
  // packed bytes fit in the front of the row's own grey bytes.
  if (format.layout == PixelLayout::Bits && !dither) ThresholdRow(pixels, width, pixels);
}

void Maker::Put(const uint8_t* pixels) {
  if (!dither) {
    WriteImageRow(output, pixels);
  } else {
    DitherRow(ditherer, pixels, bits.data());
    WriteImageRow(output, bits.data());
  }
  if (job.progress) job.progress(++rowsWritten, format.height);
}

void Maker::Finish() {
  HandOn();
  FinishBandPipeline(pipeline);
  if (rowsRead != height) {
    throw MakeError(job.depthPath + ": the depth map ended early");
  }
  FinishImage(output);
}

}  // namespace

void MakeStereogram(const MakeJob& job) {
  Maker maker(job);
  DepthRequest limits = job.source;
  limits.maxRows = kMaxOutputSide;
  // A model is drawn at the size it is shown at, filling the paper's printable part.
  const bool paper = job.settings.fitWidth != 0;
  limits.width = paper ? job.settings.fitWidth : job.settings.width;
  limits.height = paper ? job.settings.fitHeight : job.settings.height;
  ReadDepthSource(job.depthPath, maker, limits);
  maker.Finish();
}

}  // namespace dw
