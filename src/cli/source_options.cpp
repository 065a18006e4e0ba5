// --yaw, --pitch, --roll, --fov, --zoom and --relief; --text, --font and --text-depth.
#include "cli/source_options.h"

#include <optional>

namespace dw {

// Every name ReadSourceOptions reads: the seven in its table, plus --text and --font.
const std::set<std::string> kSourceValueOptions = {"--yaw",  "--pitch", "--roll",
                                                   "--fov",  "--zoom",  "--relief",
                                                   "--text", "--font",  "--text-depth"};

const char* const kSourceOptionsHelp =
    "3D models (OBJ, STL, PLY, glTF, GLB) are seen from +Z with +Y up, their box\n"
    "centred and fitted to the picture:\n"
    "  --yaw DEG, --pitch DEG, --roll DEG\n"
    "                         turn the model about its centre: about +Y, then +X,\n"
    "                         then the line of sight; -360..360 (default 0)\n"
    "  --fov DEG              perspective with this vertical field of view, 1..150\n"
    "                         (default: orthographic)\n"
    "  --zoom Z               scale the fitted model, 0.01..100 (default 1)\n"
    "  --relief R             how far the model's depth reaches from its nearest\n"
    "                         point (1) toward the background (0), 0..1 (default 1)\n"
    "\n"
    "Words, alone (no SOURCE) or raised over the source:\n"
    "  --text WORDS           the words, as large as fit; a line end starts a line\n"
    "  --font NAME|FILE       a font name as fontconfig knows it, or a font file\n"
    "                         (default: DejaVu Sans:bold)\n"
    "  --text-depth Z         the letters' depth, 0..1 (default 1, the nearest)\n";

namespace {

// A decimal number with an optional sign, within [low, high].
std::optional<double> ParseSigned(const std::string& text, double low, double high) {
  // A leading minus is stripped and the rest bounded by -low. For --yaw, "-45" is checked as 45
  // within [0, 360] and returned as -45.
  if (!text.empty() && text[0] == '-') {
    const std::optional<double> v = ParseDecimal(text.substr(1), 0, -low);
    if (!v) return std::nullopt;
    return -*v;
  }
  // Unsigned text is bounded from 0 when low is negative, so "30" for --yaw is checked within [0,
  // 360] and "-" is never allowed to reach ParseDecimal.
  return ParseDecimal(text, low < 0 ? 0 : low, high);
}

}  // namespace

// Each table option present in parsed.values is parsed and written straight into the request
// through its pointer. The first that fails returns its message, and options before it stay
// written.
std::string ReadSourceOptions(ParsedArguments& parsed, DepthRequest& request) {
  ModelView& view = request.view;
  struct Option {
    const char* name;
    double* value;
    double low, high;
    const char* problem;
  };
  const Option options[] = {
      {"--yaw", &view.yaw, -360, 360, "--yaw takes degrees from -360 to 360"},
      {"--pitch", &view.pitch, -360, 360, "--pitch takes degrees from -360 to 360"},
      {"--roll", &view.roll, -360, 360, "--roll takes degrees from -360 to 360"},
      {"--fov", &view.fov, 1, kMaxFov, "--fov takes degrees from 1 to 150"},
      {"--zoom", &view.zoom, 0.01, 100, "--zoom takes a number from 0.01 to 100"},
      {"--relief", &view.relief, 0, 1, "--relief takes a number from 0 to 1"},
      {"--text-depth", &request.text.depth, 0, 1, "--text-depth takes a number from 0 to 1"},
  };
  // Options are checked in table order, so with two bad values the message names the earlier one,
  // --yaw before --zoom.
  for (const Option& o : options) {
    const auto found = parsed.values.find(o.name);
    if (found == parsed.values.end()) continue;
    const std::optional<double> v = ParseSigned(found->second, o.low, o.high);
    // Returning here leaves the text options unread.
    if (!v) return o.problem;
    *o.value = *v;
  }
  if (parsed.values.count("--text")) {
    request.text.words = parsed.values["--text"];
    // Text made only of spaces, tabs or line ends is refused, though it has already been copied
    // into the request.
    if (request.text.words.find_first_not_of(" \t\n") == std::string::npos) {
      return "--text needs words";
    }
  }
  // The font is stored as given; nothing here checks that the name or file exists.
  if (parsed.values.count("--font")) request.text.font = parsed.values["--font"];
  return "";
}

}  // namespace dw
