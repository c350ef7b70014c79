// The blob scroller: its palette, field and wave tables, the blobs' motion and its frames.
#include "humdrome/blob_scroller.h"

#include <cmath>
#include <cstdlib>

#include "humdrome/mouse_fire.h"
#include "platform/pc.h"

namespace humdrome {

// Runs a scene of up to four glowing blobs in a wobbling field, with its upside-down negative
// woven in and a text scrolling on top. StartBlobScroller prepares glyphs, palette, tables and
// blobs; then each pass composes a frame into the scene's buffer and shows it when its time has
// come. The buffer is never cleared, since the last picture feeds the next one as a fading trail.
// A key or the frame limit leads to the wipe and the release of the arrays.
const char* const BLOB_SCROLL_TEXT_1 =
    "                        "
    "Hi, this is my first intro ever, hope you like it!"
    "      "
    "Thanx goes to: Ulo for makin' the great 'flarkie' font *** Varni for organizing the ZQ "
    "Intro Competition *** And ofcourse to all of my friends..."
    "      ";
const char* const BLOB_SCROLL_TEXT_2 =
    "Greets goes to: All the students at TEV & OSK in Vantora *** And ofcourse all ZQ coders "
    "out there somewhere..."
    "                      ";

namespace {

int32_t Colour(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// 63 x i / 51 (or / 25) on reals, rounded down.
int Share(int i, int parts) {
  // The ramps over 51 parts stop at i = 50, which gives 61, so that the full 63 comes with the
  // first entry of the next ramp.
  return static_cast<int>(floorl(static_cast<long double>(63 * i) / parts));
}

// For Rnd from 0 to 1 this is 0.03 to 0.23 radians a frame, so a blob never stands still or turns
// back.
float NewSpeed() { return static_cast<float>(static_cast<long double>(pc::Rnd()) * 0.2f + 0.03f); }

}  // namespace

// The position comes from the angles as they stand, which then advance for the next frame.
// Separate speeds for x and y keep the path from being a plain ellipse.
void MoveBlob(BlobState& blob) {
  blob.x = pc::ToInt16(80.0L - cosl(static_cast<long double>(blob.angA)) * blob.radA);
  blob.y = pc::ToInt16(50.0L - sinl(static_cast<long double>(blob.angB)) * blob.radB);
  blob.angA = static_cast<float>(static_cast<long double>(blob.angA) + blob.spdA);
  blob.angB = static_cast<float>(static_cast<long double>(blob.angB) + blob.spdB);
}

// Entries 0 to 127 climb from black through red and yellow to white; 128 to 255 fall through
// yellow and green back to black. The frame's field uses the first half and its negative, 255 - s,
// the second.
void WriteBlobScrollerPalette() {
  for (int i = 0; i <= 50; ++i) pc::SetPaletteEntry(i, Colour(Share(i, 51), 0, 0));
  for (int i = 0; i <= 50; ++i) pc::SetPaletteEntry(51 + i, Colour(63, Share(i, 51), 0));
  for (int i = 0; i <= 25; ++i) pc::SetPaletteEntry(102 + i, Colour(63, 63, Share(i, 25)));
  for (int i = 0; i <= 24; ++i) pc::SetPaletteEntry(128 + i, Colour(63, 63, 63 - Share(i, 25)));
  for (int i = 0; i <= 50; ++i) pc::SetPaletteEntry(153 + i, Colour(63 - Share(i, 51), 63, 0));
  for (int i = 0; i <= 50; ++i) pc::SetPaletteEntry(204 + i, Colour(0, 63 - Share(i, 51), 0));
  pc::SetPaletteEntry(255, 0);
}

void FillBlobField(pc::DimArray2<int16_t>& blobField) {
  blobField.Allocate(0, 200, 0, 140);
  for (int32_t y = 0; y <= 140; ++y) {
    const int32_t dy = (6 * y) / 5;
    for (int32_t x = 0; x <= 200; ++x) {
      // The field is 36 at the centre (48 x 48 / 64), 16 at distance 16 and 0 from 48 on. Without
      // the cut at 0 the square would rise again further out.
      int32_t v = pc::ToInt32(48.0L - sqrtl(static_cast<long double>(x * x + dy * dy)));
      if (v < 0) v = 0;
      blobField(x, y) = static_cast<int16_t>((v * v) / 64);
    }
    pc::CheckKeyTrap();
  }
}

// The first index is the amplitude, negative ones included, so the field pass can look its wobble
// up instead of taking a sine per cell.
void FillWaveTables(pc::DimArray2<int16_t>& waveY, pc::DimArray2<int16_t>& waveX) {
  waveY.Allocate(-20, 20, 0, 99);
  waveX.Allocate(-20, 20, 0, 159);
  for (int a = -20; a <= 20; ++a) {
    for (int y = 0; y <= 99; ++y)
      waveY(a, y) = pc::ToInt16(a * sinl(static_cast<long double>(y) / 5.0L));
    for (int x = 0; x <= 159; ++x)
      waveX(a, x) = pc::ToInt16(a * cosl(static_cast<long double>(x) / 5.0L));
  }
}

void StartBlobScroller(BlobScroller& scene) {
  scene.glyphs.Allocate();
  for (int i = 0; i <= 255; ++i) pc::SetPaletteEntry(i, 0);

  scene.glyphs.scrollLines[0] = BLOB_SCROLL_TEXT_1;
  scene.glyphs.scrollLines[1] = BLOB_SCROLL_TEXT_2;
  scene.glyphs.textColour = 32;
  scene.glyphs.colourStep = 1;

  CaptureGlyphs(scene.glyphs, GlyphColourRule::kRunning);

  WriteBlobScrollerPalette();

  scene.metaBlobs.Allocate(0, BLOB_COUNT - 1);
  scene.screenBuffer.Allocate(0, 32766);
  FillBlobField(scene.blobField);

  for (int i = 0; i < BLOB_COUNT; ++i) {
    BlobState& blob = scene.metaBlobs(i);
    // x and y are replaced in the first frame, but their draws keep their
    // place in the random sequence.
    blob.x = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 160 + 30);
    blob.y = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 100 + 20);
    blob.angA = static_cast<float>(static_cast<long double>(pc::Rnd()) * 6.28f);
    blob.angB = static_cast<float>(static_cast<long double>(pc::Rnd()) * 6.28f);
    blob.spdA = NewSpeed();
    blob.spdB = NewSpeed();
    // At most 72 across and 45 down, which keeps the centres within 80 +- 72 and 50 +- 45.
    blob.radA = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 40 + 32);
    blob.radB = pc::ToInt16(static_cast<long double>(pc::Rnd()) * 25 + 20);
  }

  // Gives the buffer its four-byte block header as well as pixels; the first frame's trail starts
  // from this picture.
  pc::CaptureImageBlock(0, 0, 319, 199, scene.Image());

  FillWaveTables(scene.waveY, scene.waveX);

  scene.f = 0;
  scene.lastBlob = 0;
  // Read last, so that the time spent on the tables does not count against the first frames.
  scene.startTime = pc::Timer();
}

void ComposeBlobScrollerFrame(BlobScroller& scene) {
  const int32_t f = ++scene.f;

  // The reveal: only the top 5 f rows of the picture reach the screen.
  if (f < 41) scene.screenBuffer(1) = static_cast<uint16_t>(5 * f);

  // lastBlob is an index and the field loop includes it: the scene opens with one blob and ends up
  // with four.
  if (f % BLOB_JOIN_PERIOD == 0 && scene.lastBlob < 3) ++scene.lastBlob;

  if (f % 10 == 0) {
    for (int i = 0; i < BLOB_COUNT; ++i) {
      scene.metaBlobs(i).spdA = NewSpeed();
      scene.metaBlobs(i).spdB = NewSpeed();
    }
  }

  // Blobs that have not joined yet move too, so each appears in mid-path.
  for (int i = 0; i < BLOB_COUNT; ++i) MoveBlob(scene.metaBlobs(i));

  // Close to cos(f / 100), so the wobble opens at full strength. The fifth power keeps the sign
  // but flattens the middle: a swing of 0.8 gives only about 6.6 of 20. The result stays within
  // the tables' -20 to 20.
  const long double swing = sinl(static_cast<long double>(f) / 100.0L + static_cast<long double>(1.57f));
  scene.waveAmp = pc::ToInt16(20.0L * (swing * swing * swing * swing * swing));

  // The field pass.  The centres stay within 8..152 and 5..95 and the wobble
  // within 20 cells, so every distance lies inside blobField.
  uint8_t* const pixels = scene.Image().data();
  int32_t blobX[BLOB_COUNT], blobY[BLOB_COUNT];
  for (int i = 0; i < BLOB_COUNT; ++i) {
    blobX[i] = scene.metaBlobs(i).x;
    blobY[i] = scene.metaBlobs(i).y;
  }
  const int lastBlob = scene.lastBlob;
  for (int32_t cy = 0; cy <= 99; ++cy) {
    // The shifts are crossed: the row's wave moves the cell sideways, the column's wave moves it
    // up or down.
    const int32_t wy = scene.waveY(scene.waveAmp, cy);
    for (int32_t cx = 0; cx <= 159; ++cx) {
      const int32_t wx = scene.waveX(scene.waveAmp, cx);
      int32_t s = 0;
      for (int i = 0; i <= lastBlob; ++i)
        s += scene.blobField(std::abs(cx - blobX[i] + wy), std::abs(cy - blobY[i] + wx));
      const int32_t p = 4 + 640 * cy + 2 * cx;
      const int32_t old = pixels[p];
      // Three quarters of the old pixel stay as the trail. A steady field of 20 gives 20, 35, 46
      // and so on.
      s += (3 * old) / 4;
      if (s > 127) s = 127;
      pixels[p] = static_cast<uint8_t>(s);
      // One pixel right and one down: the cell takes two diagonal pixels of its 2 x 2 square and
      // leaves the other two to the negative.
      pixels[p + 321] = static_cast<uint8_t>(s);
      // The same cell turned by 180 degrees: cell 0,0 lands on pixels 319,198 and 318,199. These
      // never fall on a pixel read as old.
      pixels[63687 - p] = static_cast<uint8_t>(255 - s);
      pixels[64006 - p] = static_cast<uint8_t>(255 - s);
    }
  }
  pc::CheckKeyTrap();

  DrawBulgeScroller(scene.glyphs, f, scene.Image());
}

void ShowBlobScrollerFrame(BlobScroller& scene) {
  // Frame times count from the scene's start, not from the last frame, so one late frame does not
  // push back those after it.
  pc::WaitWhileClockWithin(scene.startTime,
                           static_cast<long double>(scene.f) * (1.0L / BLOB_SCENE_RATE));
  pc::WaitRetraceSet();
  pc::DrawImageBlock(0, 0, scene.Image());
}

void BlobScrollerScene() {
  BlobScroller scene;
  StartBlobScroller(scene);
  for (;;) {
    ComposeBlobScrollerFrame(scene);
    ShowBlobScrollerFrame(scene);
    const bool keyRead = !pc::InKey().empty();
    if (keyRead || scene.f >= BLOB_SCENE_FRAMES) break;
  }
  BlindsWipe();
  scene.screenBuffer.Release();
  scene.glyphs.scrollLines = {};
  scene.waveX.Release();
  scene.waveY.Release();
  scene.blobField.Release();
  scene.metaBlobs.Release();
  scene.glyphs.glyphColumns.Release();
}

}  // namespace humdrome
