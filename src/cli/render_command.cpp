// depthweave render: a screen view as the screen stands when its closing prompt appears, or
// the print as a one-bit image with the same dots as the PostScript document.
#include <ostream>

#include "app/picture_actions.h"
#include "app/prompts.h"
#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/picture_options.h"
#include "platform/dos/files.h"
#include "platform/dos/runtime_error.h"
#include "platform/video/png_write.h"

namespace dw {
namespace {

constexpr const char* kRenderUsage =
    "Usage: depthweave render FILE -o OUT.png [--view VIEW] [--red-blue] [--density N]\n"
    "                         [--invert]\n"
    "Draws a view of the depth picture FILE into a PNG image ('-o -' for standard output).\n"
    "  --view white-black   the white/black stereogram screen (default)\n"
    "  --view two-colour    the red/green stereogram screen (red/blue with --red-blue)\n"
    "  --view shape         the depth picture itself in colours\n"
    "  --view print         the printed stereogram, 1280 x 1033 dots, one bit a dot\n"
    "  --density N          white dots in 256 (0..255; the program's start value is 125)\n"
    "  --invert             use every depth level d as 63 - d\n";

constexpr int kPrintWidth = 1280;
constexpr int kPrintHeight = 1033;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The image rows of a document: the hexadecimal lines between "bitdump" and "showpage".
std::vector<uint8_t> DotsOfDocument(const std::string& document) {
  std::vector<uint8_t> dots;
  dots.reserve(static_cast<size_t>(kPrintWidth) * kPrintHeight);
  size_t start = document.find("1280 1033 2 bitdump\r\n");
  if (start == std::string::npos) return dots;
  start += 21;
  for (int row = 0; row < kPrintHeight; ++row) {
    for (int i = 0; i < kPrintWidth / 4; ++i) {
      int v = start + i < document.size() ? HexValue(document[start + i]) : -1;
      if (v < 0) return {};
      for (int bit = 3; bit >= 0; --bit) dots.push_back(static_cast<uint8_t>((v >> bit) & 1));
    }
    start += kPrintWidth / 4 + 2;
  }
  return dots;
}

}  // namespace

int RunRender(const Arguments& args, std::ostream& out, std::ostream& err) {
  ParsedArguments parsed = ParseArguments(args, {"-o", "--output", "--view", "--density"},
                                          {"--invert", "--red-blue", "--help", "-h"});
  if (parsed.flags.count("--help") || parsed.flags.count("-h")) {
    out << kRenderUsage;
    return 0;
  }
  PictureOptions options;
  std::string problem = parsed.error;
  if (problem.empty() && parsed.positional.size() != 1) problem = "expected one FILE";
  const std::string output = OptionValue(parsed, {"-o", "--output"});
  if (problem.empty() && output.empty()) problem = "-o OUT.png is required";
  std::string view = parsed.values.count("--view") ? parsed.values["--view"] : "white-black";
  ViewMode mode = view == "white-black"  ? kViewWhiteBlack
                  : view == "two-colour" ? kViewTwoColour
                  : view == "shape"      ? kViewShape
                  : view == "print"      ? kViewPostScript
                                         : kViewCountRows;
  if (problem.empty() && mode == kViewCountRows) problem = "unknown view '" + view + "'";
  if (problem.empty()) problem = ReadPictureOptions(parsed, options);
  if (problem.empty()) problem = EmptyNameProblem(parsed);
  if (!problem.empty()) {
    return ReportUsageError(err, "render", problem);
  }
  const std::string& path = parsed.positional[0];
  if (SameHostFile(path, output)) {
    err << "depthweave render: " << output << ": output would replace the input\n";
    return 1;
  }
  try {
    auto batch = StartPictureBatch(path, mode, options.settings);
    AppState& app = batch->app;
    if (!PictureIsDrawable(*batch, path, err, "render")) return 1;
    if (mode == kViewPostScript) {
      std::string document;
      PictureRequest request = CurrentPictureRequest(app);
      request.postScript.memory = &document;
      DecodeResult result =
          DecodePicture(batch->machine, *app.picture, request, app.input, app.LastKey);
      if (result.outcome == DecodeOutcome::BadData) {
        err << "depthweave render: " << path << ": damaged picture data; no image written\n";
        return 1;
      }
      std::vector<uint8_t> dots = DotsOfDocument(document);
      if (dots.size() != static_cast<size_t>(kPrintWidth) * kPrintHeight) {
        throw RuntimeError(kErrorDiskWrite, output + ": the print document came out malformed");
      }
      WriteBitmapPng(output, kPrintWidth, kPrintHeight, dots);
    } else {
      // The view is drawn as from the menu, and the image is the screen as it stands once the
      // closing prompt is shown, before the prompt would wait for a key.
      std::string closingMessage;
      if (!DrawScreenView(batch->machine, app, closingMessage)) {
        err << "depthweave render: the graphics screen is not available\n";
        return 1;
      }
      ShowGraphicsPromptLine(batch->machine, app, closingMessage);
      if (app.LastOutcome == DecodeOutcome::BadData) {
        err << "depthweave render: " << path << ": damaged picture data; no image written\n";
        return 1;
      }
      WriteScreenPng(output, batch->machine.video);
    }
    if (!NamesStandardOutput(output)) out << output << "\n";
    return 0;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "render", e);
    return 1;
  }
}

}  // namespace dw
