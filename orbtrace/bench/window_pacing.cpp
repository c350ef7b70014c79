// orbtrace's frame loop in the window face, in real time, with three spheres
// and no smoothing: held to the retrace rate at the emulated PC's pace, free
// with VGA_SPEED=host (see platform/bench/window_rate.h).
#include "orbtrace/tracer.h"
#include "platform/bench/window_rate.h"

namespace {

// TracerMain up to its frame loop, with three spheres and no smoothing.
void SetUp(orbtrace::Orbtrace& tracer) {
  orbtrace::AllocateFrameImage(tracer);
  orbtrace::FillSquareTable(tracer);
  tracer.sphereCount = 3;
  orbtrace::StartTracing(tracer);
}

}  // namespace

int main(int argc, char** argv) {
  orbtrace::Orbtrace tracer(orbtrace::kOrbtraceBuild);
  return pc::bench::MeasureWindowRate(
      "orbtrace", argc, argv, [&] { SetUp(tracer); }, [&] { orbtrace::ShowNextFrame(tracer); });
}
