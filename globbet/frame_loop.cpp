// The program's main routine and its retrace-paced frame loop.
#include <cmath>

#include "globbet/globbet.h"

namespace globbet {

void MoveBlob(Blob& blob) {
  blob.heading = pc::Add16(blob.heading, blob.turn);
  // Two draws, in this order: the turn drifts one step along 1, 2, 3, 4 most
  // of the time, two steps or none now and then.
  const float r1 = pc::Rnd();
  const float r2 = pc::Rnd();
  blob.turn = static_cast<int16_t>(
      (pc::ToInt32(fabsl(static_cast<long double>(blob.turn) + (static_cast<long double>(r1) - r2))) & 3) +
      1);
  const float angle = static_cast<float>(static_cast<long double>(blob.heading) * PI_APPROX / 180);
  blob.x = pc::ToInt16(static_cast<long double>(blob.x) + cosl(angle) * BLOB_STEP);
  blob.y = pc::ToInt16(static_cast<long double>(blob.y) + sinl(angle) * BLOB_STEP);
}

void ComposeFrame(Globbet& globbet) {
  globbet.screenImage.Clear();
  for (int i = 1; i <= BLOB_COUNT; ++i) {
    Blob& blob = globbet.blobs(i);
    MoveBlob(blob);
    const int16_t x = blob.x;
    const int16_t y = blob.y;
    DrawBlob(globbet, x, y, globbet.blobSprite);
  }
  globbet.screenImage(0) = 2560;
  globbet.screenImage(1) = 200;
}

bool ShowFrame(Globbet& globbet) {
  pc::WaitRetraceSet();
  pc::DrawImageBlock(0, 0, globbet.screenImage.BytesFrom(0));
  ++globbet.frameCount;
  if (!pc::InKey().empty()) return true;
  // One frame a retrace.  The retrace lasts some 64 microseconds, and this
  // machine composes a frame in less: the next frame would find the bit still
  // set and go on at once, two or three frames would share one retrace, and
  // the blobs would race at twice their speed and judder.  So the retrace
  // that showed this frame runs out before the next one is composed; a frame
  // that takes longer than a retrace still goes on at once when it finds one
  // under way.
  pc::WaitRetraceClear();
  return false;
}

// A run shorter than one clock step shows no time elapsed at all; the rate
// is then taken over one step, which can only understate it.
void ReportFrameRate(Globbet& globbet) {
  long double elapsed = pc::ClockElapsed(globbet.startTime, pc::Timer());
  if (elapsed <= 0) elapsed = 1.0L / pc::kClockTicksPerSecond;
  globbet.framesPerSecond = pc::ToInt16(static_cast<long double>(globbet.frameCount) / elapsed);
  pc::SetTextColour(255);
  pc::PrintInteger(globbet.framesPerSecond, true);
}

void BlobMain() {
  Globbet globbet;
  StartBlobs(globbet);
  do {
    ComposeFrame(globbet);
  } while (!ShowFrame(globbet));
  ReportFrameRate(globbet);
  pc::WaitForKey();
  // No mode switch: the runner's restore of the start-up mode brings the
  // text screen back.
}

}  // namespace globbet
