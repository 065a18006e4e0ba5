// Finding a font: a file named directly, or the best match fontconfig knows for a name.
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include "depth/text/text_depth.h"

namespace dw {

std::string FindFontFile(const std::string& name) {
  const std::string wanted = name.empty() ? kDefaultFont : name;
  struct stat st;
  if (::stat(wanted.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return wanted;
  if (wanted.find('/') != std::string::npos) {
    if (::stat(wanted.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      throw DepthMapError(wanted + ": no such font file");
    }
    return wanted;
  }
  // A configuration of its own, destroyed after the match, so that nothing of fontconfig's
  // stays behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) throw DepthMapError(wanted + ": fontconfig found no configuration");
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wanted.c_str()));
  if (!pattern) {
    FcConfigDestroy(config);
    throw DepthMapError(wanted + ": not a font name");
  }
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  std::string path;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcConfigDestroy(config);
  if (path.empty()) throw DepthMapError(wanted + ": no font of that name is installed");
  return path;
}

}  // namespace dw
