// The GIF loader against an independent decoder (giflib) on files made by
// independent encoders (ImageMagick and gifsicle).  The files are made here,
// from pictures this test draws; the test is skipped only when the encoders
// or giflib are not installed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "motefall/motefall.h"
#include "platform/testing.h"

#ifdef MOTEFALL_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace motefall {
namespace {

namespace fs = std::filesystem;

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

bool ToolsPresent(std::string& missing) {
  if (CommandOutput("convert -version").find("Version: ImageMagick") == std::string::npos) missing += " ImageMagick";
  if (CommandOutput("gifsicle --version").find("Gifsicle") == std::string::npos) missing += " gifsicle";
#ifndef MOTEFALL_HAVE_GIFLIB
  missing += " giflib";
#endif
  return missing.empty();
}

// A picture with every kind of detail an encoder has to carry: noise (which
// fills the string table), smooth ramps (long strings) and flat areas.
void WritePicture(const fs::path& path, int width, int height, unsigned seed) {
  std::ofstream out(path, std::ios::binary);
  out << "P6 " << width << " " << height << " 255\n";
  unsigned state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      const auto noise = static_cast<unsigned char>(state >> 16);
      const bool flat = x > width * 3 / 4 && y > height / 2;
      const unsigned char rgb[3] = {flat ? static_cast<unsigned char>(200) : noise,
                                    static_cast<unsigned char>(x * 255 / width),
                                    static_cast<unsigned char>(flat ? 40 : y * 255 / height)};
      out.write(reinterpret_cast<const char*>(rgb), 3);
    }
  }
}

// What the file holds, read by a walk of its blocks (independent of both
// decoders): the header version and, per image, its minimum code size,
// whether it is interlaced and has a local table, and its position.
struct GifLayout {
  std::string version;
  struct Image {
    int left, top, codeSize;
    bool interlaced, local;
  };
  std::vector<Image> images;
};

GifLayout WalkBlocks(const std::vector<uint8_t>& d) {
  GifLayout layout;
  layout.version.assign(d.begin() + 3, d.begin() + 6);
  size_t i = 13;
  if (d[10] & 0x80) i += 3u << ((d[10] & 7) + 1);
  auto skipSubBlocks = [&] {
    while (i < d.size() && d[i] != 0) i += d[i] + 1u;
    ++i;
  };
  while (i < d.size()) {
    const uint8_t kind = d[i++];
    if (kind == 0x21) {
      ++i;
      skipSubBlocks();
    } else if (kind == 0x2C) {
      GifLayout::Image image{};
      image.left = d[i] | d[i + 1] << 8;
      image.top = d[i + 2] | d[i + 3] << 8;
      const uint8_t packed = d[i + 8];
      i += 9;
      image.local = packed & 0x80;
      image.interlaced = packed & 0x40;
      if (image.local) i += 3u << ((packed & 7) + 1);
      image.codeSize = d[i++];
      skipSubBlocks();
      layout.images.push_back(image);
    } else {
      break;
    }
  }
  return layout;
}

struct Picture {
  std::vector<uint8_t> screen;
  std::array<uint8_t, 768> dac{};
};

// Our loader, on a fresh 256-colour screen.
Picture LoadWithOurs(const fs::path& path, std::array<uint8_t, 768>& defaultDac) {
  pc::HeadlessScope scope;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  defaultDac = scope.machine().dac.levels;
  EXPECT_EQ(LoadGifToScreen(path.string()), 0) << path;
  return {scope.machine().video.pixels, scope.machine().dac.levels};
}

#ifdef MOTEFALL_HAVE_GIFLIB
// giflib's picture composed the same way: every image at its own place,
// cut at the screen's edges.
Picture LoadWithGiflib(const fs::path& path, const std::array<uint8_t, 768>& defaultDac) {
  Picture p;
  p.screen.assign(64000, 0);
  p.dac = defaultDac;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "giflib cannot open " << path << ": " << GifErrorString(error);
    return p;
  }
  if (DGifSlurp(gif) != GIF_OK) ADD_FAILURE() << "giflib cannot read " << path;
  // Each image puts the table in force into the DAC from entry 0 up; a
  // smaller table leaves the entries above it as an earlier one set them.
  const ColorMapObject* table = gif->SColorMap;
  for (int k = 0; k < gif->ImageCount; ++k) {
    const SavedImage& image = gif->SavedImages[k];
    const GifImageDesc& d = image.ImageDesc;
    if (d.ColorMap != nullptr) table = d.ColorMap;
    for (int c = 0; table != nullptr && c < table->ColorCount; ++c) {
      p.dac[3 * c] = table->Colors[c].Red / 4;
      p.dac[3 * c + 1] = table->Colors[c].Green / 4;
      p.dac[3 * c + 2] = table->Colors[c].Blue / 4;
    }
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int sx = d.Left + x, sy = d.Top + y;
        if (sx < 320 && sy < 200) p.screen[320 * sy + sx] = image.RasterBits[d.Width * y + x];
      }
    }
  }
  DGifCloseFile(gif, &error);
  return p;
}
#endif

TEST(GifReference, LoaderAgreesWithGiflibOnEncodedFiles) {
  std::string missing;
  if (!ToolsPresent(missing)) GTEST_SKIP() << "not installed:" << missing;
#ifdef MOTEFALL_HAVE_GIFLIB
  const fs::path dir = fs::absolute("gif_reference_files");
  fs::remove_all(dir);
  fs::create_directories(dir);
  WritePicture(dir / "full.ppm", 320, 200, 1);
  WritePicture(dir / "small.ppm", 120, 90, 2);
  WritePicture(dir / "wide.ppm", 400, 300, 3);

  const std::string in = "cd '" + dir.string() + "' && ";
  std::vector<std::string> commands;
  for (int colours : {2, 4, 8, 16, 32, 64, 128, 256})
    commands.push_back("convert full.ppm -colors " + std::to_string(colours) + " im_" + std::to_string(colours) + ".gif");
  commands.push_back("convert full.ppm -colors 64 -interlace GIF im_interlaced.gif");
  commands.push_back("convert full.ppm -colors 16 GIF87:im_87a.gif");
  commands.push_back("convert wide.ppm -colors 200 im_wide.gif");
  commands.push_back(
      "convert -page +0+0 full.ppm -page +40+30 small.ppm -page +250+150 small.ppm -colors 32 im_frames.gif");
  commands.push_back(
      "convert -page +0+0 im_256.gif -page +10+20 \\( small.ppm -colors 128 -interlace GIF \\) "
      "-page +200+100 im_8.gif im_frames_local.gif");
  commands.push_back("gifsicle -i im_16.gif -o gs_interlaced.gif");
  commands.push_back("gifsicle --colors 8 im_256.gif -o gs_8.gif");
  commands.push_back("gifsicle im_16.gif -p 40,30 im_4.gif -p 100,60 im_frames.gif -o gs_frames.gif");
  commands.push_back("gifsicle -O2 im_frames_local.gif -o gs_optimised.gif");
  for (const std::string& c : commands) ASSERT_EQ(std::system((in + c).c_str()), 0) << c;

  std::set<int> codeSizes;
  std::set<std::string> versions;
  bool interlaced = false, local = false, several = false, offset = false;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".gif") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    const GifLayout layout = WalkBlocks(bytes);
    versions.insert(layout.version);
    several = several || layout.images.size() > 1;
    for (const auto& image : layout.images) {
      codeSizes.insert(image.codeSize);
      interlaced = interlaced || image.interlaced;
      local = local || image.local;
      offset = offset || image.left > 0 || image.top > 0;
    }
    std::array<uint8_t, 768> defaultDac{};
    const Picture ours = LoadWithOurs(entry.path(), defaultDac);
    const Picture theirs = LoadWithGiflib(entry.path(), defaultDac);
    ASSERT_EQ(ours.screen.size(), 64000u);
    int differing = 0;
    for (size_t k = 0; k < 64000; ++k) differing += ours.screen[k] != theirs.screen[k];
    EXPECT_EQ(differing, 0) << entry.path().filename();
    EXPECT_EQ(ours.dac, theirs.dac) << entry.path().filename();
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(commands.size()));
  // The files cover what the loader has to meet.
  for (int m = 2; m <= 8; ++m) EXPECT_TRUE(codeSizes.count(m)) << "no file with minimum code size " << m;
  EXPECT_TRUE(versions.count("87a"));
  EXPECT_TRUE(versions.count("89a"));
  EXPECT_TRUE(interlaced);
  EXPECT_TRUE(local);
  EXPECT_TRUE(several);
  EXPECT_TRUE(offset);
#endif
}

}  // namespace
}  // namespace motefall
