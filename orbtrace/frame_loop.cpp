// RunFrames: the frame loop, the smoothing pass and the exit with the rate.
#include <algorithm>
#include <cmath>

#include "orbtrace/tracer.h"

namespace orbtrace {

void MoveSpheres(Orbtrace& tracer) {
  const int count = tracer.sphereCount;
  for (int i = 1; i <= count; ++i) {
    Sphere& sphere = tracer.spheres[static_cast<size_t>(i)];
    const int16_t speed = tracer.sphereSpeed(i);
    const long double angle = static_cast<long double>(sphere.heading) * PI_APPROX / 180;
    const float dx = static_cast<float>(std::cos(angle) * speed);
    const float dy = static_cast<float>(std::sin(angle) * speed);
    sphere.x = static_cast<float>(static_cast<long double>(sphere.x) + dx);
    sphere.y = static_cast<float>(static_cast<long double>(sphere.y) + dy);
    sphere.heading = static_cast<int64_t>(pc::RoundHalfEven(
        static_cast<long double>(sphere.heading) + static_cast<long double>(pc::Rnd()) * 10));
  }
}

// Every sample of the grid in order.  A sample that no sphere's box holds
// draws nothing, so a row is traced only over the columns some box spans,
// and each ray is tested only on the spheres it can meet.
void TraceGrid(Orbtrace& tracer) {
  PrepareSphereTerms(tracer);
  const SampleGrid& grid = tracer.settings.grid;
  const int count = tracer.sphereCount;
  const long columns = grid.xLast - grid.xFirst + 1;
  tracer.rowMask.assign(static_cast<size_t>(columns), 0);
  uint8_t* mask = tracer.rowMask.data();
  for (int y = grid.yFirst; y <= grid.yLast; y += grid.yStep) {
    bool any = false;
    std::fill(mask, mask + columns, 0);
    for (int i = 1; i <= count; ++i) {
      const SphereTerms& terms = tracer.terms[static_cast<size_t>(i)];
      if (y < terms.boxFirstY || y > terms.boxLastY) continue;
      const long first = std::max<long>(terms.boxFirstX, grid.xFirst);
      const long last = std::min<long>(terms.boxLastX, grid.xLast);
      if (first > last) continue;
      std::fill(mask + (first - grid.xFirst), mask + (last - grid.xFirst) + 1, 1);
      any = true;
    }
    if (!any) continue;
    FindRowCandidates(tracer, static_cast<int16_t>(y));
    for (long x = grid.xFirst; x <= grid.xLast; ++x)
      if (mask[x - grid.xFirst])
        TraceBoundedSample(tracer, static_cast<int16_t>(x), static_cast<int16_t>(y), true);
  }
}

void SmoothImage(Orbtrace& tracer) {
  // In place, one run across the row ends: left and upper neighbours are
  // already smoothed when a pixel is.  The left neighbour and the pixel itself
  // are carried from the step before, which wrote the one and read the other.
  uint8_t* pixels = tracer.Pixels();
  unsigned left = pixels[SMOOTH_FIRST - 1];
  unsigned self = pixels[SMOOTH_FIRST];
  for (long p = SMOOTH_FIRST; p <= SMOOTH_LAST; ++p) {
    const unsigned right = pixels[p + 1];
    const unsigned smoothed =
        (left + self + right + pixels[p - FRAME_WIDTH] + pixels[p + FRAME_WIDTH]) / 5;
    pixels[p] = static_cast<uint8_t>(smoothed);
    left = smoothed;
    self = right;
  }
}

float FrameRate(int32_t frames, float startTime, float now) {
  long double elapsed = pc::ClockElapsed(startTime, now);
  // The clock did not step during the run: it lasted less than one step, so
  // the rate is at least the frames of one step.
  if (!(elapsed > 0)) elapsed = 1.0L / pc::kClockTicksPerSecond;
  return static_cast<float>(frames / elapsed);
}

std::string ShowNextFrame(Orbtrace& tracer) {
  tracer.frameImage.Clear();
  MoveSpheres(tracer);
  TraceGrid(tracer);
  if (tracer.antialias != 0) SmoothImage(tracer);
  std::string key = pc::InKey();
  // The clear zeroed the header too.
  tracer.frameImage(0) = 2560;
  tracer.frameImage(1) = FRAME_HEIGHT;
  pc::DrawImageBlock(0, 0, tracer.frameImage.BytesFrom(0));
  tracer.frameCount = pc::Add32(tracer.frameCount, 1);
  return key;
}

void RunFrames(Orbtrace& tracer) {
  // Only a plain Esc ends the loop; extended keys have a zero first.
  while (ShowNextFrame(tracer) != "\x1b") {
  }

  tracer.framesPerSecond = FrameRate(tracer.frameCount, tracer.startTime, pc::Timer());
  pc::PrintReal(tracer.framesPerSecond);
  pc::WaitForKey();
  pc::SetScreenMode(pc::ScreenMode::kText);
  pc::SetTextWidth(80);
}

}  // namespace orbtrace
