// TracerMain: the start-up of the tracer and its random scene.
#include <cctype>

#include "orbtrace/tracer.h"

namespace orbtrace {

void AllocateFrameImage(Orbtrace& tracer) { tracer.frameImage.Allocate(0, 16001); }

void AskQuestions(Orbtrace& tracer) {
  tracer.sphereCount = pc::InputInteger("number of spheres? ", false);
  tracer.answer = pc::InputLine("antialias? y/n  ", false);
  std::string lowered = tracer.answer;
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lowered == "y") tracer.antialias = 1;
}

void AllocateSpheres(Orbtrace& tracer) {
  const long count = tracer.sphereCount;
  // The same stop the runtime's array allocation gives for a bad bound or an
  // array of sphere records past 65,536 bytes.
  if (count < 0 || (count + 1) * SPHERE_RECORD_BYTES > static_cast<long>(pc::kMaxArrayBytes))
    pc::ErrorStop(pc::kSubscriptOutOfRange);
  try {
    tracer.spheres.assign(static_cast<size_t>(count) + 1, Sphere{});
    tracer.terms.assign(static_cast<size_t>(count) + 1, SphereTerms{});
  } catch (const std::bad_alloc&) {
    pc::ErrorStop(pc::kOutOfMemory);
  }
  tracer.sphereSpeed.Allocate(0, count);
}

void WriteGreyPalette() {
  for (int i = 1; i <= 255; ++i) {
    const uint8_t level =
        static_cast<uint8_t>(pc::ToInt16(static_cast<long double>(i) / GREY_RAMP_DIVISOR));
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, level);
    pc::OutPort(pc::kDacDataPort, level);
    pc::OutPort(pc::kDacDataPort, level);
  }
}

void CreateSpheres(Orbtrace& tracer) {
  const int16_t count = tracer.sphereCount;
  for (int i = 1; i <= count; ++i) {
    // The clock reseeds the upper 16 bits only; the low byte runs on, so
    // spheres made within one clock step repeat every 32.
    pc::RandomizeFromClock();
    // Each draw in its own statement: the order of the draws is the scene.
    const long double r1 = pc::Rnd();
    const long double r2 = pc::Rnd();
    const long double r3 = pc::Rnd();
    const long double r4 = pc::Rnd();
    const long double r5 = pc::Rnd();
    const long double r6 = pc::Rnd();
    const long double r7 = pc::Rnd();
    const long double r8 = pc::Rnd();
    Sphere& sphere = tracer.spheres[static_cast<size_t>(i)];
    sphere.x = static_cast<float>(r1 * 70 - r2 * 70);
    sphere.y = static_cast<float>(r3 * 47 - r4 * 47);
    sphere.z = static_cast<float>(r5 * 15);
    sphere.radius = static_cast<float>(r6 * tracer.settings.radiusRange + 20);
    int16_t speed = pc::ToInt16(r7 * 5 - r8 * 5);
    if (speed == 0) speed = 1;
    tracer.sphereSpeed(i) = speed;
  }
}

void StartTracing(Orbtrace& tracer) {
  if (tracer.settings.middleTerm == MiddleTerm::kTableSums) {
    FillZTable(tracer);
    FillProductTable(tracer);
  }
  AllocateSpheres(tracer);
  tracer.shadeScale = tracer.settings.shadeScale;
  tracer.shadeBase = tracer.settings.shadeBase;

  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  // Each pixel row four scan lines tall: rows 0..99 fill the display.
  pc::OutPort(pc::kCrtcIndexPort, pc::kCrtcMaxScanLine);
  pc::OutPort(pc::kCrtcDataPort, CRTC_MAX_SCAN_LINE);
  pc::SetTextColour(240);
  pc::PrintText("TRACING!");
  WriteGreyPalette();

  CreateSpheres(tracer);
  tracer.lightPosition = tracer.settings.lightPosition;
  tracer.eyePosition = {0, 0, EYE_Z};
}

void TracerMain(Orbtrace& tracer) {
  AllocateFrameImage(tracer);
  FillSquareTable(tracer);
  AskQuestions(tracer);
  StartTracing(tracer);
  tracer.startTime = pc::Timer();
  RunFrames(tracer);
}

}  // namespace orbtrace
