// The goodbye rings: ring and metaball tables, the four quadrants and the fade.
#include "humdrome/goodbye_rings.h"

#include <cmath>
#include <cstdlib>

#include "platform/pc.h"

namespace humdrome {

// Fills the screen with two alternating pictures, moving rings and metaballs, each shown in two
// diagonally opposite quadrants, with a bulging text scrolled over them. StartGoodbyeRings
// captures the glyphs and builds distance tables, so that a frame needs only lookups and sums per
// pixel. ComposeGoodbyeFrame then moves the centres and draws into the screen buffer, and
// ShowGoodbyeFrame paces, fades the palette near the end and copies the buffer out. The scroll
// position, derived from the frame count, decides when the fade and the scene end.
const char* const GOODBYE_TEXT =
    "                      "
    "Gonna end soon, bye (for now)..."
    "                    ";

namespace {

// Gives the entry to the display and keeps its levels in currentPalette.
void SetEntry(GoodbyeRings& scene, int index, int red, int green, int blue) {
  pc::SetPaletteEntry(index, red + 256 * green + 65536 * blue);
  scene.paletteRed(index) = static_cast<int16_t>(red);
  scene.paletteGreen(index) = static_cast<int16_t>(green);
  scene.paletteBlue(index) = static_cast<int16_t>(blue);
}

void WriteGoodbyePalette(GoodbyeRings& scene) {
  for (int i = 0; i <= 23; ++i) SetEntry(scene, i, i / 2, 0, i);
  for (int i = 24; i <= 31; ++i) SetEntry(scene, i, 32 - i, 0, 64 - 2 * i);
  for (int i = 32; i <= 95; ++i) SetEntry(scene, i, 0, 0, i - 32);
  for (int i = 96; i <= 159; ++i) SetEntry(scene, i, i - 96, i - 96, 63);
  for (int i = 160; i <= 255; ++i) SetEntry(scene, i, 63, 63, 63);
  // These entries overwrite part of the white range just filled, so they must come after it.
  SetEntry(scene, 240, 0, 0, 0);
  SetEntry(scene, 241, 0, 0, 32);
  SetEntry(scene, 242, 0, 0, 63);
  SetEntry(scene, 243, 0, 0, 32);
  SetEntry(scene, 244, 0, 0, 63);
  SetEntry(scene, 248, 0, 32, 0);
  SetEntry(scene, 245, 0, 16, 16);
  SetEntry(scene, 246, 0, 16, 32);
  SetEntry(scene, 249, 0, 32, 16);
  SetEntry(scene, 250, 0, 32, 32);
}

float Draw(float scale, float offset) {
  return static_cast<float>(static_cast<long double>(pc::Rnd()) * scale + offset);
}

}  // namespace

void FillRingTable(pc::DimArray2<int16_t>& ringTable) {
  ringTable.Allocate(0, QUADRANT_WIDTH, 0, QUADRANT_HEIGHT);
  for (int32_t dy = 0; dy <= QUADRANT_HEIGHT; ++dy) {
    for (int32_t dx = 0; dx <= QUADRANT_WIDTH; ++dx) {
      int16_t value = 0;
      // Column 0 stays empty, so no ring is drawn straight above or below a centre.
      if (dx != 0) {
        const long double sy = static_cast<long double>(RING_Y_SCALE) * dy;
        const int32_t d =
            pc::ToInt32(sqrtl(static_cast<long double>(dx) * dx + sy * sy)) % RING_PERIOD;
        // Each period has a band three units wide: remainders 2, 3 and 4 give 1, 2 and 1,
        // brightest in the middle.
        if (d >= 2 && d <= 4) value = static_cast<int16_t>(2 - std::abs(3 - d));
      }
      ringTable(dx, dy) = value;
    }
    pc::CheckKeyTrap();
  }
}

void FillMetaField(pc::DimArray2<int16_t>& metaField) {
  metaField.Allocate(0, QUADRANT_WIDTH, 0, QUADRANT_HEIGHT);
  for (int32_t dy = 0; dy <= QUADRANT_HEIGHT; ++dy) {
    for (int32_t dx = 0; dx <= QUADRANT_WIDTH; ++dx) {
      int32_t f = pc::ToInt32(METABALL_RADIUS - sqrtl(static_cast<long double>(dx * dx + dy * dy)));
      // Clamp before squaring: a negative f would square to a positive value and make distant
      // pixels glow again.
      if (f < 0) f = 0;
      metaField(dx, dy) = static_cast<int16_t>((f * f) / METABALL_DIVISOR);
    }
    pc::CheckKeyTrap();
  }
}

// Moves the level by its remaining distance over FADE_DIVISOR, so the steps shrink near the target
// and a level already there stays.
int16_t FadeLevel(int16_t level) {
  const int16_t distance = pc::Sub16(FADE_TARGET, level);
  return pc::ToInt16(level + static_cast<long double>(distance) / FADE_DIVISOR);
}

void StartGoodbyeRings(GoodbyeRings& scene) {
  scene.glyphs.Allocate();
  // All entries are black while the glyphs are printed on the visible screen. The capture reads
  // colour indices, not shades, so it still works; the real palette follows afterwards.
  for (int i = 0; i <= 255; ++i) pc::SetPaletteEntry(i, 0);

  scene.glyphs.scrollLines[0] = GOODBYE_TEXT;
  scene.glyphs.scrollLines[1] = "";

  pc::SetTextColour(GLYPH_COLOUR);
  CaptureGlyphs(scene.glyphs, GlyphColourRule::kFixed);

  scene.paletteRed.Allocate(0, 255);
  scene.paletteGreen.Allocate(0, 255);
  scene.paletteBlue.Allocate(0, 255);
  WriteGoodbyePalette(scene);

  scene.movingBlobs.Allocate(0, MOVING_BLOB_COUNT - 1);
  scene.screenBuffer.Allocate(0, 32766);
  FillRingTable(scene.ringTable);
  FillMetaField(scene.metaField);

  for (int i = 0; i < MOVING_BLOB_COUNT; ++i) {
    BlobState& blob = scene.movingBlobs(i);
    // x and y are replaced in the first frame, but their draws are made.
    blob.x = pc::ToInt16(static_cast<long double>(pc::Rnd()) * QUADRANT_WIDTH);
    blob.y = pc::ToInt16(static_cast<long double>(pc::Rnd()) * QUADRANT_HEIGHT);
    blob.angA = Draw(6.28f, 0);
    blob.angB = Draw(6.28f, 0);
    blob.spdA = Draw(0.05f, 0.02f);
    blob.spdB = Draw(0.05f, 0.02f);
    // With a quadrant of 160 x 100 the radii are at most 40 + 32 = 72 and 25 + 20 = 45. Larger
    // ones could carry a centre so far that the unchecked distances leave the tables.
    blob.radA = pc::ToInt16(static_cast<long double>(pc::Rnd()) * (QUADRANT_WIDTH / 4) + 32);
    blob.radB = pc::ToInt16(static_cast<long double>(pc::Rnd()) * (QUADRANT_HEIGHT / 4) + 20);
  }

  pc::CaptureImageBlock(0, 0, 319, 199, scene.Image());

  scene.frameCount = 0;
  scene.startTime = pc::Timer();
}

void ComposeGoodbyeFrame(GoodbyeRings& scene) {
  // Counting first makes the first frame number 1, so it is already held for one frame time. The
  // scroll position matches the 2 * f that DrawBulgeScroller works out for itself.
  ++scene.frameCount;
  scene.scrollPos = 2 * scene.frameCount;

  // Only the speeds are drawn anew; the phases run on, so the paths bend without a jump.
  if (scene.frameCount % 10 == 0) {
    for (int i = 0; i < MOVING_BLOB_COUNT; ++i) {
      BlobState& blob = scene.movingBlobs(i);
      // The ring centres drift slowly; the metaballs move faster.
      if (i < 2) {
        blob.spdA = Draw(0.05f, 0.02f);
        blob.spdB = Draw(0.05f, 0.02f);
      } else {
        blob.spdA = Draw(0.2f, 0.03f);
        blob.spdB = Draw(0.2f, 0.03f);
      }
    }
  }

  for (int i = 0; i < MOVING_BLOB_COUNT; ++i) MoveBlob(scene.movingBlobs(i));

  int32_t bx[MOVING_BLOB_COUNT], by[MOVING_BLOB_COUNT];
  for (int i = 0; i < MOVING_BLOB_COUNT; ++i) {
    bx[i] = scene.movingBlobs(i).x;
    by[i] = scene.movingBlobs(i).y;
  }
  // The centres stay within 8..152 and 5..95: every distance is in the tables.
  uint8_t* const pixels = scene.Image().data() + 4;
  for (int32_t y = 0; y < QUADRANT_HEIGHT; ++y) {
    for (int32_t x = 0; x < QUADRANT_WIDTH; ++x) {
      // Both centres add 0 to 2, so crossing rings reach up to 4 above the base colour.
      const int32_t c = RING_COLOUR_BASE + scene.ringTable(std::abs(x - bx[0]), std::abs(y - by[0])) +
                        scene.ringTable(std::abs(x - bx[1]), std::abs(y - by[1]));
      pixels[320 * y + x] = static_cast<uint8_t>(c);
      pixels[320 * (y + 100) + x + 160] = static_cast<uint8_t>(c);
    }
  }
  for (int32_t y = 0; y < QUADRANT_HEIGHT; ++y) {
    for (int32_t x = 0; x < QUADRANT_WIDTH; ++x) {
      int32_t s = 0;
      for (int i = 2; i < MOVING_BLOB_COUNT; ++i)
        s += scene.metaField(std::abs(x - bx[i]), std::abs(y - by[i]));
      // Cap the sum before it is narrowed to a byte, since several overlapping balls add up.
      if (s > METABALL_CAP) s = METABALL_CAP;
      pixels[320 * y + x + 160] = static_cast<uint8_t>(s);
      pixels[320 * (y + 100) + x] = static_cast<uint8_t>(s);
    }
  }
  pc::CheckKeyTrap();

  // The text goes last, over the finished quadrants, which show through wherever a glyph has
  // colour 0.
  DrawBulgeScroller(scene.glyphs, scene.frameCount, scene.Image());
}

bool ShowGoodbyeFrame(GoodbyeRings& scene) {
  pc::WaitWhileClockWithin(scene.startTime,
                           static_cast<long double>(scene.frameCount) * GOODBYE_FRAME_TIME);
  pc::WaitRetraceSet();

  // With 600 glyph columns the text is no longer drawn from scroll position 440, the fade starts
  // at 522 and the scene ends at 600, which leaves 40 fading frames.
  const bool fading = scene.scrollPos - 80 > scene.glyphs.glyphCount - 160;
  if (fading) {
    for (int i = 0; i <= 255; ++i) {
      scene.paletteRed(i) = FadeLevel(scene.paletteRed(i));
      scene.paletteGreen(i) = FadeLevel(scene.paletteGreen(i));
      scene.paletteBlue(i) = FadeLevel(scene.paletteBlue(i));
    }
    // The write index is set once; the VGA DAC advances by itself after each red, green and blue
    // triple, so the order of these writes matters.
    pc::OutPort(pc::kDacWriteIndexPort, 0);
    for (int i = 0; i <= 255; ++i) {
      pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(scene.paletteRed(i)));
      pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(scene.paletteGreen(i)));
      pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(scene.paletteBlue(i)));
    }
  }

  pc::DrawImageBlock(0, 0, scene.Image());
  return fading;
}

void GoodbyeRingsScene() {
  GoodbyeRings scene;
  StartGoodbyeRings(scene);
  for (;;) {
    ComposeGoodbyeFrame(scene);
    ShowGoodbyeFrame(scene);
    const bool keyRead = !pc::InKey().empty();
    // The test comes after the frame is shown, so the last fade step still reaches the screen.
    if (keyRead || scene.scrollPos - 160 >= scene.glyphs.glyphCount - 160) break;
  }
  pc::ClearScreen();
  scene.glyphs.Release();
  scene.paletteRed.Release();
  scene.paletteGreen.Release();
  scene.paletteBlue.Release();
  scene.movingBlobs.Release();
  scene.screenBuffer.Release();
  scene.ringTable.Release();
  scene.metaField.Release();
}

}  // namespace humdrome
