// The picture filters, run in place over the finished frame: a pixel's left
// and upper neighbours already hold their new values when it is computed.
#include "gleamspin/gleamspin.h"

namespace gleamspin {

// A draw is a multiple of 2^-24 below 1, so r x 5 is s x 5 / 2^24 for a
// whole s, exact in 27 bits: the rounding of mean + r x 5 is decided on the
// integer 5s, the half going to the even neighbour, as the conversion does.
int16_t NoisyShade(int16_t mean, float r) {
  const int32_t fivefold = 5 * static_cast<int32_t>(r * 16777216.0f);
  int32_t n = mean + (fivefold >> 24);
  const int32_t rest = fivefold & 0xFFFFFF;
  if (rest > 0x800000 || (rest == 0x800000 && (n & 1) != 0)) ++n;
  return static_cast<int16_t>(n);
}

// Each new pixel is the left neighbour of the next one: it is carried on in
// a register rather than read back from the byte just stored, and added last
// to the sum of the other neighbours, so that only one addition and the
// table lookup wait for the pixel before.
void FilterFrame(Gleamspin& g) {
  uint8_t* const P = g.Pixels();
  const int16_t* const fifth = g.fifthTable.Data();
  uint8_t left = P[FILTER_FIRST - 1];
  switch (g.effectMode) {
    case 1:
      for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
        const int others = P[p] + P[p + 1] + P[p - 320] + P[p + 320];
        left = static_cast<uint8_t>(fifth[left + others]);
        P[p] = left;
      }
      break;
    case 2:
      for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
        const int others = P[p] + P[p + 1] + P[p - 320] + P[p + 320] + P[p - 319] + P[p + 319] +
                           P[p - 321] + P[p + 321];
        left = static_cast<uint8_t>((left + others) / 9);
        P[p] = left;
      }
      break;
    case 3:
      // Noise of up to five shades on the mean: the brightest pixels can
      // pass 255 and come back dark.
      for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
        const float r = pc::Rnd();
        const int others = P[p] + P[p + 1] + P[p - 320] + P[p + 320];
        left = static_cast<uint8_t>(NoisyShade(fifth[left + others], r));
        P[p] = left;
      }
      break;
    default:
      break;
  }
}

}  // namespace gleamspin
