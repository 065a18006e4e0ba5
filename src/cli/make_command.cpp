// depthweave make: a stereogram of any size from a grey depth map or a depth picture, linked
// symmetrically with hidden surfaces removed, oversampled, in dots or a pattern, as PNG or PDF.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/lengths.h"
#include "cli/make_options.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/printable_stream.h"
#include "cli/progress_line.h"
#include "cli/source_options.h"
#include "depth/depth_map.h"
#include "make/image_output.h"
#include "make/make_error.h"
#include "make/make_stereogram.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/standard_output.h"
#include "platform/host/terminal_streams.h"

namespace dw {
namespace {

constexpr const char* kMakeUsage =
    "Usage: depthweave make DEPTH -o OUT.(png|pdf) [options]\n"
    "       depthweave make --text WORDS -o OUT.(png|pdf) [options]\n"
    "Makes a random-dot stereogram from a depth map: a grey image (PNG of any bit\n"
    "depth or colour type, PGM P2/P5, JPEG, TIFF of 8 or 16 bits or floating point\n"
    "0..1, WebP; colour counts by its luminance), white near and black far, a depth\n"
    "picture (.RLE, level 63 near), a 3D model (OBJ, STL, PLY, glTF, GLB; drawn at\n"
    "1024 x 768 unless --width or --height say otherwise), or words. Each point is\n"
    "shown by a pair of pixels that both eyes can see; points one eye cannot see\n"
    "are left out.\n"
    "\n"
    "Options:\n"
    "  -o OUT                   the stereogram: .png, or .pdf (one page of its\n"
    "                           printed size); - writes a PNG to standard output\n"
    "  --width W, --height H    output size: pixels, or a length at --dpi (20cm,\n"
    "                           8in, 150mm); default the depth map's, and one of\n"
    "                           them alone keeps the aspect ratio; at most 32768\n"
    "                           pixels on a side\n"
    "  --paper SIZE             fill the paper inside its margins at --dpi, keeping\n"
    "                           the aspect ratio: a4, a3, a5, letter, legal or\n"
    "                           tabloid; a PDF is then a page of the paper's size\n"
    "  --landscape              the paper turned sideways\n"
    "  --margin LENGTH          the paper's unprinted edge (default 1cm)\n"
    "  --dpi D                  printing resolution, 10..4800 (default 100)\n"
    "  --eye-separation LENGTH  distance of the eyes, 0.5..10 inches (default 2.5;\n"
    "                           a bare number is inches, or 6.3cm, 63mm, 250px)\n"
    "  --dot-size N             random dots of N x N pixels, 1..256 (default about\n"
    "                           1/100 inch: 1 at 100 dpi, 3 at 300)\n"
    "  --depth-of-field MU      depth from the far plane to the nearest point, as a\n"
    "                           share of the distance from the eyes to the far\n"
    "                           plane, 0.1..1 (default 0.3333)\n"
    "  --oversample K           links on rows K times wider, K pixels averaged into\n"
    "                           one, 1..16 (default 4); width x K at most 262144\n"
    "  --dots KIND              black-white (default), grey or colour\n"
    "  --density N              white dots in 256 for black-white dots, 0..255\n"
    "                           (default 128)\n"
    "  --seed N                 random dots from seed N, 0..18446744073709551615\n"
    "                           (default 1994): the same inputs always give the same\n"
    "                           file\n"
    "  --pattern IMAGE          a pattern instead of random dots (PNG, JPEG, WebP,\n"
    "                           PPM, PGM; TIFF as grey), at most 4194304 pixels; its\n"
    "                           texture follows the links, each repeat 1/16 inch\n"
    "                           higher than the one on its left\n"
    "  --pattern-scale F        output pixels to a pattern pixel, 0.01..100\n"
    "                           (default: the pattern is as wide as the far-plane\n"
    "                           separation)\n"
    "  --cross-eyed             for viewing with crossed eyes (depth reversed)\n"
    "  --guides                 two dots above the picture, one far-plane separation\n"
    "                           apart\n"
    "  --method METHOD          symmetric (default), or left-to-right: each dot\n"
    "                           copies the one a separation to its left, as the\n"
    "                           program's own views do\n"
    "  --quiet                  no progress line on a terminal, and no notes\n"
    "  --help                   show this text\n"
    "\n";

// Every usage error in this command is reported under the name make.
int UsageError(std::ostream& err, const std::string& problem) {
  return ReportUsageError(err, "make", problem);
}

// Only digits are accepted, so strtoull never sees a sign or leading space it would otherwise
// take; 20 digits reach 18446744073709551615, and a larger 20-digit number makes strtoull set
// errno to ERANGE.
std::optional<uint64_t> ParseSeed(const std::string& text) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  // errno is cleared first because strtoull sets it only on failure; a stale value would refuse a
  // good seed.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno != 0) return std::nullopt;
  return value;
}

// The printable area of the paper at the dpi, and the page in points.
std::string ReadPaper(ParsedArguments& parsed, MakeSettings& s) {
  const auto has = [&](const char* name) { return parsed.values.count(name) > 0; };
  const bool landscape = parsed.flags.count("--landscape") > 0;
  if (!has("--paper")) {
    // Without --paper, --landscape and --margin have nothing to act on and are refused rather than
    // ignored.
    if (landscape || has("--margin")) return "--landscape and --margin are for --paper";
    return "";
  }
  // --paper fixes both sides itself.
  if (has("--width") || has("--height")) {
    return "--paper sets the size: drop --width and --height";
  }
  const PaperSize* paper = FindPaper(parsed.values["--paper"]);
  if (paper == nullptr) return "--paper takes a4, a3, a5, letter, legal or tabloid";
  // The default margin is 1 cm written in inches (1 / 2.54).
  double margin = 1 / 2.54;
  if (has("--margin")) {
    const std::optional<Length> m = ParseLength(parsed.values["--margin"], LengthUnit::Inches);
    if (!m) return "--margin takes a length (1cm, 0.5in, 10mm, 50px)";
    // A px margin is converted at s.dpi, which ReadSizeSettings has already read before calling
    // here.
    margin = LengthInInches(*m, s.dpi);
  }
  // Landscape swaps the portrait sides of the table.
  const double width = landscape ? paper->height : paper->width;
  const double height = landscape ? paper->width : paper->height;
  // The small addition keeps a product that should be whole but falls just below it from being
  // floored one pixel short. Example: A4 at 100 dpi with the 1 cm margin gives (8.268 − 0.787) ×
  // 100 ≈ 748.0, so 748 pixels wide, and 1090 high.
  const double fitWidth = std::floor((width - 2 * margin) * s.dpi + 1e-6);
  const double fitHeight = std::floor((height - 2 * margin) * s.dpi + 1e-6);
  if (fitWidth < 1 || fitHeight < 1) return "--margin leaves no room on the paper";
  // Only the larger side needs checking against the output limit.
  if (std::max(fitWidth, fitHeight) > kMaxOutputSide) {
    return "the paper would be more than " + std::to_string(kMaxOutputSide) +
           " pixels on a side at this --dpi (give a lower one)";
  }
  // The checks above keep both values from 1 to kMaxOutputSide, so the casts to uint32_t keep them
  // whole.
  s.fitWidth = static_cast<uint32_t>(fitWidth);
  s.fitHeight = static_cast<uint32_t>(fitHeight);
  // PDF pages are measured in points, 72 to the inch: A4 is about 595 by 842.
  s.pageWidth = width * 72;
  s.pageHeight = height * 72;
  return "";
}

// The picture's size, resolution, eye separation and dots, lengths converted at --dpi wherever
// it stands; returns a problem, empty when all is well.
std::string ReadSizeSettings(ParsedArguments& parsed, MakeSettings& s) {
  const auto has = [&](const char* name) { return parsed.values.count(name) > 0; };
  // --dpi is read before any length so that --width, --height, --eye-separation and a px margin
  // convert at the resolution given, not the default.
  if (has("--dpi")) {
    auto v = ParseDecimal(parsed.values["--dpi"], kMinDpi, kMaxDpi);
    if (!v) return "--dpi takes a number from 10 to 4800";
    s.dpi = *v;
  }
  if (has("--width")) {
    // ParseSide rounds the side and bounds it to 1..kMaxOutputSide pixels.
    auto v = ParseSide(parsed.values["--width"], s.dpi, kMaxOutputSide);
    if (!v) return "--width takes 1 to 32768 pixels, or a length such as 20cm or 8in";
    s.width = *v;
  }
  if (has("--height")) {
    auto v = ParseSide(parsed.values["--height"], s.dpi, kMaxOutputSide);
    if (!v) return "--height takes 1 to 32768 pixels, or a length such as 20cm or 8in";
    s.height = *v;
  }
  if (has("--eye-separation")) {
    const auto length = ParseLength(parsed.values["--eye-separation"], LengthUnit::Inches);
    // A bare number counts as inches; the range check applies to the converted value, so 63mm
    // (about 2.48 in) passes, and so does 300px at 100 dpi (3 in).
    const double inches = length ? LengthInInches(*length, s.dpi) : 0;
    if (!length || inches < kMinEyeSeparation || inches > kMaxEyeSeparation) {
      return "--eye-separation takes 0.5 to 10 inches (2.5, 6.3cm, 63mm, 250px)";
    }
    s.eyeSeparation = inches;
  }
  // The default dot is about a hundredth of an inch: 100 dpi gives 1, 150 gives 2 (1.5 rounds up),
  // 300 gives 3, and 10 dpi rounds to 0 and is raised to 1.
  s.dotSize = std::max(1, static_cast<int>(std::lround(s.dpi / 100)));
  if (has("--dot-size")) {
    auto v = ParseNumber(parsed.values["--dot-size"], 1, kMaxDotSize);
    if (!v) return "--dot-size takes a whole number of pixels from 1 to 256";
    s.dotSize = *v;
  }
  // The paper comes last since it needs the final dpi and must see whether --width or --height
  // were given.
  return ReadPaper(parsed, s);
}

}  // namespace

// Options are read in a fixed order because later checks depend on earlier ones: --density is
// judged against the --dots already read, and --pattern-scale against --pattern; the first problem
// found is returned and later options are left unread.
std::string ReadMakeSettings(ParsedArguments& parsed, MakeSettings& s) {
  const auto has = [&](const char* name) { return parsed.values.count(name) > 0; };
  if (std::string problem = ReadSizeSettings(parsed, s); !problem.empty()) return problem;
  if (has("--depth-of-field")) {
    auto v = ParseDecimal(parsed.values["--depth-of-field"], kMinDepthOfField, kMaxDepthOfField);
    if (!v) return "--depth-of-field takes a number from 0.1 to 1";
    s.depthOfField = *v;
  }
  if (has("--oversample")) {
    auto v = ParseNumber(parsed.values["--oversample"], 1, kMaxOversample);
    if (!v) return "--oversample takes a whole number from 1 to 16";
    s.oversample = *v;
  }
  if (has("--dots")) {
    const std::string& kind = parsed.values["--dots"];
    if (kind == "black-white") {
      s.dots = DotKind::BlackWhite;
    } else if (kind == "grey" || kind == "gray") {
      s.dots = DotKind::Grey;
    } else if (kind == "colour" || kind == "color") {
      s.dots = DotKind::Colour;
    } else {
      return "--dots takes black-white, grey or colour";
    }
  }
  if (has("--density")) {
    auto v = ParseNumber(parsed.values["--density"], 0, 255);
    if (!v) return "--density takes a whole number from 0 to 255";
    // Density given with grey or colour dots is refused rather than ignored.
    if (s.dots != DotKind::BlackWhite) return "--density is for black-white dots only";
    s.density = *v;
  }
  if (has("--seed")) {
    auto v = ParseSeed(parsed.values["--seed"]);
    if (!v) return "--seed takes a whole number from 0 to 18446744073709551615";
    s.seed = *v;
  }
  if (has("--pattern")) {
    s.pattern = parsed.values["--pattern"];
    if (s.pattern.empty()) return "--pattern needs an image";
    // The options that shape the dots conflict with a pattern; the check looks at the options
    // given, not at s, since dotSize always holds a default.
    if (has("--dots") || has("--density") || has("--dot-size"))
      return "--pattern replaces the dots: drop --dots, --density and --dot-size";
  }
  if (has("--pattern-scale")) {
    auto v = ParseDecimal(parsed.values["--pattern-scale"], kMinPatternScale, kMaxPatternScale);
    if (!v) return "--pattern-scale takes a number from 0.01 to 100";
    if (s.pattern.empty()) return "--pattern-scale is for --pattern";
    s.patternScale = *v;
  }
  if (has("--method")) {
    const std::string& method = parsed.values["--method"];
    if (method == "symmetric") {
      s.method = LinkMethod::Symmetric;
    } else if (method == "left-to-right") {
      s.method = LinkMethod::LeftToRight;
    } else {
      return "--method takes symmetric or left-to-right";
    }
  }
  // Flags are assigned outright, so an absent flag leaves the setting false.
  s.crossEyed = parsed.flags.count("--cross-eyed") > 0;
  s.guides = parsed.flags.count("--guides") > 0;
  return "";
}

namespace {

// Makes the stereogram, with a progress line on the terminal when `progress`; the line is gone
// before any message. 0, or 1 when the picture was not made (the reason said on err).
int MakeWithProgress(MakeJob& job, bool progress, std::ostream& err) {
  try {
    // The progress line is declared inside the try block, so it is destroyed during unwinding
    // before any handler below writes its message.
    TerminalProgress line(progress, StandardErrorColumns(), WriteToStandardError);
    // Each progress report from MakeStereogram is passed on, as done and total, to the line.
    job.progress = [&line](uint64_t done, uint64_t total) { line.Update(done, total); };
    MakeStereogram(job);
  } catch (const DepthMapError& e) {
    err << "depthweave make: " << OneLine(e.what()) << "\n";
    return 1;
  } catch (const MakeError& e) {
    err << "depthweave make: " << OneLine(e.what()) << "\n";
    return 1;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "make", e);
    return 1;
  } catch (const HostOutputError& e) {
    ReportHostOutputError(err, "make", e);
    return 1;
  } catch (const ImageMemoryError& e) {
    err << "depthweave make: " << OneLine(e.what()) << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "depthweave make: not enough memory\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunMake(const Arguments& args, std::ostream& out, std::ostream& err) {
  // The command's own value options; the source options are merged in below so one parse covers
  // both.
  std::set<std::string> values = {"-o",
                                  "--output",
                                  "--width",
                                  "--height",
                                  "--dpi",
                                  "--eye-separation",
                                  "--depth-of-field",
                                  "--oversample",
                                  "--dots",
                                  "--density",
                                  "--seed",
                                  "--pattern",
                                  "--method",
                                  "--paper",
                                  "--margin",
                                  "--dot-size",
                                  "--pattern-scale"};
  values.insert(kSourceValueOptions.begin(), kSourceValueOptions.end());
  ParsedArguments parsed = ParseArguments(
      args, values, {"--cross-eyed", "--guides", "--landscape", "--quiet", "--help", "-h"});
  // Usage problems are checked before --help, so a malformed command line is reported even when
  // --help is among its words.
  if (!parsed.error.empty()) return UsageError(err, parsed.error);
  if (std::string problem = EmptyNameProblem(parsed); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kMakeUsage << kSourceOptionsHelp;
    return 0;
  }
  // With --text the words are the source and no depth map is needed.
  const bool words = parsed.values.count("--text") > 0;
  if (parsed.positional.size() > 1 || (parsed.positional.empty() && !words)) {
    return UsageError(
        err, parsed.positional.empty() ? "no depth map given" : "give exactly one depth map");
  }
  MakeJob job;
  if (!parsed.positional.empty()) job.depthPath = parsed.positional[0];
  job.outputPath = OptionValue(parsed, {"-o", "--output"});
  if (job.outputPath.empty())
    return UsageError(err, "no output file given (-o OUT.png or OUT.pdf)");
  // Standard output is a PNG unless its name says otherwise (the file it writes to, named).
  if (!ImageFileKindOf(job.outputPath, job.kind)) {
    // A name with neither extension is accepted only when it denotes standard output, which then
    // gets a PNG.
    if (!NamesStandardOutput(job.outputPath)) {
      return UsageError(err, job.outputPath + ": the output's name must end in .png or .pdf");
    }
    job.kind = ImageFileKind::Png;
  }
  const char* what = job.kind == ImageFileKind::Pdf ? "a PDF document" : "a PNG image";
  // The kind is settled by now, so the check can name it ("a PDF document" or "a PNG image") in
  // its message.
  if (RefusesBinaryOnTerminal(job.outputPath, what, "make", err)) return 1;
  if (const std::string problem = ReadMakeSettings(parsed, job.settings); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (const std::string problem = ReadSourceOptions(parsed, job.source); !problem.empty()) {
    return UsageError(err, problem);
  }
  // Both files the job reads, the depth map and any pattern image, are passed so the output can be
  // compared with each.
  if (!OutputSparesInputs(job.outputPath, job.depthPath, {job.depthPath, job.settings.pattern},
                          "make", err)) {
    return 1;
  }
  const bool quiet = parsed.flags.count("--quiet") > 0;
  // The note callback writes each note as one line on err; with --quiet it stays unset.
  if (!quiet) job.note = [&err](const std::string& line) { err << OneLine(line) << "\n"; };
  // The progress line is shown only when not quiet and standard error is a terminal, so redirected
  // error output gets none.
  const bool progress = !quiet && StandardErrorIsTerminal();
  if (const int code = MakeWithProgress(job, progress, err); code != 0) return code;
  // On success the output's name is echoed on out, except when the picture itself went to standard
  // output.
  if (!NamesStandardOutput(job.outputPath)) out << OneLine(job.outputPath) << "\n";
  return 0;
}

}  // namespace dw
