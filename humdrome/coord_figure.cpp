// The heart of 84 points that "Coord.bsv" holds for the dot morph.
#include "humdrome/coord_figure.h"

#include <cmath>

namespace humdrome {

namespace {

struct Point {
  double x, y;
};

// The classic heart curve; y grows downward, as on the screen.
Point HeartAt(double t) {
  const double s = std::sin(t);
  const double x = 16.0 * s * s * s;
  const double y = 13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) - std::cos(4 * t);
  return {x, -y};
}

}  // namespace

std::vector<int16_t> MakeCoordFigure() {
  // Sample the curve finely and place the points at equal distances along it,
  // so the balls spread evenly over the outline instead of bunching where
  // the parameter runs slowly.
  constexpr int kSamples = 8400;
  constexpr double kTwoPi = 6.283185307179586;
  std::vector<Point> curve(kSamples + 1);
  std::vector<double> length(kSamples + 1, 0.0);
  for (int i = 0; i <= kSamples; ++i) {
    curve[i] = HeartAt(kTwoPi * i / kSamples);
    if (i > 0) length[i] = length[i - 1] + std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y);
  }
  // The curve spans y from -12 to about 17 (downward); centre it.
  constexpr double kCentreY = 2.5;
  constexpr double kScale = 16.0;  // the curve is 32 units across: about 512
  std::vector<int16_t> words(2 * COORD_FIGURE_POINTS);
  int sample = 0;
  for (int p = 0; p < COORD_FIGURE_POINTS; ++p) {
    const double wanted = length[kSamples] * p / COORD_FIGURE_POINTS;
    while (sample < kSamples && length[sample + 1] < wanted) ++sample;
    const double span = length[sample + 1] - length[sample];
    const double w = span > 0 ? (wanted - length[sample]) / span : 0.0;
    const double x = curve[sample].x + w * (curve[sample + 1].x - curve[sample].x);
    const double y = curve[sample].y + w * (curve[sample + 1].y - curve[sample].y);
    words[p] = static_cast<int16_t>(std::lround(x * kScale));
    words[p + COORD_FIGURE_POINTS] = static_cast<int16_t>(std::lround((y - kCentreY) * kScale));
  }
  return words;
}

}  // namespace humdrome
