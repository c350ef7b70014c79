// The picture filters, run in place over the finished frame: a pixel's left
// and upper neighbours already hold their new values when it is computed.
#include "gleamspin/gleamspin.h"

namespace gleamspin {

void FilterFrame(Gleamspin& g) {
  uint8_t* const P = g.Pixels();
  const int16_t* const fifth = g.fifthTable.Data();
  switch (g.effectMode) {
    case 1:
      for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
        const int sum = P[p - 1] + P[p] + P[p + 1] + P[p - 320] + P[p + 320];
        P[p] = static_cast<uint8_t>(fifth[sum]);
      }
      break;
    case 2:
      for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
        const int sum = P[p - 1] + P[p] + P[p + 1] + P[p - 320] + P[p + 320] + P[p - 319] +
                        P[p + 319] + P[p - 321] + P[p + 321];
        P[p] = static_cast<uint8_t>(sum / 9);
      }
      break;
    case 3:
      // Noise of up to five shades on the mean: the brightest pixels can
      // pass 255 and come back dark.
      for (int32_t p = FILTER_FIRST; p <= FILTER_LAST; ++p) {
        const float r = pc::Rnd();
        const int sum = P[p - 1] + P[p] + P[p + 1] + P[p - 320] + P[p + 320];
        const long double noisy = static_cast<long double>(fifth[sum]) + static_cast<long double>(r) * 5;
        P[p] = static_cast<uint8_t>(RoundToInt16(noisy));
      }
      break;
    default:
      break;
  }
}

}  // namespace gleamspin
