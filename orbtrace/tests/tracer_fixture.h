// A tracer of either build with its tables filled and a scene given by hand.
#pragma once

#include <memory>
#include <vector>

#include "orbtrace/tracer.h"

namespace orbtrace::testing {

// Builds the tracer in dependency order, tables, then spheres, then the terms derived from both,
// so a test can trace or plot single samples without the questions or frame loop.
inline std::unique_ptr<Orbtrace> MakeTracer(const BuildSettings& build,
                                            const std::vector<Sphere>& scene) {
  auto tracer = std::make_unique<Orbtrace>(build);
  AllocateFrameImage(*tracer);
  FillSquareTable(*tracer);
  if (build.middleTerm == MiddleTerm::kTableSums) {
    FillZTable(*tracer);
    FillProductTable(*tracer);
  }
  tracer->sphereCount = static_cast<int16_t>(scene.size());
  // Sized from sphereCount, which must therefore be set first; spheres count from 1.
  AllocateSpheres(*tracer);
  for (size_t i = 0; i < scene.size(); ++i) {
    tracer->spheres[i + 1] = scene[i];
    tracer->sphereSpeed(static_cast<long>(i) + 1) = 1;
  }
  tracer->shadeScale = build.shadeScale;
  tracer->shadeBase = build.shadeBase;
  tracer->lightPosition = build.lightPosition;
  tracer->eyePosition = {0, 0, EYE_Z};
  // Must come last, since it reads the filled tables and the spheres' positions.
  PrepareSphereTerms(*tracer);
  return tracer;
}

// Takes frame coordinates: sample (-9, 0) lands at column 2 x -9 + 160 = 142, row 50.
inline uint8_t Pixel(Orbtrace& tracer, int column, int row) {
  return tracer.Pixels()[FRAME_WIDTH * row + column];
}

inline Sphere MakeSphere(float x, float y, float z, float radius) {
  Sphere s;
  s.x = x;
  s.y = y;
  s.z = z;
  s.radius = radius;
  return s;
}

}  // namespace orbtrace::testing
