// depthweave depth: the depth a source gives, as a 16-bit grey PNG (white near, black where
// there is nothing), to look at, edit and use again.
#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/lengths.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/printable_stream.h"
#include "cli/source_options.h"
#include "depth/depth_source.h"
#include "make/depth_resampler.h"
#include "make/image_output.h"
#include "make/make_error.h"
#include "make/make_stereogram.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/standard_output.h"

namespace dw {
namespace {

constexpr const char* kDepthUsage =
    "Usage: depthweave depth SOURCE -o DEPTH.png [options]\n"
    "       depthweave depth --text WORDS -o DEPTH.png [options]\n"
    "Writes the depth a source gives as a 16-bit grey PNG, white near, black where\n"
    "there is nothing: a 3D model, a grey depth map (PNG, PGM, JPEG, TIFF, WebP) or\n"
    "a depth picture (.RLE). make takes the same sources and options.\n"
    "\n"
    "Options:\n"
    "  -o OUT                 the depth map, a .png; - writes it to standard output\n"
    "  --width W, --height H  its size: pixels, or a length at --dpi (20cm, 8in,\n"
    "                         150mm); default the map's own, a model's 1024 x 768;\n"
    "                         one alone keeps the aspect ratio; at most 32768\n"
    "                         pixels on a side\n"
    "  --dpi D                pixels an inch for lengths, 10..4800 (default 100)\n"
    "  --help                 show this text\n"
    "\n";

// Resamples what the source gives to the size asked for, and writes 16-bit rows.
struct DepthWriter : GreyImageSink {
  // Refers to the caller's path string, which must outlive the writer; WriteDepth's output
  // argument does.
  const std::string& output;
  // A copy of the caller's settings, so Begin can change oversample here without touching the
  // caller's MakeSettings.
  MakeSettings size;
  ImageOutput image;
  // rowsOut counts rows actually written; Finish compares it with height to catch a source that
  // stopped short.
  uint32_t width = 0, height = 0, rowsIn = 0, rowsOut = 0;
  // The grey value that stands for full white; Begin replaces zero or a negative value with 1, so
  // the division in Put never divides by zero.
  double white = 1;
  DepthResampler down;
  AxisResampler across;
  std::vector<float> in, out;
  std::vector<double> prefix;
  // Two bytes per output pixel, high byte first, as 16-bit PNG samples are stored.
  std::vector<uint8_t> bytes;

  DepthWriter(const std::string& path, const MakeSettings& s) : output(path), size(s) {}

  // Called once by the source before any row. Oversampling is switched off on this copy before
  // ChooseOutputSize derives width and height from the map's size, and the resamplers and buffers
  // are sized before the PNG is begun.
  void Begin(uint32_t mapWidth, uint32_t mapHeight, double mapWhite) override {
    size.oversample = 1;
    ChooseOutputSize(size, mapWidth, mapHeight, width, height);
    white = mapWhite > 0 ? mapWhite : 1;
    StartDepthResampler(down, mapWidth, mapHeight, height);
    PrepareAxis(across, mapWidth, width);
    // in holds one source row as floats, out one resized row, and bytes its 16-bit encoding.
    in.resize(mapWidth), out.resize(width), bytes.resize(size_t{width} * 2);
    ImageFormat format;
    format.layout = PixelLayout::Grey16;
    format.width = width, format.height = height;
    BeginImage(image, output, format);
  }
  // Each source row is narrowed to float and fed to the vertical resampler; the loop drains every
  // output row the new row completes, which may be none or several, so rows are written as soon as
  // they are ready.
  void Row(const double* grey) override {
    for (size_t x = 0; x < in.size(); ++x) in[x] = static_cast<float>(grey[x]);
    AddDepthRow(down, in.data());
    ++rowsIn;
    while (const float* row = TakeDepthRow(down)) Put(row);
  }
  void Put(const float* row) {
    ResampleAxis(across, row, out.data(), prefix);
    for (uint32_t x = 0; x < width; ++x) {
      // Values above white clamp to 65535 and negatives to 0. For example, with white 255 and a
      // value of 127.5, v is 0.5 and the level is 0.5 * 65535 + 0.5 = 32768.
      const double v = std::clamp(out[x] / white, 0.0, 1.0);
      const auto level = static_cast<uint16_t>(v * 65535 + 0.5);
      bytes[x * 2] = static_cast<uint8_t>(level >> 8), bytes[x * 2 + 1] = level & 0xFF;
    }
    WriteImageRow(image, bytes.data());
    ++rowsOut;
  }
  // Called after the source has delivered every row. If fewer rows came out than the chosen
  // height, it throws MakeError naming the source instead of finishing a short image.
  void Finish(const std::string& source) {
    if (rowsOut != height) throw MakeError(source + ": the depth map ended early");
    FinishImage(image);
  }
};

// Returns an empty string on success, or the message for the first bad value. --dpi is read first
// because --width and --height may be lengths converted at that dpi.
std::string ReadSize(ParsedArguments& parsed, MakeSettings& s) {
  if (parsed.values.count("--dpi")) {
    auto v = ParseDecimal(parsed.values["--dpi"], kMinDpi, kMaxDpi);
    if (!v) return "--dpi takes a number from 10 to 4800";
    s.dpi = *v;
  }
  for (const char* name : {"--width", "--height"}) {
    if (!parsed.values.count(name)) continue;
    const auto v = ParseSide(parsed.values[name], s.dpi, kMaxOutputSide);
    if (!v) return std::string(name) + " takes 1 to 32768 pixels, or a length such as 20cm or 8in";
    (name[2] == 'w' ? s.width : s.height) = *v;
  }
  return "";
}

// Returns 0 on success. On failure it reports the error to err under the command's name and
// returns 1. Finish runs only after ReadDepthSource returns normally.
int WriteDepth(const std::string& source, const std::string& output, const DepthRequest& limits,
               const MakeSettings& size, std::ostream& err) {
  try {
    DepthWriter writer(output, size);
    ReadDepthSource(source, writer, limits);
    writer.Finish(source);
    return 0;
  } catch (const DepthMapError& e) {
    err << "depthweave depth: " << OneLine(e.what()) << "\n";
  } catch (const MakeError& e) {
    err << "depthweave depth: " << OneLine(e.what()) << "\n";
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "depth", e);
  } catch (const HostOutputError& e) {
    ReportHostOutputError(err, "depth", e);
  } catch (const ImageMemoryError& e) {
    err << "depthweave depth: " << OneLine(e.what()) << "\n";
  } catch (const std::bad_alloc&) {
    err << "depthweave depth: not enough memory\n";
  }
  return 1;
}

}  // namespace

// --help is answered before any source or output check, so it works alone. The size options and
// source options are read only after the output name has been accepted.
int RunDepth(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::set<std::string> values = {"-o", "--output", "--width", "--height", "--dpi"};
  values.insert(kSourceValueOptions.begin(), kSourceValueOptions.end());
  ParsedArguments parsed = ParseArguments(args, values, {"--help", "-h"});
  if (!parsed.error.empty()) return ReportUsageError(err, "depth", parsed.error);
  if (std::string problem = EmptyNameProblem(parsed); !problem.empty()) {
    return ReportUsageError(err, "depth", problem);
  }
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kDepthUsage << kSourceOptionsHelp;
    return 0;
  }
  // With --text the words take the place of a source file, and source stays an empty string.
  const bool words = parsed.values.count("--text") > 0;
  if (parsed.positional.size() > 1 || (parsed.positional.empty() && !words)) {
    return ReportUsageError(
        err, "depth", parsed.positional.empty() ? "no source given" : "give exactly one source");
  }
  const std::string source = parsed.positional.empty() ? "" : parsed.positional[0];
  const std::string output = OptionValue(parsed, {"-o", "--output"});
  if (output.empty()) return ReportUsageError(err, "depth", "no output file given (-o DEPTH.png)");
  ImageFileKind kind = ImageFileKind::Png;
  // A name for standard output passes even though it does not end in .png.
  if ((!ImageFileKindOf(output, kind) || kind != ImageFileKind::Png) &&
      !NamesStandardOutput(output)) {
    return ReportUsageError(err, "depth", output + ": the output's name must end in .png");
  }
  if (RefusesBinaryOnTerminal(output, "a PNG image", "depth", err)) return 1;
  MakeSettings size;
  DepthRequest limits;
  std::string problem = ReadSize(parsed, size);
  if (problem.empty()) problem = ReadSourceOptions(parsed, limits);
  if (!problem.empty()) return ReportUsageError(err, "depth", problem);
  // The source is asked for the requested size, and its rows are capped at the largest output
  // side.
  limits.width = size.width, limits.height = size.height;
  limits.maxRows = kMaxOutputSide;
  if (!OutputSparesInputs(output, source, {source}, "depth", err)) return 1;
  if (WriteDepth(source, output, limits, size, err) != 0) return 1;
  // The written file's name is reported only when the image went to a named file, not to standard
  // output.
  if (!NamesStandardOutput(output)) out << OneLine(output) << "\n";
  return 0;
}

}  // namespace dw
