// depthweave encode: a depth picture from a grey depth map (white near, black far). The map is
// averaged onto the picture's grid of source samples and written by the depth-picture writer;
// the file appears only once it is complete.
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/file_kinds.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/printable_stream.h"
#include "depth/depth_map.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/standard_output.h"
#include "rle/picture_writer.h"

namespace dw {
namespace {

constexpr const char* kEncodeUsage =
    "Usage: depthweave encode DEPTH -o OUT.RLE [--title T] [--hfactor N]\n"
    "                         [--vfactor N] [--stretch]\n"
    "Makes a depth picture from a grey depth map: white is near (level 63), black\n"
    "far (0). The map (PNG, PGM P2/P5, JPEG, TIFF or WebP; colour counts by its\n"
    "luminance) is averaged onto 512/hfactor x 512/vfactor samples, as large as fits\n"
    "keeping its aspect ratio, the rest far (0).\n"
    "\n"
    "Options:\n"
    "  -o OUT        the depth picture to write; '-' for standard output\n"
    "  --title T     its title (default: the depth map's name without its extension)\n"
    "  --hfactor N   horizontal repeat factor: 1, 2, 4, 8, 16, 32 or 64 (default 1)\n"
    "  --vfactor N   vertical repeat factor: 1..93 (default 1)\n"
    "  --stretch     stretch the map over the whole picture instead\n"
    "  --help        show this text\n";

constexpr int kPictureRows = 512;

// The depth map's name without folder and extension, made fit to be a title: control
// characters, and the characters a PostScript caption cannot take as they stand, are replaced.
std::string TitleFromPath(const std::string& path) {
  std::string name = NamePart(path);
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  if (name.size() > kMaxTitleLength) name.resize(kMaxTitleLength);
  for (char& c : name) {
    if (static_cast<uint8_t>(c) < 32) c = '_';
    if (c == '(') c = '[';
    if (c == ')') c = ']';
    if (c == '\\') c = '/';
  }
  return name.empty() ? std::string("Depth map") : name;
}

// The repeat factors from the options; a problem, or "" when they are good.
std::string ReadFactors(ParsedArguments& parsed, DepthSource& source) {
  if (parsed.values.count("--hfactor")) {
    std::optional<int> h = ParseNumber(parsed.values["--hfactor"], 1, 64);
    if (!h || 512 % *h != 0) return "--hfactor must be 1, 2, 4, 8, 16, 32 or 64";
    source.horizontalFactor = *h;
  }
  if (parsed.values.count("--vfactor")) {
    std::optional<int> v = ParseNumber(parsed.values["--vfactor"], 1, 93);
    if (!v) return "--vfactor must be a whole number from 1 to 93";
    source.verticalFactor = *v;
  }
  return "";
}

}  // namespace

int RunEncode(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(
      args, {"-o", "--output", "--title", "--hfactor", "--vfactor"}, {"--stretch", "--help", "-h"});
  if (!parsed.error.empty()) return ReportUsageError(err, "encode", parsed.error);
  if (std::string problem = EmptyNameProblem(parsed); !problem.empty()) {
    return ReportUsageError(err, "encode", problem);
  }
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kEncodeUsage;
    return 0;
  }
  if (parsed.positional.size() != 1) {
    return ReportUsageError(
        err, "encode",
        parsed.positional.empty() ? "no depth map given" : "give exactly one depth map");
  }
  const std::string input = parsed.positional[0];
  const std::string output = OptionValue(parsed, {"-o", "--output"});
  if (output.empty()) return ReportUsageError(err, "encode", "no output file given (-o OUT.RLE)");
  if (!OutputSparesInputs(output, input, {input}, "encode", err)) return 1;
  if (const std::string name = OutputFormatProblem(output, {"rle"}); !name.empty()) {
    return ReportUsageError(err, "encode", name);
  }

  DepthSource source;
  if (const std::string problem = ReadFactors(parsed, source); !problem.empty()) {
    return ReportUsageError(err, "encode", problem);
  }
  if (parsed.values.count("--title")) {
    source.title = parsed.values["--title"];
    try {
      CheckTitle(source.title);
    } catch (const std::invalid_argument& e) {
      return ReportUsageError(err, "encode", std::string("bad --title: ") + e.what());
    }
  } else {
    source.title = TitleFromPath(input);
  }

  // A vertical factor that does not divide 512 cannot give exactly 512 rows; the picture
  // stops short rather than running past the 512 rows a print declares.
  const int rows = kPictureRows / source.verticalFactor;
  if (rows * source.verticalFactor != kPictureRows) {
    err << "depthweave encode: note: the vertical factor " << source.verticalFactor
        << " does not divide 512; the picture has " << rows * source.verticalFactor << " rows\n";
  }
  try {
    DepthMapFit fit;
    fit.keepAspect = parsed.flags.count("--stretch") == 0;
    fit.sampleWidth = source.horizontalFactor;
    fit.sampleHeight = source.verticalFactor;
    source.rows = ReadDepthMap(input, static_cast<uint32_t>(kPictureRows / source.horizontalFactor),
                               static_cast<uint32_t>(rows), kMaxDepthMapPixels, fit);
    const std::string bytes = WriteDepthPicture(source);
    const DosState dos = HostFileAccess();
    TextFileWriter writer;
    CreateTextFile(writer, dos, output);
    WriteText(writer, bytes);
    CloseTextFile(writer);
  } catch (const DepthMapError& e) {
    err << "depthweave encode: " << OneLine(e.what()) << "\n";
    return 1;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "encode", e);
    return 1;
  } catch (const std::bad_alloc&) {
    err << "depthweave encode: " << OneLine(input) << ": not enough memory to read the depth map\n";
    return 1;
  }
  if (!NamesStandardOutput(output)) out << OneLine(output) << "\n";
  return 0;
}

}  // namespace dw
