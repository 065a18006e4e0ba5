// depthweave animate: an animated stereogram, one frame for each depth source, in which only
// what moves changes: unchanged rows stay as they were and linked dots keep their colours.
#include <new>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/make_options.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/printable_stream.h"
#include "cli/progress_line.h"
#include "cli/source_options.h"
#include "depth/depth_map.h"
#include "make/animation.h"
#include "make/frame_writers.h"
#include "make/image_output.h"
#include "make/make_error.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/terminal_streams.h"

namespace dw {
namespace {

constexpr const char* kAnimateUsage =
    "Usage: depthweave animate SOURCE... -o OUT [options]\n"
    "       depthweave animate MODEL --turn DEGREES --frames N -o OUT [options]\n"
    "Makes an animated stereogram, one frame for each SOURCE in the order given:\n"
    "anything 'depthweave make' takes (depth maps, depth pictures, 3D models,\n"
    "words), all of one size. Rows whose depth did not change stay as they were, and\n"
    "in the rows that changed each dot keeps its colour where its links allow, so\n"
    "that only what moves changes.\n"
    "\n"
    "Options:\n"
    "  -o OUT                   .png (animated PNG), .gif, .webp (lossless), DIR/\n"
    "                           (numbered PNG frames), or .webm and .mp4 through\n"
    "                           ffmpeg when it is installed\n"
    "  --fps N                  frames a second, 1..100 (default 24)\n"
    "  --turn DEGREES           with one 3D model: spin it this far about its\n"
    "                           vertical axis over the frames, -3600..3600\n"
    "  --frames N               the turntable's frames, 1..100000\n"
    "  --fresh-dots             new random dots in every frame (they flicker), for\n"
    "                           comparison\n"
    "  --width W, --height H, --paper SIZE, --landscape, --margin LENGTH, --dpi D,\n"
    "  --eye-separation LENGTH, --dot-size N, --depth-of-field MU, --oversample K,\n"
    "  --dots KIND, --density N, --seed N, --pattern IMAGE, --pattern-scale F,\n"
    "  --cross-eyed, --guides,\n"
    "  --method METHOD          as for 'depthweave make', for every frame\n"
    "  --quiet                  no progress line on a terminal, and no notes\n"
    "  --help                   show this text\n"
    "\n";

// Every usage problem in this command gives exit code 2 through ReportUsageError.
int UsageError(std::ostream& err, const std::string& problem) {
  return ReportUsageError(err, "animate", problem);
}

// The turntable and the frame rate; returns a problem, empty when all is well.
std::string ReadAnimationOptions(ParsedArguments& parsed, AnimationJob& job) {
  const auto has = [&](const char* name) { return parsed.values.count(name) > 0; };
  if (has("--fps")) {
    auto v = ParseNumber(parsed.values["--fps"], 1, static_cast<int>(kMaxFps));
    if (!v) return "--fps takes a whole number from 1 to 100";
    job.fps = static_cast<uint32_t>(*v);
  }
  // Either option alone is refused. For example, --turn 90 without --frames stops here.
  if (has("--turn") != has("--frames")) return "--turn and --frames go together";
  if (has("--turn")) {
    const std::string& text = parsed.values["--turn"];
    // ParseDecimal takes no sign, so a leading '-' is removed here and put back afterwards. For
    // example, "-12.5" is parsed as "12.5" and stored as -12.5. A bare "-" leaves "", which has no
    // digits and is refused.
    const bool negative = !text.empty() && text[0] == '-';
    auto v = ParseDecimal(negative ? text.substr(1) : text, 0, 3600);
    if (!v) return "--turn takes degrees from -3600 to 3600";
    job.turn = negative ? -*v : *v;
    auto frames = ParseNumber(parsed.values["--frames"], 1, static_cast<int>(kMaxFrames));
    if (!frames) return "--frames takes a whole number from 1 to 100000";
    job.frames = static_cast<uint32_t>(*frames);
    // The source count is checked only after both numbers have parsed, so a bad --frames value is
    // reported before a wrong count.
    if (job.sources.size() != 1) return "--turn spins one model: give exactly one";
  }
  job.freshDots = parsed.flags.count("--fresh-dots") > 0;
  return "";
}

int AnimateWithProgress(AnimationJob& job, AnimationFileKind kind, const std::string& output,
                        bool progress, std::ostream& err) {
  const auto fail = [&err](const std::string& message) {
    err << "depthweave animate: " << OneLine(message) << "\n";
    return 1;
  };
  // line is a local of the try block, so it is destroyed before any handler below writes its
  // message.
  try {
    TerminalProgress line(progress, StandardErrorColumns(), WriteToStandardError);
    job.progress = [&line](uint64_t done, uint64_t total) { line.Update(done, total); };
    std::unique_ptr<FrameWriter> writer = MakeFrameWriter(kind, output);
    MakeAnimation(job, *writer);
  } catch (const DepthMapError& e) {
    return fail(e.what());
  } catch (const MakeError& e) {
    return fail(e.what());
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "animate", e);
    return 1;
  } catch (const HostOutputError& e) {
    ReportHostOutputError(err, "animate", e);
    return 1;
  } catch (const ImageMemoryError& e) {
    return fail(e.what());
  } catch (const std::bad_alloc&) {
    return fail("not enough memory");
  }
  return 0;
}

}  // namespace

int RunAnimate(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::set<std::string> values = {
      "-o",       "--output",         "--width",          "--height",
      "--dpi",    "--eye-separation", "--depth-of-field", "--oversample",
      "--dots",   "--density",        "--seed",           "--pattern",
      "--method", "--paper",          "--margin",         "--dot-size",
      "--fps",    "--turn",           "--frames",         "--pattern-scale"};
  // The source options are added to the value options, so they are parsed here and read later by
  // ReadSourceOptions.
  values.insert(kSourceValueOptions.begin(), kSourceValueOptions.end());
  ParsedArguments parsed = ParseArguments(
      args, values,
      {"--cross-eyed", "--guides", "--landscape", "--quiet", "--fresh-dots", "--help", "-h"});
  // A parse error and empty values are reported before --help is looked at. For example, "animate
  // --bogus --help" reports the unknown option rather than printing the usage.
  if (!parsed.error.empty()) return UsageError(err, parsed.error);
  if (std::string problem = EmptyNameProblem(parsed); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kAnimateUsage << kSourceOptionsHelp;
    return 0;
  }
  AnimationJob job;
  job.sources = parsed.positional;
  // Words alone: one frame of them, or a turntable of nothing but words is refused below.
  if (job.sources.empty() && parsed.values.count("--text") > 0) job.sources.push_back("");
  if (job.sources.empty()) return UsageError(err, "no depth sources given");
  const std::string output = OptionValue(parsed, {"-o", "--output"});
  if (output.empty()) return UsageError(err, "no output given (-o OUT.png, .gif, .webp or DIR/)");
  AnimationFileKind kind;
  // The output kind is decided from the name's ending alone, before any settings are read.
  if (!AnimationFileKindOf(output, kind)) {
    return UsageError(err, output +
                               ": the output's name must end in .png, .gif, .webp, .webm, "
                               ".mp4 or /");
  }
  // Make settings, source options and animation options are read in this order, and the first
  // problem stops the command.
  if (const std::string problem = ReadMakeSettings(parsed, job.settings); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (const std::string problem = ReadSourceOptions(parsed, job.source); !problem.empty()) {
    return UsageError(err, problem);
  }
  if (const std::string problem = ReadAnimationOptions(parsed, job); !problem.empty()) {
    return UsageError(err, problem);
  }
  std::vector<std::string> inputs = job.sources;
  // The pattern is passed as an input too, even when job.settings.pattern is empty. A folder
  // output skips this check.
  inputs.push_back(job.settings.pattern);
  if (kind != AnimationFileKind::Folder &&
      !OutputSparesInputs(output, job.sources[0], inputs, "animate", err)) {
    return 1;
  }
  const bool quiet = parsed.flags.count("--quiet") > 0;
  // With --quiet, job.note stays empty and no notes are written.
  if (!quiet) job.note = [&err](const std::string& line) { err << OneLine(line) << "\n"; };
  // The progress line appears only without --quiet and when standard error is a terminal.
  const bool progress = !quiet && StandardErrorIsTerminal();
  if (const int code = AnimateWithProgress(job, kind, output, progress, err); code != 0) {
    return code;
  }
  // On success the output's name is the only thing written to out.
  out << OneLine(output) << "\n";
  return 0;
}

}  // namespace dw
