// The blob scroller, dot morph and goodbye rings through the real
// executable on headless scripts: the whole intro without a key, a key
// ending each scene early, and Esc from inside each scene.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/tests/support/script_run.h"

namespace {

// The first frame of each scene, counted in images drawn onto the screen
// since the start: three fire pictures (1,280 frames), the strip scroll's
// 153,440 column blocks and the 1,000 frames of the dots in the fire.
constexpr long kBlob = 155721;     // blob scroller frame 1 (1,600 frames)
constexpr long kMorph = 157321;    // dot morph frame F = 0 (1,613 frames)
constexpr long kGoodbye = 158934;  // goodbye rings frame 1 (296 frames)
constexpr long kAfter = 159230;    // the first dedication picture, frame 0

const std::string kClosing = "Don't let go to humdrome...\n";

struct IntroRun : script_run::Run {
  bool Has(const std::string& capture) const { return HasIdx(capture); }
  std::vector<uint8_t> Capture(const std::string& name) const {
    std::vector<uint8_t> bytes = Idx(name);
    EXPECT_EQ(bytes.size(), 64768u) << name;
    bytes.resize(64768);
    return bytes;
  }
  std::array<int, 3> Entry(const std::string& capture, int i) const {
    const std::vector<uint8_t> c = Capture(capture);
    return {c[64000 + 3 * i], c[64001 + 3 * i], c[64002 + 3 * i]};
  }
  // Pixels other than colour 0 in rows first .. first + rows - 1.
  int Lit(const std::string& capture, int first = 0, int rows = 200) const {
    const std::vector<uint8_t> c = Capture(capture);
    int n = 0;
    for (int i = 320 * first; i < 320 * (first + rows); ++i) n += c[i] != 0;
    return n;
  }
  // The closing lines end the transcript and the exit status is 0.
  void ExpectClosing() const {
    EXPECT_EQ(status, 0) << out;
    ASSERT_GE(out.size(), kClosing.size());
    const size_t at = out.rfind(kClosing);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find('\n', at + kClosing.size()), out.size() - 1) << "the contact line ends the transcript";
  }
};

// Runs the intro beside its data files on the script's lines.
IntroRun RunIntro(const std::vector<std::string>& lines) {
  std::string script = "limit 900\n";
  for (const std::string& line : lines) script += line + "\n";
  return {script_run::RunScript(HUMDROME_EXE, script)};
}

std::string After(long put, const std::string& action) { return "after put " + std::to_string(put) + " " + action; }

using Levels = std::array<int, 3>;

TEST(LaterScenesEndToEnd, WholeIntroWithoutAKeyPlaysEveryScene) {
  const IntroRun run = RunIntro({
      After(kBlob - 1, "capture fire_last"),        After(kBlob, "capture blob_0001"),
      After(kBlob + 39, "capture blob_0040"),       After(kBlob + 699, "capture blob_0700"),
      After(kBlob + 1599, "capture blob_1600"),     After(kMorph, "capture morph_0000"),
      After(kMorph + 300, "capture morph_0300"),    After(kMorph + 1100, "capture morph_1100"),
      After(kMorph + 1612, "capture morph_1612"),   After(kGoodbye, "capture goodbye_001"),
      After(kGoodbye + 99, "capture goodbye_100"),  After(kGoodbye + 295, "capture goodbye_296"),
      After(kAfter, "capture dedicate_0"),
  });
  run.ExpectClosing();
  EXPECT_EQ(run.Entry("fire_last", 64), (Levels{63, 0, 0}));  // the dots' fire palette
  // Blob scroller: red to white and its green mirror; the reveal from the top.
  EXPECT_EQ(run.Entry("blob_0001", 51), (Levels{63, 0, 0}));
  EXPECT_EQ(run.Entry("blob_0001", 204), (Levels{0, 63, 0}));
  EXPECT_GT(run.Lit("blob_0001", 0, 5), 0);
  EXPECT_EQ(run.Lit("blob_0001", 5, 195), 0);  // the wipe left black
  EXPECT_GT(run.Lit("blob_0040"), 30000);
  EXPECT_GT(run.Lit("blob_1600"), 30000);
  // Dot morph: blue glows, all 84 balls on sprite 24 first, in its frame.
  EXPECT_EQ(run.Entry("morph_0000", 64), (Levels{0, 0, 63}));
  EXPECT_EQ(run.Lit("morph_0000"), 111);
  EXPECT_GT(run.Lit("morph_0300"), 500);
  EXPECT_EQ(run.Lit("morph_0300", 0, 25), 0);
  EXPECT_EQ(run.Lit("morph_0300", 175, 25), 0);
  EXPECT_GT(run.Lit("morph_1100"), 500);  // the figure of "Coord.bsv"
  EXPECT_EQ(run.Lit("morph_1612"), 0);     // every ball gone, the trails faded
  // Goodbye: rings and metaballs, then the fade to its floor of 2.
  EXPECT_EQ(run.Entry("goodbye_001", 241), (Levels{0, 0, 32}));
  EXPECT_EQ(run.Entry("goodbye_001", 159), (Levels{63, 63, 63}));
  EXPECT_GT(run.Lit("goodbye_100"), 30000);
  EXPECT_EQ(run.Entry("goodbye_296", 160), (Levels{2, 2, 2}));
  EXPECT_EQ(run.Entry("goodbye_296", 0), (Levels{0, 0, 0}));
  // The dedications follow on the cleared screen under the blue ramp.
  EXPECT_EQ(run.Entry("dedicate_0", 255), (Levels{0, 0, 63}));
  EXPECT_EQ(run.Lit("dedicate_0"), 0);
}

TEST(LaterScenesEndToEnd, KeyEndsTheBlobScrollerAndTheDotMorphFollows) {
  const IntroRun run = RunIntro({After(kBlob + 79, "key a"), After(kBlob + 80, "capture next")});
  run.ExpectClosing();
  EXPECT_EQ(run.Entry("next", 64), (Levels{0, 0, 63}));
  EXPECT_EQ(run.Lit("next"), 111);  // dot morph frame 0 on the wiped screen
}

TEST(LaterScenesEndToEnd, KeyEndsTheDotMorphAndTheGoodbyeFollows) {
  const IntroRun run = RunIntro({After(kMorph + 79, "key space"), After(kMorph + 80, "capture next")});
  run.ExpectClosing();
  EXPECT_EQ(run.Entry("next", 241), (Levels{0, 0, 32}));
  EXPECT_GT(run.Lit("next"), 30000);
}

TEST(LaterScenesEndToEnd, KeyBeforeTheDotMorphsFirstFrameEndsItAfterThatFrame) {
  const IntroRun run = RunIntro({"before put " + std::to_string(kMorph) + " key a",
                                 After(kMorph, "capture first"), After(kMorph + 1, "capture next")});
  run.ExpectClosing();
  EXPECT_EQ(run.Entry("first", 64), (Levels{0, 0, 63}));
  EXPECT_EQ(run.Lit("first"), 111);
  EXPECT_EQ(run.Entry("next", 241), (Levels{0, 0, 32}));
}

TEST(LaterScenesEndToEnd, KeyEndsTheGoodbyeAndTheDedicationsFollow) {
  const IntroRun run = RunIntro({After(kGoodbye + 99, "key enter"), After(kGoodbye + 100, "capture next")});
  run.ExpectClosing();
  EXPECT_EQ(run.Entry("next", 255), (Levels{0, 0, 63}));
  EXPECT_EQ(run.Lit("next"), 0);  // cleared, and fire frame 0 is black
}

TEST(LaterScenesEndToEnd, EscFromInsideEachSceneGoesStraightToTheClosingLines) {
  const struct {
    const char* name;
    long put;
  } cases[] = {{"blob", kBlob + 200}, {"morph", kMorph + 200}, {"goodbye", kGoodbye + 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IntroRun run = RunIntro({After(c.put, "key esc"), After(c.put + 3, "capture late")});
    run.ExpectClosing();
    EXPECT_FALSE(run.Has("late")) << "the scene went on after Esc";
    EXPECT_EQ(run.out, kClosing + "Made with plain loops, fire and a little patience.\n");
  }
}

}  // namespace
