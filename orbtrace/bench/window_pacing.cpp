// orbtrace's frame loop in the window face, in real time, with three spheres
// and no smoothing: held to the retrace rate at the emulated PC's pace, free
// with VGA_SPEED=host (see platform/bench/window_rate.h).
#include "orbtrace/tracer.h"
#include "platform/bench/window_rate.h"

namespace {

// TracerMain up to its frame loop, with the answers given.
void SetUp(orbtrace::Orbtrace& tracer) {
  using namespace orbtrace;
  AllocateFrameImage(tracer);
  FillSquareTable(tracer);
  tracer.sphereCount = 3;
  if (tracer.settings.middleTerm == MiddleTerm::kTableSums) {
    FillZTable(tracer);
    FillProductTable(tracer);
  }
  AllocateSpheres(tracer);
  tracer.shadeScale = tracer.settings.shadeScale;
  tracer.shadeBase = tracer.settings.shadeBase;
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::OutPort(pc::kCrtcIndexPort, pc::kCrtcMaxScanLine);
  pc::OutPort(pc::kCrtcDataPort, CRTC_MAX_SCAN_LINE);
  WriteGreyPalette();
  CreateSpheres(tracer);
  tracer.lightPosition = tracer.settings.lightPosition;
  tracer.eyePosition = {0, 0, EYE_Z};
}

}  // namespace

int main(int argc, char** argv) {
  orbtrace::Orbtrace tracer(orbtrace::kOrbtraceBuild);
  return pc::bench::MeasureWindowRate(
      "orbtrace", argc, argv, [&] { SetUp(tracer); }, [&] { orbtrace::ShowNextFrame(tracer); });
}
