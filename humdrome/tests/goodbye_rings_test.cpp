// The goodbye rings: ring and metaball tables, palette, quadrants and fade.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "humdrome/goodbye_rings.h"
#include "platform/pc.h"
#include "platform/machine.h"
#include "platform/testing.h"

namespace humdrome {

namespace {

TEST(RingTable, RingsThreeWideThreeApartAndFlattened) {
  pc::HeadlessScope scope;
  pc::DimArray2<int16_t> rings;
  FillRingTable(rings);
  // The column straight above and below a centre is empty at every height, although its neighbour
  // at dx = 1 does have rings. The scene test further down relies on this.
  for (int dy = 0; dy <= 100; ++dy) EXPECT_EQ(rings(0, dy), 0) << dy;
  const int period[] = {0, 0, 1, 2, 1, 0};
  for (int dx = 0; dx <= 160; ++dx) EXPECT_EQ(rings(dx, 0), period[dx % 6]) << dx;
  const std::vector<int> alongDx1 = {0, 1, 2, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1};
  for (int dy = 0; dy <= 12; ++dy) EXPECT_EQ(rings(1, dy), alongDx1[dy]) << dy;
  // The limit of 2 matters because two tables are added per pixel: 240 plus at most 4 stays within
  // the ring colours 240 to 244.
  for (int dy = 0; dy <= 100; ++dy)
    for (int dx = 0; dx <= 160; ++dx) ASSERT_LE(rings(dx, dy), 2);
}

TEST(MetaField, FallsFrom72ToNothingAt43) {
  pc::HeadlessScope scope;
  pc::DimArray2<int16_t> field;
  FillMetaField(field);
  EXPECT_EQ(field(0, 0), 72);
  EXPECT_EQ(field(1, 0), 69);
  EXPECT_EQ(field(42, 0), 1);
  EXPECT_EQ(field(43, 0), 0);
  EXPECT_EQ(field(0, 42), 1);  // no vertical scale here
  EXPECT_EQ(field(30, 30), 1);  // distance 42.43 rounds to 6 left: 36 \ 32
  EXPECT_EQ(field(31, 30), 0);  // 43.14
  // Far beyond distance 48 a bare square would grow again, so this corner checks that the field
  // stays at zero there.
  EXPECT_EQ(field(160, 100), 0);
}

TEST(GoodbyeFade, StepsTowardMinusFourAndStopsAtTwo) {
  // A step moves the level a twelfth of the way to -4: 14 - 18 / 12 = 12.5. At 2 the step is only
  // half a level and rounds back to 2, so the fade never reaches 0 from above.
  EXPECT_EQ(FadeLevel(14), 12);  // 12.5 goes to the even 12
  EXPECT_EQ(FadeLevel(2), 2);    // 1.5 goes to the even 2
  EXPECT_EQ(FadeLevel(1), 1);
  EXPECT_EQ(FadeLevel(0), 0);
  const std::vector<int> path = {57, 52, 47, 43, 39, 35, 32, 29, 26, 24, 22, 20, 18,
                                 16, 14, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2};
  int16_t level = 63;
  for (size_t i = 0; i < path.size(); ++i) {
    level = FadeLevel(level);
    ASSERT_EQ(level, path[i]) << "step " << i + 1;
  }
  // The 26 steps of the path and these 14 make 40, the number of fading frames in the scene.
  for (int i = 0; i < 14; ++i) level = FadeLevel(level);
  EXPECT_EQ(level, 2);
}

// Starts the scene once per test in 256-colour mode, without composing a frame. The scope comes
// before the scene, so the machine outlives it.
class GoodbyeSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::SetScreenMode(pc::ScreenMode::kGraphics256);
    StartGoodbyeRings(scene);
  }
  std::array<int, 3> Dac(int i) {
    const auto& l = scope.machine().dac.levels;
    return {l[3 * i], l[3 * i + 1], l[3 * i + 2]};
  }
  // The scene's own copy of the palette, read in the same form as the machine's levels so that the
  // two can be compared entry by entry.
  std::array<int, 3> Shadow(int i) { return {scene.paletteRed(i), scene.paletteGreen(i), scene.paletteBlue(i)}; }
  int Pixel(int x, int y) { return scene.Image()[4 + 320 * y + x]; }
  pc::HeadlessScope scope;
  GoodbyeRings scene;
};

TEST_F(GoodbyeSceneTest, TextIsCapturedInOneColour) {
  EXPECT_EQ(std::string(GOODBYE_TEXT).size(), 74u);
  EXPECT_EQ(scene.glyphs.glyphCount, 592);
  int ink = 0;
  for (int g = 0; g < 592; ++g)
    for (int r = 0; r < 8; ++r) {
      const int v = scene.glyphs.glyphColumns(g, r);
      ASSERT_TRUE(v == 0 || v == 159) << g << "," << r;
      ink += v == 159;
    }
  EXPECT_GT(ink, 200);
  // The first 22 characters are blanks; one row of each column is sampled.
  for (int g = 0; g < 22 * 8; ++g) ASSERT_EQ(scene.glyphs.glyphColumns(g, 3), 0);  // the leading blanks
}

TEST_F(GoodbyeSceneTest, PaletteAndItsShadow) {
  const struct {
    int entry;
    std::array<int, 3> levels;
  } cases[] = {
      {0, {0, 0, 0}},     {7, {3, 0, 7}},      {23, {11, 0, 23}},   {24, {8, 0, 16}},
      {31, {1, 0, 2}},    {32, {0, 0, 0}},     {95, {0, 0, 63}},    {96, {0, 0, 63}},
      {159, {63, 63, 63}}, {160, {63, 63, 63}}, {239, {63, 63, 63}}, {240, {0, 0, 0}},
      {241, {0, 0, 32}},  {242, {0, 0, 63}},   {243, {0, 0, 32}},   {244, {0, 0, 63}},
      {245, {0, 16, 16}}, {246, {0, 16, 32}},  {247, {63, 63, 63}}, {248, {0, 32, 0}},
      {249, {0, 32, 16}}, {250, {0, 32, 32}},  {251, {63, 63, 63}}, {255, {63, 63, 63}},
  };
  for (const auto& c : cases) EXPECT_EQ(Dac(c.entry), c.levels) << "entry " << c.entry;
  // The copy must agree with the hardware levels from the start. The fade test makes the same
  // comparison after the last frame.
  for (int i = 0; i <= 255; ++i) ASSERT_EQ(Shadow(i), Dac(i)) << i;
}

// The start's 48 draws, eight a blob in field order, and the 12 of every
// tenth frame: slow speeds for the two ring centres, fast for the metaballs.
TEST_F(GoodbyeSceneTest, StartDrawsEightPerBlobInOrderAndEveryTenthFrameTwelve) {
  // The seed left by the start is kept, then the source is wound back and the draws are repeated
  // by hand. Equal seeds at the end show that the number of draws matches, not just their values.
  const uint32_t afterStart = pc::RandomSeed();
  pc::SetRandomSeed(pc::kInitialRandomSeed);  // the fresh machine's source
  auto r = [] { return static_cast<long double>(pc::Rnd()); };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const BlobState& b = scene.movingBlobs(i);
    EXPECT_EQ(b.x, pc::ToInt16(r() * 160));
    EXPECT_EQ(b.y, pc::ToInt16(r() * 100));
    EXPECT_EQ(b.angA, static_cast<float>(r() * 6.28f));
    EXPECT_EQ(b.angB, static_cast<float>(r() * 6.28f));
    EXPECT_EQ(b.spdA, static_cast<float>(r() * 0.05f + 0.02f));
    EXPECT_EQ(b.spdB, static_cast<float>(r() * 0.05f + 0.02f));
    EXPECT_EQ(b.radA, pc::ToInt16(r() * 40 + 32));
    EXPECT_EQ(b.radB, pc::ToInt16(r() * 25 + 20));
  }
  ASSERT_EQ(pc::RandomSeed(), afterStart);

  // Nine frames must leave the seed alone; a stray draw here would shift the replay of frame 10.
  for (int f = 1; f <= 9; ++f) ComposeGoodbyeFrame(scene);
  ASSERT_EQ(pc::RandomSeed(), afterStart);
  ComposeGoodbyeFrame(scene);  // frame 10
  const uint32_t afterTen = pc::RandomSeed();
  pc::SetRandomSeed(afterStart);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Blobs 0 and 1 get speeds from 0.02 up to 0.07, the other four from 0.03 up to 0.23. Only the
    // two speeds are drawn again, which gives 6 x 2 = 12 draws.
    const float scale = i < 2 ? 0.05f : 0.2f, offset = i < 2 ? 0.02f : 0.03f;
    EXPECT_EQ(scene.movingBlobs(i).spdA, static_cast<float>(r() * scale + offset));
    EXPECT_EQ(scene.movingBlobs(i).spdB, static_cast<float>(r() * scale + offset));
  }
  EXPECT_EQ(pc::RandomSeed(), afterTen);
}

TEST_F(GoodbyeSceneTest, QuadrantPairsHoldTwoCopiesInTheirOwnColours) {
  // Text in colour 159 would break the range check on the ring quadrant, so the comparison waits
  // until it has left. Rings lie top left and bottom right, metaballs in the other two quadrants.
  for (int f = 1; f <= 216; ++f) ComposeGoodbyeFrame(scene);  // past the text
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) {
      const int ring = Pixel(x, y), meta = Pixel(x + 160, y);
      ASSERT_GE(ring, 240);
      ASSERT_LE(ring, 244);
      ASSERT_LE(meta, 159);
      ASSERT_EQ(Pixel(x + 160, y + 100), ring);
      ASSERT_EQ(Pixel(x, y + 100), meta);
    }
}

TEST_F(GoodbyeSceneTest, RingSumsComeFromBothCentresAndMetaballsSaturateAt159) {
  // All four metaballs on one path: over their common centre 4 x 72 saturates.
  for (int i = 3; i < 6; ++i) scene.movingBlobs(i) = scene.movingBlobs(2);
  std::vector<BlobState> centres;
  for (int i = 0; i < 6; ++i) {
    BlobState b = scene.movingBlobs(i);
    // Works on a copy, because composing the frame moves the scene's own blobs. Moving the
    // originals here would put them one step ahead of the expected centres.
    MoveBlob(b);  // the centre of frame 1
    centres.push_back(b);
  }
  ComposeGoodbyeFrame(scene);
  pc::DimArray2<int16_t> rings;
  FillRingTable(rings);
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 160; x += 3) {
      // The table holds one quarter of the pattern, so the distance to each centre is looked up by
      // its absolute value. The bottom right copy is compared, as the text runs through the top
      // left one.
      const int ring = 240 + rings(std::abs(x - centres[0].x), std::abs(y - centres[0].y)) +
                       rings(std::abs(x - centres[1].x), std::abs(y - centres[1].y));
      ASSERT_EQ(Pixel(x + 160, y + 100), ring) << x << "," << y;
    }
  // The column through a ring centre shows none of that centre's rings.
  for (int y = 0; y < 100; ++y)
    ASSERT_EQ(Pixel(centres[0].x + 160, y + 100),
              240 + rings(std::abs(centres[0].x - centres[1].x), std::abs(y - centres[1].y)));
  // 4 x 72 = 288 would run past the metaball colours and into the ring range, hence the cap at
  // 159. Both copies of the centre are checked.
  EXPECT_EQ(Pixel(centres[2].x + 160, centres[2].y), 159);
  EXPECT_EQ(Pixel(centres[2].x, centres[2].y + 100), 159);
}

TEST_F(GoodbyeSceneTest, FadesInFrames257To296AndEndsNearlyBlack) {
  std::vector<int> fadeFrames;
  for (;;) {
    ComposeGoodbyeFrame(scene);
    if (ShowGoodbyeFrame(scene)) fadeFrames.push_back(scene.frameCount);
    // The scene's end condition: with 592 columns it holds once scrollPos reaches 592, which at
    // two columns a frame is frame 296.
    if (scene.scrollPos - 160 >= scene.glyphs.glyphCount - 160) break;
    // Keeps a scroll position that stops advancing from looping for ever.
    ASSERT_LT(scene.frameCount, 400);
  }
  EXPECT_EQ(scene.frameCount, 296);
  ASSERT_EQ(fadeFrames.size(), 40u);
  EXPECT_EQ(fadeFrames.front(), 257);
  EXPECT_EQ(fadeFrames.back(), 296);
  EXPECT_EQ(Dac(160), (std::array<int, 3>{2, 2, 2}));  // white
  EXPECT_EQ(Dac(242), (std::array<int, 3>{0, 0, 2}));
  EXPECT_EQ(Dac(0), (std::array<int, 3>{0, 0, 0}));
  // This entry starts at 3, 0, 7. Red goes to 2 in one step (3 - 7 / 12 rounds to 2), blue takes
  // longer to get there, and green stays at 0.
  EXPECT_EQ(Dac(7), (std::array<int, 3>{2, 0, 2}));
  for (int i = 0; i <= 255; ++i) ASSERT_EQ(Shadow(i), Dac(i));
  // The pacing holds the loop to 20 frames a second.
  EXPECT_GE(scope.Now(), 296LL * 50000000LL);
  // 296 frames of 50 ms take 14.8 s; the upper bound leaves four frames of slack.
  EXPECT_LT(scope.Now(), 300LL * 50000000LL);
}

TEST_F(GoodbyeSceneTest, TextCrossesTheRingQuadrantAndIsGoneFromFrame216) {
  // Colour 159 in the top-left quadrant, where the rings use 240 to 244 only.
  auto textPixels = [&] {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 160; ++x) n += Pixel(x, y) == 159;
    return n;
  };
  // Composing alone is enough, since the pixels are read from the image in memory. Nothing is
  // shown, so no pacing or fade takes part.
  for (int f = 1; f <= 150; ++f) ComposeGoodbyeFrame(scene);
  EXPECT_GT(textPixels(), 100);
  while (scene.frameCount < 216) ComposeGoodbyeFrame(scene);
  EXPECT_EQ(textPixels(), 0);
}

}  // namespace

namespace {

// Runs the whole scene on the machine of the caller's scope, which must already exist.
void GoodbyeOnly() {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  GoodbyeRingsScene();
}

// A key already waiting ends the scene after its first frame: that frame
// is shown once, the palette keeps its unfaded levels and the screen is
// cleared.
TEST(GoodbyeRingsScene, WaitingKeyEndsItAfterTheFirstFrame) {
  // The process id in the name keeps test processes running side by side out of each other's
  // captures.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("goodbye_key_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The script presses the key before the first poll and asks for a capture after each of the
    // first two puts. A missing second file is therefore the proof that one frame was shown.
    pc::HeadlessScope scope("before poll 1 key a\nafter put 1 capture first\nafter put 2 capture second",
                            dir.string());
    GoodbyeOnly();
    EXPECT_TRUE(std::filesystem::exists(dir / "first.idx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "second.idx")) << "a second frame was shown";
    EXPECT_TRUE(pc::InKey().empty());  // the scene read the key
    for (const uint8_t pixel : scope.machine().video.pixels) ASSERT_EQ(pixel, 0);
    const auto& levels = scope.machine().dac.levels;
    EXPECT_EQ((std::array<int, 3>{levels[3 * 160], levels[3 * 160 + 1], levels[3 * 160 + 2]}),
              (std::array<int, 3>{63, 63, 63}));
  }
  // Runs after the block has closed the scope, so the machine is gone before its capture folder is
  // deleted.
  std::filesystem::remove_all(dir);
}

TEST(GoodbyeAcrossMidnight, PacingKeepsItsRateWhenTheClockFallsBackToZero) {
  // The clock starts ten seconds before midnight (86400 - 86390), so the 14.8 s scene crosses it
  // about two thirds of the way through and ends with the timer near 4.8.
  pc::HeadlessScope scope("clock 86390.0\nlimit 60");
  GoodbyeOnly();
  // 296 frames at 20 a second: about 14.8 s, not a day.
  EXPECT_GT(scope.Now(), 14000000000LL);
  EXPECT_LT(scope.Now(), 16000000000LL);
  EXPECT_LT(pc::Timer(), 10.0f);  // the clock did pass midnight
}

}  // namespace

}  // namespace humdrome
