// depthweave reveal: the depth hidden in a stereogram made by anyone, as a 16-bit grey PNG, and
// views of it that need no trained eyes (a red/cyan anaglyph, a side-by-side pair).
#include <cmath>
#include <iomanip>
#include <new>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/printable_stream.h"
#include "depth/depth_map.h"
#include "make/image_output.h"
#include "make/make_settings.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/standard_output.h"
#include "reveal/reveal_depth.h"
#include "reveal/stereo_views.h"

namespace dw {
namespace {

// Nothing in this text is checked against the code; the ranges it gives are enforced in
// ReadSettings.
constexpr const char* kRevealUsage =
    "Usage: depthweave reveal IMAGE -o DEPTH.png [options]\n"
    "Reads the depth hidden in a stereogram (PNG, PGM, PPM, JPEG, TIFF or WebP;\n"
    "random dots of any kind or a pattern, made by any program) and writes it as a\n"
    "16-bit grey PNG, white near, the far plane black. The far plane's separation\n"
    "is found in the picture and said on standard error.\n"
    "\n"
    "Options:\n"
    "  -o OUT                 the depth map, a .png; - writes it to standard output\n"
    "  --anaglyph OUT         a red/cyan anaglyph of the stereogram's dots, a .png\n"
    "  --pair OUT             the left and right views side by side, a .png\n"
    "  --cross-eyed           the pair for crossed eyes (right view on the left)\n"
    "  --separation PX        the far plane's separation in pixels, instead of\n"
    "                         finding it (2 to half the picture's width)\n"
    "  --depth-of-field MU    the geometry the stereogram was made with, as make's\n"
    "                         option (0.1 to 1, default 0.3333)\n"
    "  --help                 show this text\n"
    "\n"
    "A picture without a repeating pattern is refused, and nothing is written.\n"
    "At most 40 million pixels.\n";

// An empty name means that output was not asked for; each step below skips it.
struct RevealOutputs {
  std::string depth, anaglyph, pair;
};

// The outputs asked for, begun together and written a row at a time as each row is made, and
// finished only when every row of every one is written: an output that cannot be made stops
// the others before any of them takes its name.
void WriteOutputs(const RevealOutputs& o, const StereoImage& picture, const RevealedDepth& depth,
                  double mu, bool crossEyed) {
  const uint32_t width = picture.width, height = picture.height;
  ImageOutput depthImage, anaglyph, pair;
  // Nothing is begun for an output that was not asked for, so every later use of that ImageOutput
  // is also guarded by its name being non-empty.
  const auto begin = [&](ImageOutput& image, const std::string& path, PixelLayout layout,
                         uint32_t w) {
    if (path.empty()) return;
    ImageFormat format;
    format.layout = layout;
    format.width = w, format.height = height;
    BeginImage(image, path, format);
  };
  begin(depthImage, o.depth, PixelLayout::Grey16, width);
  begin(anaglyph, o.anaglyph, PixelLayout::Rgb, width);
  // The pair image is twice as wide as the stereogram, since it holds both views side by side.
  begin(pair, o.pair, PixelLayout::Rgb, width * 2);
  // The depth levels for the whole picture are made only when a depth map was asked for.
  const std::vector<uint16_t> levels =
      o.depth.empty() ? std::vector<uint16_t>() : DepthLevels(depth, mu);
  // One buffer serves all three outputs, sized for the widest row: the pair's 2 x width RGB pixels
  // take 6 bytes per input pixel, e.g. width 100 gives 600 bytes, while Grey16 needs 200 and the
  // anaglyph 300.
  std::vector<uint8_t> row(size_t{width} * 6);
  for (uint32_t y = 0; y < height; ++y) {
    if (!o.depth.empty()) {
      const uint16_t* level = levels.data() + size_t{y} * width;
      for (uint32_t x = 0; x < width; ++x) {
        // Each 16-bit level is written high byte first: 0x1234 gives 0x12 then 0x34.
        row[x * 2] = static_cast<uint8_t>(level[x] >> 8), row[x * 2 + 1] = level[x] & 0xFF;
      }
      WriteImageRow(depthImage, row.data());
    }
    if (!o.anaglyph.empty()) {
      AnaglyphRow(picture, depth, y, row.data());
      WriteImageRow(anaglyph, row.data());
    }
    if (!o.pair.empty()) {
      PairRow(picture, depth, y, crossEyed, row.data());
      WriteImageRow(pair, row.data());
    }
  }
  // Images are finished only after every row of every output is written, so a failure midway
  // throws before any of them is finished.
  if (!o.depth.empty()) FinishImage(depthImage);
  if (!o.anaglyph.empty()) FinishImage(anaglyph);
  if (!o.pair.empty()) FinishImage(pair);
}

int Reveal(const std::string& input, const RevealOutputs& outputs, const RevealSettings& settings,
           bool crossEyed, std::ostream& err) {
  try {
    // The image is read and its depth found before any output is begun, so a picture that is
    // refused leaves no file.
    const StereoImage image = ReadStereoImage(input);
    const RevealedDepth depth = RevealDepth(image, settings);
    // The separation is shown with one decimal, e.g. "far plane separation 84.0 pixels".
    err << "depthweave reveal: far plane separation " << std::fixed << std::setprecision(1)
        << depth.farSeparation << " pixels";
    // The rise is mentioned only when it is not zero.
    if (depth.rise != 0) err << ", rising " << depth.rise << " rows a separation";
    err << "\n";
    // The depth of field passes to the outputs because the levels written depend on the geometry,
    // not only on the separations found.
    WriteOutputs(outputs, image, depth, settings.depthOfField, crossEyed);
    return 0;
  } catch (const NoStereogramError& e) {
    err << "depthweave reveal: " << OneLine(input) << ": " << OneLine(e.what()) << "\n";
  } catch (const DepthMapError& e) {
    err << "depthweave reveal: " << OneLine(e.what()) << "\n";
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "reveal", e);
  } catch (const HostOutputError& e) {
    ReportHostOutputError(err, "reveal", e);
  } catch (const ImageMemoryError& e) {
    err << "depthweave reveal: " << OneLine(e.what()) << "\n";
  } catch (const std::bad_alloc&) {
    err << "depthweave reveal: not enough memory\n";
  }
  // Every caught failure has already been reported on err by its catch clause and ends here with
  // 1; only a full success returns 0.
  return 1;
}

std::string ReadSettings(ParsedArguments& parsed, RevealSettings& settings) {
  if (parsed.values.count("--depth-of-field")) {
    // The value must lie from kMinDepthOfField to kMaxDepthOfField; ParseDecimal gives no value
    // for anything outside or unreadable, which becomes the error text.
    auto v = ParseDecimal(parsed.values["--depth-of-field"], kMinDepthOfField, kMaxDepthOfField);
    if (!v) return "--depth-of-field takes a number from 0.1 to 1";
    settings.depthOfField = *v;
  }
  if (parsed.values.count("--separation")) {
    // The separation accepts at least 2 and at most kMaxDepthMapSide; without the option, settings
    // keep their own value.
    auto v = ParseDecimal(parsed.values["--separation"], 2, kMaxDepthMapSide);
    if (!v) return "--separation takes a number of pixels, at least 2";
    settings.separation = *v;
  }
  return "";
}

// Each output must be a PNG name (or '-' for the depth map: one stream holds one picture),
// none the same as another.
std::string CheckOutputs(const RevealOutputs& o) {
  // The option name and address are paired so that the test below can tell the depth output from
  // the others by address.
  const std::pair<const char*, const std::string*> named[] = {
      {"-o", &o.depth}, {"--anaglyph", &o.anaglyph}, {"--pair", &o.pair}};
  for (const auto& [option, path] : named) {
    if (path->empty()) continue;
    ImageFileKind kind = ImageFileKind::Png;
    // '-' is accepted only for the depth map; for --anaglyph or --pair it fails the PNG-name check
    // below.
    if (path == &o.depth && NamesStandardOutput(*path)) continue;
    if (!ImageFileKindOf(*path, kind) || kind != ImageFileKind::Png) {
      return *path + ": the output's name must end in .png";
    }
  }
  // Names are compared as given, so only identical spellings count as the same; empty names,
  // meaning outputs not asked for, never match.
  if ((!o.depth.empty() && (o.depth == o.anaglyph || o.depth == o.pair)) ||
      (!o.anaglyph.empty() && o.anaglyph == o.pair)) {
    return "two outputs have the same name";
  }
  return "";
}

}  // namespace

int RunReveal(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(
      args, {"-o", "--output", "--anaglyph", "--pair", "--separation", "--depth-of-field"},
      {"--help", "-h", "--cross-eyed"});
  // Parsing errors and empty names are reported before --help is looked at, so --help does not
  // hide a bad argument.
  if (!parsed.error.empty()) return ReportUsageError(err, "reveal", parsed.error);
  if (std::string problem = EmptyNameProblem(parsed); !problem.empty()) {
    return ReportUsageError(err, "reveal", problem);
  }
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kRevealUsage;
    return 0;
  }
  // With no positional argument or with more than one, the message says which case it was.
  if (parsed.positional.size() != 1) {
    return ReportUsageError(
        err, "reveal",
        parsed.positional.empty() ? "no stereogram given" : "give exactly one stereogram");
  }
  const std::string input = parsed.positional[0];
  RevealOutputs outputs;
  outputs.depth = OptionValue(parsed, {"-o", "--output"});
  outputs.anaglyph = OptionValue(parsed, {"--anaglyph"});
  outputs.pair = OptionValue(parsed, {"--pair"});
  // At least one of the three outputs is required; any one alone is enough.
  if (outputs.depth.empty() && outputs.anaglyph.empty() && outputs.pair.empty()) {
    return ReportUsageError(err, "reveal", "no output file given (-o DEPTH.png)");
  }
  RevealSettings settings;
  // Output names are checked before the settings, so a bad name is the problem reported when both
  // are wrong.
  std::string problem = CheckOutputs(outputs);
  if (problem.empty()) problem = ReadSettings(parsed, settings);
  if (!problem.empty()) return ReportUsageError(err, "reveal", problem);
  // Every output is checked before the stereogram is read, so a refused output stops the run
  // before any work.
  for (const std::string* path : {&outputs.depth, &outputs.anaglyph, &outputs.pair}) {
    if (path->empty()) continue;
    if (RefusesBinaryOnTerminal(*path, "a PNG image", "reveal", err)) return 1;
    // No output may be the input file itself, since it is read from while the outputs are written.
    if (!OutputSparesInputs(*path, input, {input}, "reveal", err)) return 1;
  }
  // Reveal has already reported its failure on err, so only the exit status is left to give.
  if (Reveal(input, outputs, settings, parsed.flags.count("--cross-eyed") > 0, err) != 0) {
    return 1;
  }
  // The names are listed only after every output has been written, and standard output is not
  // listed, since it carries the image itself.
  for (const std::string* path : {&outputs.depth, &outputs.anaglyph, &outputs.pair}) {
    if (!path->empty() && !NamesStandardOutput(*path)) out << OneLine(*path) << "\n";
  }
  return 0;
}

}  // namespace dw
