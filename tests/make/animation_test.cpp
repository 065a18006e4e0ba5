// Animated stereograms: rows whose depth did not change stay as they were, the background of
// the rows an object crosses barely changes, identical depth gives identical frames, every
// frame still links what both eyes see; the file formats hold the same frames, as an
// independent reader (Pillow) decodes them; bad frames leave nothing behind.
#include "make/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "depth/depth_map.h"
#include "make/depth_resampler.h"
#include "make/frame_writers.h"
#include "make/link_geometry.h"
#include "make/link_row.h"
#include "make/make_error.h"
#include "make/make_stereogram.h"
#include "support/images.h"
#include "support/test_files.h"

namespace dw {
namespace {

using test::TempDir;
using test::WriteFile;

// Every depth map and every frame here is 480 x 160. The pixel loops below index frames as y *
// kWidth + x, so they need frames at the depth map's size.
constexpr uint32_t kWidth = 480, kHeight = 160;

using DepthMap = std::vector<uint8_t>;  // kWidth x kHeight, 0 far, 255 near

// A binary PGM (P5) with maximum 255 is the header followed by the raw bytes row by row, so map
// must hold kWidth * kHeight bytes.
std::string Pgm(const DepthMap& map) {
  std::string pgm = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  pgm.append(map.begin(), map.end());
  return pgm;
}

// Inside radius r, depth is 80 + 175 * sqrt(1 - d / r²). The centre (d = 0) gives 255, and halfway
// out (d = r² / 4) gives 80 + 175 * 0.866, which is 231. Everything outside the circle stays 0,
// the far plane.
DepthMap Sphere(int cx, int cy, int r) {
  DepthMap map(size_t{kWidth} * kHeight, 0);
  for (int y = 0; y < static_cast<int>(kHeight); ++y) {
    for (int x = 0; x < static_cast<int>(kWidth); ++x) {
      const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d < r * r) map[size_t(y) * kWidth + x] = uint8_t(80 + 175 * std::sqrt(1 - d / (r * r)));
    }
  }
  return map;
}

// A flat block at depth 160 covering columns 200 to 259 and rows top to top + 39. For example,
// Box(26) fills rows 26 to 65, and top must be at most 120 to stay inside the map.
DepthMap Box(int top) {
  DepthMap map(size_t{kWidth} * kHeight, 0);
  for (int y = top; y < top + 40; ++y) {
    for (int x = 200; x < 260; ++x) map[size_t(y) * kWidth + x] = 160;
  }
  return map;
}

// Every row is the same: depth is (x * 255) / kWidth, so column 0 is 0 and column 479 is 254. Only
// column 0 is background.
DepthMap Ramp() {
  DepthMap map(size_t{kWidth} * kHeight, 0);
  for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t(i % kWidth * 255 / kWidth);
  return map;
}

// Keeps every frame it is given.
struct KeptFrames : FrameWriter {
  // Add copies each frame in the order MakeAnimation hands them over, and Begin ignores the
  // format.
  std::vector<AnimationFrame> frames;
  bool finished = false;
  void Begin(const AnimationFormat&) override {}
  void Add(const AnimationFrame& frame) override { frames.push_back(frame); }
  void Finish() override { finished = true; }
};

// The names are depth0.pgm, depth1.pgm and so on. A later call into the same directory overwrites
// them, and the returned paths name only this call's files.
std::vector<std::string> WriteMaps(const TempDir& dir, const std::vector<DepthMap>& maps) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < maps.size(); ++i) {
    paths.push_back(dir / ("depth" + std::to_string(i) + ".pgm"));
    WriteFile(paths.back(), Pgm(maps[i]));
  }
  return paths;
}

struct Settings {
  const char* name;
  std::function<void(MakeSettings&)> apply;
};

// Each variation edits a default-constructed MakeSettings; the defaults case leaves it as it is.
const Settings kSettings[] = {
    {"defaults", [](MakeSettings&) {}},
    {"oversample 1", [](MakeSettings& s) { s.oversample = 1; }},
    {"grey dots", [](MakeSettings& s) { s.dots = DotKind::Grey; }},
};

struct Sequence {
  const char* name;
  std::vector<DepthMap> maps;
  // The most of the background of the rows the objects cross that may change, for black-white
  // and for grey dots (a grey pixel changes with any of the working pixels it averages).
  double mostChange, mostGreyChange;
};

// A curved object that moves rejoins the chains of linked pixels across it in new ways, and a
// chain's pixels on one side of it must then change; a flat one does not.
std::vector<Sequence> Sequences() {
  // The sphere moves 3 pixels per frame and may change up to 12% of the crossed rows' background
  // (20% with grey dots). The flat box may change 3% (5% with grey). In the ramp and the repeated
  // sphere nothing moves, so the limit is 0.
  return {
      {"sphere moving sideways",
       {Sphere(150, 80, 40), Sphere(153, 80, 40), Sphere(156, 80, 40)},
       0.12,
       0.2},
      {"box moving down", {Box(20), Box(23), Box(26)}, 0.03, 0.05},
      {"still ramp", {Ramp(), Ramp()}, 0, 0},
      {"two identical frames", {Sphere(200, 80, 50), Sphere(200, 80, 50)}, 0, 0},
  };
}

// A one-channel pixel is taken as it is. A three-channel pixel is packed as first + second * 256,
// so a change in either channel gives a different value; the third channel is not read.
double Luma(const AnimationFrame& f, size_t i) {
  return f.channels == 1 ? f.pixels[i] : f.pixels[3 * i] + f.pixels[3 * i + 1] * 256.0;
}

TEST(Animation, OnlyWhatMovesChanges) {
  TempDir dir;
  for (const Sequence& sequence : Sequences()) {
    const std::vector<std::string> paths = WriteMaps(dir, sequence.maps);
    for (const Settings& settings : kSettings) {
      SCOPED_TRACE(std::string(sequence.name) + ", " + settings.name);
      AnimationJob job;
      job.sources = paths;
      settings.apply(job.settings);
      KeptFrames kept;
      MakeAnimation(job, kept);
      ASSERT_EQ(kept.frames.size(), sequence.maps.size());
      for (size_t f = 1; f < kept.frames.size(); ++f) {
        const AnimationFrame &a = kept.frames[f - 1], &b = kept.frames[f];
        const DepthMap &da = sequence.maps[f - 1], &db = sequence.maps[f];
        uint64_t stillChanged = 0, background = 0, backgroundChanged = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
          const size_t row = size_t{y} * kWidth;
          // A row is the same when its depth matches in both maps byte for byte.
          const bool same =
              std::equal(da.begin() + row, da.begin() + row + kWidth, db.begin() + row);
          bool crossed = false;
          // A row is crossed when any of its pixels is nonzero in either map.
          for (uint32_t x = 0; x < kWidth; ++x) crossed |= da[row + x] != 0 || db[row + x] != 0;
          for (uint32_t x = 0; x < kWidth; ++x) {
            const bool changed = Luma(a, row + x) != Luma(b, row + x);
            // Rows whose depth did not change, and rows no object touches, must not change a
            // single pixel.
            if (same || !crossed) stillChanged += changed;
            // Background means the pixels of crossed rows that are 0 in both maps. The share of
            // them that changed is held to the sequence's limit.
            if (crossed && da[row + x] == 0 && db[row + x] == 0) {
              ++background;
              backgroundChanged += changed;
            }
          }
        }
        EXPECT_EQ(stillChanged, 0u);
        if (background > 0) {
          // The limit follows job.settings after apply, so only the grey-dots case gets the looser
          // bound.
          const bool grey = job.settings.dots == DotKind::Grey;
          EXPECT_LE(double(backgroundChanged) / background,
                    grey ? sequence.mostGreyChange : sequence.mostChange);
        }
        // Identical depth maps must give byte-identical frames.
        if (da == db) {
          EXPECT_EQ(a.pixels, b.pixels);
        }
      }
    }
  }
}

// Where there is no last frame, a frame is the stereogram make makes of its depth.
TEST(Animation, FirstFrameIsMakesPicture) {
  TempDir dir;
  const std::vector<std::string> paths = WriteMaps(dir, {Sphere(150, 80, 40)});
  for (const Settings& settings : kSettings) {
    SCOPED_TRACE(settings.name);
    AnimationJob job;
    job.sources = paths;
    settings.apply(job.settings);
    KeptFrames kept;
    MakeAnimation(job, kept);
    MakeJob make;
    make.depthPath = paths[0];
    make.outputPath = dir / "make.png";
    make.settings = job.settings;
    MakeStereogram(make);
    const test::Image picture = test::ReadImage(make.outputPath, PNG_FORMAT_GRAY);
    ASSERT_EQ(kept.frames.size(), 1u);
    // The frame must equal the PNG decoded as one grey channel, so for all three settings the
    // frame holds one byte per pixel.
    EXPECT_EQ(kept.frames[0].pixels, picture.pixels);
  }
}

// A pattern follows the links: every frame is the picture make draws of its depth.
TEST(Animation, PatternFramesAreMakesPictures) {
  TempDir dir;
  const std::vector<std::string> paths = WriteMaps(dir, {Sphere(150, 80, 40), Sphere(160, 80, 40)});
  std::vector<uint8_t> texture(60 * 60);
  // The pattern is (i * 37) mod 251, so values stay within 0 to 250; pixels 0, 1 and 2 are 0, 37
  // and 74.
  for (size_t i = 0; i < texture.size(); ++i) texture[i] = static_cast<uint8_t>((i * 37) % 251);
  ASSERT_TRUE(test::WritePng(dir / "pattern.png", 60, 60, PNG_FORMAT_GRAY, texture));
  AnimationJob job;
  job.sources = paths;
  job.settings.pattern = dir / "pattern.png";
  KeptFrames kept;
  MakeAnimation(job, kept);
  ASSERT_EQ(kept.frames.size(), 2u);
  // Each frame is checked against its own MakeStereogram run. The runs share one output path, and
  // each run overwrites make.png before it is read.
  for (size_t i = 0; i < paths.size(); ++i) {
    MakeJob make;
    make.depthPath = paths[i];
    make.outputPath = dir / "make.png";
    make.settings = job.settings;
    MakeStereogram(make);
    EXPECT_EQ(kept.frames[i].pixels, test::ReadImage(make.outputPath, PNG_FORMAT_GRAY).pixels)
        << "frame " << i;
  }
}

// The two ramps are identical, so every difference between the frames comes from the fresh dots.
// Between 45% and 55% of pixels must differ; oversample 1 makes the frame pixels the working
// pixels.
TEST(Animation, FreshDotsChangeHalfThePixels) {
  TempDir dir;
  AnimationJob job;
  job.sources = WriteMaps(dir, {Ramp(), Ramp()});
  job.freshDots = true;
  job.settings.oversample = 1;
  KeptFrames kept;
  MakeAnimation(job, kept);
  ASSERT_EQ(kept.frames.size(), 2u);
  size_t changed = 0;
  for (size_t i = 0; i < kept.frames[0].pixels.size(); ++i) {
    changed += kept.frames[0].pixels[i] != kept.frames[1].pixels[i];
  }
  EXPECT_NEAR(double(changed) / kept.frames[0].pixels.size(), 0.5, 0.05);
}

// Chance-corrected agreement of the two pixels that show each point, for the points both eyes
// see and for those one eye cannot: the first near 1, the second near 0.
void LinkAgreement(const DepthMap& map, const AnimationFrame& frame, const MakeSettings& s,
                   double& visible, double& hidden) {
  // The separation is built from eye separation times dpi, a distance in pixels, and the depth of
  // field. geometry.separation is indexed by the converted depth levels.
  const LinkGeometry geometry = MakeLinkGeometry(s.eyeSeparation * s.dpi, s.depthOfField);
  std::vector<float> values(kWidth);
  std::vector<uint16_t> depth(kWidth);
  // Chance is the sum of each byte value's squared share of the frame, the agreement two random
  // pixels would reach. A frame half black and half white gives 0.5.
  uint64_t counts[256] = {};
  for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i) ++counts[frame.pixels[i]];
  double chance = 0;
  for (uint64_t c : counts) chance += std::pow(double(c) / (size_t{kWidth} * kHeight), 2);
  uint64_t agree[2] = {}, total[2] = {};
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) values[x] = map[size_t{y} * kWidth + x];
    // Turns the row's 0..255 values into the uint16 levels the geometry tables are indexed by.
    ConvertDepth(values.data(), kWidth, 255, false, depth.data());
    const uint8_t* row = frame.pixels.data() + size_t{y} * kWidth;
    for (int32_t x = 0; x < int32_t(kWidth); ++x) {
      const int32_t sep = geometry.separation[depth[size_t(x)]];
      // The point at x is shown by the pixel at x - sep / 2 and the one sep further right. For
      // example, sep 90 at x 100 gives 55 and 145. Points whose pair runs off the row are skipped.
      const int32_t left = x - sep / 2, right = left + sep;
      if (left < 0 || right >= int32_t(kWidth)) continue;
      // Points one eye cannot see go into bucket 1, and points both eyes see go into bucket 0.
      const int h = PointHidden(depth.data(), int32_t(kWidth), x, geometry) ? 1 : 0;
      ++total[h];
      agree[h] += row[left] == row[right];
    }
  }
  const auto corrected = [&](int h) {
    // The measure is (p - chance) / (1 - chance): 1 for full agreement and 0 at chance level. With
    // chance 0.5 and p = 0.995 it gives 0.99. An empty bucket counts as 0.
    return total[h] == 0 ? 0.0 : (double(agree[h]) / total[h] - chance) / (1 - chance);
  };
  visible = corrected(0);
  hidden = corrected(1);
}

TEST(Animation, EveryFrameLinksWhatBothEyesSee) {
  TempDir dir;
  for (const Sequence& sequence : Sequences()) {
    SCOPED_TRACE(sequence.name);
    AnimationJob job;
    job.sources = WriteMaps(dir, sequence.maps);
    job.settings.oversample = 1;
    KeptFrames kept;
    // Oversample 1 and the default dots give one byte per pixel, which is how LinkAgreement reads
    // frame.pixels.
    MakeAnimation(job, kept);
    for (size_t f = 0; f < kept.frames.size(); ++f) {
      double visible = 0, hidden = 0;
      LinkAgreement(sequence.maps[f], kept.frames[f], job.settings, visible, hidden);
      // Visible points must agree almost always, and hidden ones no better than chance allows.
      EXPECT_GE(visible, 0.99) << "frame " << f;
      EXPECT_LE(hidden, 0.05) << "frame " << f;
    }
  }
}

// The Python with Pillow that decodes the files, or "".
std::string PillowPython() {
  // The absolute path is tried before the python3 found on PATH. A zero status means import PIL
  // succeeded; its errors are discarded.
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string command = std::string(python) + " -c 'import PIL' 2>/dev/null";
    if (std::system(command.c_str()) == 0) return python;
  }
  return "";
}

TEST(Animation, EveryFormatHoldsTheSameFrames) {
  const std::string python = PillowPython();
  if (python.empty()) GTEST_SKIP() << "Pillow is not installed (scripts/setup installs it)";
  TempDir dir;
  const std::vector<std::string> sources =
      WriteMaps(dir, {Sphere(150, 80, 40), Sphere(156, 80, 40), Box(30), Sphere(170, 80, 40)});
  for (const DotKind dots : {DotKind::BlackWhite, DotKind::Grey, DotKind::Colour}) {
    SCOPED_TRACE(int(dots));
    AnimationJob job;
    job.sources = sources;
    job.settings.dots = dots;
    KeptFrames kept;
    MakeAnimation(job, kept);
    std::string expected;
    // The expected bytes are every frame's RGB pixels in order, with a grey value repeated in all
    // three channels, since the decoder converts every frame to RGB.
    for (const AnimationFrame& f : kept.frames) {
      for (size_t i = 0; i < size_t{f.width} * f.height; ++i) {
        for (int c = 0; c < 3; ++c) {
          uint8_t v = f.pixels[i * f.channels + (f.channels == 3 ? c : 0)];
          // The GIF's fixed palette: six levels of each colour.
          if (dots == DotKind::Colour) v = uint8_t((v * 5 + 127) / 255 * 51);
          expected += char(v);
        }
      }
    }
    for (const char* name : {"a.png", "a.gif", "a.webp", "frames/"}) {
      SCOPED_TRACE(name);
      const std::string out = dir / name;
      AnimationFileKind kind;
      ASSERT_TRUE(AnimationFileKindOf(out, kind));
      // AnimationFileKindOf picks the kind from the name, and a trailing slash asks for a folder
      // of frames. The same job is written again through that kind's writer.
      MakeAnimation(job, *MakeFrameWriter(kind, out));
      const std::string decoded = dir / "decoded.rgb";
      const std::string script =
          "import sys, glob\n"
          "from PIL import Image, ImageSequence\n"
          "p = sys.argv[1]\n"
          "frames = [Image.open(f) for f in sorted(glob.glob(p + '*.png'))] if p.endswith('/') "
          "else ImageSequence.Iterator(Image.open(p))\n"
          "open(sys.argv[2], 'wb').write(b''.join(f.convert('RGB').tobytes() for f in frames))\n";
      // For a folder the script reads every PNG in it in name order; otherwise it walks the frames
      // of the single file. It writes all frames' RGB bytes end to end.
      WriteFile(dir / "decode.py", script);
      const std::string command =
          python + " " + std::string(dir / "decode.py") + " " + out + " " + decoded;
      ASSERT_EQ(std::system(command.c_str()), 0);
      std::string got = test::ReadFile(decoded);
      if (dots == DotKind::Colour && std::string(name) != "a.gif") {
        // Only the GIF is put on the palette: compare the others on it too.
        for (char& c : got) c = char((uint8_t(c) * 5 + 127) / 255 * 51);
      }
      // The comparison is exact, so every format, WebP included, must give back the very same
      // pixels.
      EXPECT_TRUE(got == expected)
          << got.size() << " bytes decoded, " << expected.size() << " expected";
    }
  }
}

TEST(Animation, BadFramesStopAndLeaveNothing) {
  TempDir dir;
  const std::vector<std::string> good = WriteMaps(dir, {Box(10), Box(20)});
  WriteFile(dir / "small.pgm", "P5\n10 10\n255\n" + std::string(100, '\0'));
  WriteFile(dir / "broken.pgm", "P5\n480 160\n255\nabc");
  struct Case {
    std::string source;
    const char* says;
  };
  // The third frame is bad in three ways: the map is too small, its data is cut short, or the file
  // is missing. Each time the message must name "frame 3", counting from 1.
  for (const Case& c : {Case{dir / "small.pgm", "frame 3"}, Case{dir / "broken.pgm", "frame 3"},
                        Case{dir / "missing.pgm", "frame 3"}}) {
    for (const char* name : {"out.png", "out.gif", "out.webp", "frames/"}) {
      SCOPED_TRACE(c.source + " -> " + name);
      AnimationJob job;
      job.sources = {good[0], good[1], c.source};
      const std::string out = dir / name;
      AnimationFileKind kind;
      ASSERT_TRUE(AnimationFileKindOf(out, kind));
      std::string message;
      try {
        // Either MakeError or DepthMapError may end the run; any other exception fails the test.
        MakeAnimation(job, *MakeFrameWriter(kind, out));
      } catch (const MakeError& e) {
        message = e.what();
      } catch (const DepthMapError& e) {
        message = e.what();
      }
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      // The message must fit on one line, and no output file or folder may remain for any format.
      EXPECT_EQ(message.find('\n'), std::string::npos);
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
  // The four entries are depth0.pgm, depth1.pgm, small.pgm and broken.pgm; no writer may leave
  // anything else in the directory.
  EXPECT_EQ(test::EntryNames(dir.path()).size(), 4u);  // the depth maps alone
}

}  // namespace
}  // namespace dw
