// Saturating additive drawing of one glow sprite into the frame image.
#include <algorithm>

#include "globbet/globbet.h"

namespace globbet {

void DrawBlob(Globbet& globbet, const int16_t& x, const int16_t& y,
              const pc::DimArray2<int16_t>& sprite) {
  if (y > 198 || y < 1) return;
  int h = 32;
  for (int k = 0; k <= 31; ++k) {
    if (y + k > 190) {
      h = k;
      break;
    }
  }
  if (h < 1) return;

  uint8_t* const pixels = globbet.screenImage.BytesFrom(FIRST_PIXEL_WORD).data();
  for (int v = 0; v <= h; ++v) {
    // Checked once a row; the row's 33 cells lie side by side.
    const int16_t* const cells = &sprite(0, v);
    (void)sprite(SPRITE_SIZE - 1, v);
    // A row is 33 consecutive image bytes, so it runs on across the left or
    // right edge into the row above or below; only bytes of the image itself
    // are touched when a blob has wandered past its first or last pixel.
    const long rowStart = 320L * (y + v) + x;
    const long first = std::max(0L, -rowStart);
    const long last = std::min<long>(SPRITE_SIZE - 1, pc::kScreenBytes - 1 - rowStart);
    for (long u = first; u <= last; ++u) {
      uint8_t& pixel = pixels[rowStart + u];
      pixel = static_cast<uint8_t>(std::min(255, pixel + cells[u]));
    }
  }
}

}  // namespace globbet
