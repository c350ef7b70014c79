// The real executable on headless scripts: the first half of the sequence,
// the early endings on a key and the Esc ending from every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/tests/support/script_run.h"

namespace {

const std::string kClosing = "Don't let go to humdrome...\nMade with plain loops, fire and a little patience.\n";

// Runs the intro beside its data files on `script`, under a limit a script
// may lower.
script_run::Run RunIntro(const std::string& script) {
  return script_run::RunScript(HUMDROME_EXE, "limit 900\n" + script + "\n");
}

struct Capture {
  std::vector<uint8_t> bytes;
  int Pixel(int x, int y) const { return bytes[static_cast<size_t>(y) * 320 + x]; }
  int Level(int entry, int colour) const { return bytes[64000 + 3 * entry + colour]; }
};
Capture Load(const script_run::Run& run, const std::string& name) {
  Capture c;
  c.bytes = run.Idx(name);
  EXPECT_EQ(c.bytes.size(), 64768u) << name;
  c.bytes.resize(64768);
  return c;
}

// A data file's data bytes, behind its 7-byte header.
std::vector<uint8_t> Data(const std::string& file) {
  std::vector<uint8_t> bytes = pc::ReadWholeFile(file);
  return {bytes.begin() + 7, bytes.end()};
}

// Which title a fire frame shows: a lit pixel can only stand where the
// picture has a non-zero index.  Returns the lit pixel count, or -1 when a
// lit pixel lies where `file` is blank or anything is lit outside it.
int LitWithin(const Capture& c, const std::string& file) {
  const std::vector<uint8_t> picture = Data(file);
  int lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (c.Pixel(x, y) == 0) continue;
      const bool inside = x >= 59 && x < 264 && y >= 79 && y < 129;
      if (!inside || picture[4 + 205 * (y - 79) + (x - 59)] == 0) return -1;
      ++lit;
    }
  return lit;
}

int MaxPixel(const Capture& c) {
  int top = 0;
  for (int i = 0; i < 64000; ++i) top = std::max<int>(top, c.bytes[i]);
  return top;
}

TEST(IntroEndToEnd, FirstHalfWithoutAKey) {
  const script_run::Run run = RunIntro(R"(
after put 1 capture p1_first
after put 150 capture p1_mid
after put 384 capture p1_last
after put 500 capture p2_mid
after put 1000 capture p3_mid
after put 14160 capture slide_in_160
after put 103840 capture slide_across_160
after retrace 1536 capture fade_upper
after retrace 1792 capture fade_lower
after retrace 1919 capture fade_white
after put 155000 capture dots_280
before poll 2283 key esc)");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kClosing);

  // The titles burn in from black, under the blue ramp, then the grey one.
  EXPECT_EQ(MaxPixel(Load(run, "p1_first")), 0);
  const Capture p1 = Load(run, "p1_mid");
  EXPECT_GT(LitWithin(p1, "Pelmin.bsv"), 1500);
  EXPECT_EQ(LitWithin(p1, "presents.bsv"), -1);
  EXPECT_GT(MaxPixel(p1), 120);
  EXPECT_EQ(p1.Level(255, 2), 63);
  EXPECT_EQ(p1.Level(255, 0), 0);
  EXPECT_LT(MaxPixel(Load(run, "p1_last")), 20);
  EXPECT_GT(LitWithin(Load(run, "p2_mid"), "presents.bsv"), 1500);
  const Capture p3 = Load(run, "p3_mid");
  EXPECT_GT(LitWithin(p3, "Humdrome.bsv"), 1500);
  EXPECT_EQ(p3.Level(255, 0), 63);

  // The slides: column blocks of the two strip pictures.
  const std::vector<uint8_t> strip1 = Data("Green1.bsv"), strip2 = Data("Green2.bsv");
  auto stripPixel = [](const std::vector<uint8_t>& s, int column, int y) { return s[204 * column + 4 + y]; };
  const Capture in = Load(run, "slide_in_160");
  const Capture across = Load(run, "slide_across_160");
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(in.Pixel(x, y), x < 160 ? 0 : stripPixel(strip1, x - 160, y)) << x << "," << y;
      ASSERT_EQ(across.Pixel(x, y), x < 160 ? stripPixel(strip1, x + 160, y) : stripPixel(strip2, x - 160, y))
          << x << "," << y;
    }

  // The fades: the upper half first, then the lower, then toward white.
  const std::vector<uint8_t> palette = Data("Palette.bsv");
  auto loaded = [&](int entry, int colour) { return palette[2 * (entry + 256 * colour)]; };
  const Capture upper = Load(run, "fade_upper");
  const Capture lower = Load(run, "fade_lower");
  const Capture white = Load(run, "fade_white");
  for (int e = 0; e < 256; ++e)
    for (int c = 0; c < 3; ++c) {
      if (e >= 128) EXPECT_LE(std::abs(upper.Level(e, c) - loaded(e, c)), 6) << e;
      else EXPECT_EQ(upper.Level(e, c), e / 2) << e;
      EXPECT_LE(std::abs(lower.Level(e, c) - loaded(e, c)), 6) << e;
      EXPECT_GE(white.Level(e, c), 60) << e;
    }

  // The dots in the fire: the fire palette, the flames low, the dots' glow.
  const Capture dots = Load(run, "dots_280");
  EXPECT_EQ(dots.Level(127, 0), 63);
  EXPECT_EQ(dots.Level(127, 1), 63);
  EXPECT_EQ(dots.Level(127, 2), 62);
  EXPECT_LE(MaxPixel(dots), 127);
  int bottomLit = 0, upperLit = 0;
  for (int x = 0; x < 320; ++x) bottomLit += dots.Pixel(x, 199) > 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 320; ++x) upperLit += dots.Pixel(x, y) > 0;
  EXPECT_GT(bottomLit, 300);
  EXPECT_GT(upperLit, 200);  // the dots and their trails, above the flames
}

TEST(IntroEndToEnd, EscFromEveryStageGoesToTheClosingLines) {
  // Each run must be over a few virtual seconds after its stage: an Esc that
  // did not fire the trap would only end a picture or scene, the intro would
  // play on for well over 200 s and the script's limit would stop it.
  struct Stage {
    const char* name;
    const char* line;
    int limitSeconds;
  };
  const Stage stages[] = {
      {"start", "before poll 1 key esc", 5},
      {"picture1", "before poll 50 key esc", 6},
      {"picture2", "before poll 400 key esc", 15},
      {"picture3", "before poll 900 key esc", 28},
      {"slide_in", "after put 20000 key esc", 48},
      {"slide_across", "after put 100000 key esc", 62},
      {"colour_fade", "before retrace 1400 key esc", 71},
      {"white_fade", "before retrace 1850 key esc", 74},
      {"dots", "before poll 1500 key esc", 78},
      {"wipe", "before retrace 2930 key esc", 89},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.name);
    const script_run::Run run = RunIntro(std::string(s.line) + "\nlimit " + std::to_string(s.limitSeconds));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kClosing);
  }
}

TEST(IntroEndToEnd, AKeyEndsOnlyTheFirePictureItCameIn) {
  // Any key, Esc with Shift held, or Esc after Caps Lock was switched off.
  const std::pair<const char*, const char*> keys[] = {
      {"letter", "before poll 50 key a"},
      {"shift_esc", "before poll 50 hold lshift\nbefore poll 50 key esc\nbefore poll 50 release lshift"},
      {"caps_esc", "before poll 50 key capslock\nbefore poll 50 key esc"},
  };
  for (auto [name, lines] : keys) {
    SCOPED_TRACE(name);
    const script_run::Run run = RunIntro(std::string(lines) + R"(
after put 49 capture last1
after put 50 capture first2
after put 150 capture mid2
before poll 200 key capslock
before poll 200 key esc
before poll 201 key capslock
before poll 202 key esc)");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kClosing);
    EXPECT_GT(LitWithin(Load(run, "last1"), "Pelmin.bsv"), 1000);
    EXPECT_EQ(MaxPixel(Load(run, "first2")), 0);  // the next picture's frame 0
    EXPECT_GT(LitWithin(Load(run, "mid2"), "presents.bsv"), 1000);
  }
}

TEST(IntroEndToEnd, TwoKeysWaitingAtStartEndTheFirstPictureAfterOneFrame) {
  const script_run::Run run = RunIntro(R"(
before poll 1 key a
before poll 1 key b
after put 100 capture frame100
before poll 150 key esc)");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kClosing);
  EXPECT_GT(LitWithin(Load(run, "frame100"), "presents.bsv"), 1000);
}

TEST(IntroEndToEnd, AKeyDuringTheStripScrollEndsTheNextSceneAtItsFirstTest) {
  const std::pair<const char*, const char*> keys[] = {
      {"letter", "after put 5000 key a"},
      {"shift_esc", "after put 5000 hold rshift\nafter put 5000 key esc\nafter put 5000 release rshift"},
  };
  for (auto [name, lines] : keys) {
    SCOPED_TRACE(name);
    // The dots' scene ends after its first frame (poll 1282) and wipes, so
    // by the next key test nothing below the next scene's first rows is lit.
    const script_run::Run run = RunIntro(std::string(lines) + R"(
after put 154721 capture dots_first
before poll 1283 capture after_wipe
before poll 1283 key esc)");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kClosing);
    const Capture first = Load(run, "dots_first");
    EXPECT_GT(first.Pixel(0, 0) + MaxPixel(first), 0);
    const Capture after = Load(run, "after_wipe");
    int lit = 0;
    for (int y = 5; y < 200; ++y)
      for (int x = 0; x < 320; ++x) lit += after.Pixel(x, y) != 0;
    EXPECT_EQ(lit, 0);
  }
}

}  // namespace
