// Scene set-up: the turn tables of the ground plane, the light, the model
// with its normals, the degree and offset tables, and the palette.
#include <cmath>

#include "gleamspin/gleamspin.h"

namespace gleamspin {

using LD = long double;

// Both loops include their upper bound, so an angle index equal to TURN_STEPS still has an entry.
// The angle is narrowed to float before the sine and cosine are taken; skipping that step can
// change the last bits of the tables.
void BuildTurnTables(Gleamspin& g) {
  for (int i = 0; i <= TURN_STEPS; ++i) {
    const float t = static_cast<float>(static_cast<LD>(i) * TURN_STEP_ANGLE);
    g.sinTurn(i) = static_cast<float>(sinl(t));
    g.cosTurn(i) = static_cast<float>(cosl(t));
  }
  // Both edges of the view, 160 steps either side of its centre.
  for (int i = 0; i <= 160; ++i) {
    // Cosine is even, so one secant serves both sides: i = 0 writes entry 160 twice with 1, and i
    // = 160 fills entries 0 and 320.
    const float t = static_cast<float>(static_cast<LD>(i) * TURN_STEP_ANGLE);
    const float secant = static_cast<float>(1.0L / cosl(t));
    g.secantTable(160 + i) = secant;
    g.secantTable(160 - i) = secant;
  }
}

// Face normals come first because the vertex pass averages them. Each is the cross product of the
// edges a-b and a-c: edges (10,0,0) and (0,10,0) give (0,0,100), then (0,0,1). Swapping two
// corners flips the sign. Products and differences wrap at 16 bits, so the points must already be
// scaled down.
void ComputeNormals(Gleamspin& g) {
  for (int f = 1; f <= g.faceCount; ++f) {
    const FaceCorners& c = g.faceIndex(f);
    const Point3i& a = g.modelVertex(c.a);
    const Point3i& b = g.modelVertex(c.b);
    const Point3i& d = g.modelVertex(c.c);
    const int16_t e1x = pc::Sub16(b.x, a.x), e1y = pc::Sub16(b.y, a.y), e1z = pc::Sub16(b.z, a.z);
    const int16_t e2x = pc::Sub16(d.x, a.x), e2y = pc::Sub16(d.y, a.y), e2z = pc::Sub16(d.z, a.z);
    const float nx = pc::Sub16(pc::Mul16(e1y, e2z), pc::Mul16(e1z, e2y));
    const float ny = pc::Sub16(pc::Mul16(e1z, e2x), pc::Mul16(e1x, e2z));
    const float nz = pc::Sub16(pc::Mul16(e1x, e2y), pc::Mul16(e1y, e2x));
    const float length = static_cast<float>(
        sqrtl(static_cast<LD>(nx) * nx + static_cast<LD>(ny) * ny + static_cast<LD>(nz) * nz));
    // Three corners on one line have no direction: their face shades as if
    // it were edge-on to the light, never as a NaN.
    if (length == 0) {
      g.faceNormal(f) = Point3f{};
      continue;
    }
    g.faceNormal(f) = Point3f{static_cast<float>(nx / static_cast<LD>(length)),
                              static_cast<float>(ny / static_cast<LD>(length)),
                              static_cast<float>(nz / static_cast<LD>(length))};
  }
  // Scans every face for every vertex. A face counts once even if it names the vertex twice. The
  // mean is not brought back to length 1: (1,0,0) and (0,1,0) give (0.5,0.5,0), which weakens the
  // light term in VertexShade.
  for (int v = 1; v <= g.vertexCount; ++v) {
    float sx = 0, sy = 0, sz = 0;
    int count = 0;
    for (int f = 1; f <= g.faceCount; ++f) {
      const FaceCorners& c = g.faceIndex(f);
      if (c.a != v && c.b != v && c.c != v) continue;
      const Point3f& n = g.faceNormal(f);
      sx = static_cast<float>(static_cast<LD>(sx) + n.x);
      sy = static_cast<float>(static_cast<LD>(sy) + n.y);
      sz = static_cast<float>(static_cast<LD>(sz) + n.z);
      ++count;
    }
    // A vertex that no face uses is never drawn; it keeps a zero normal.
    if (count == 0) {
      g.vertexNormal(v) = Point3f{};
      continue;
    }
    g.vertexNormal(v) = Point3f{static_cast<float>(static_cast<LD>(sx) / count),
                                static_cast<float>(static_cast<LD>(sy) / count),
                                static_cast<float>(static_cast<LD>(sz) / count)};
  }
}

// Each entry takes its index, then red, green and blue, in that order. VGA components run from 0
// to 63, and the divisors keep within that: entry 255 becomes 25, 32, 63.
void WritePalette() {
  pc::OutPort(pc::kDacWriteIndexPort, 0);
  pc::OutPort(pc::kDacDataPort, 0);
  pc::OutPort(pc::kDacDataPort, 0);
  pc::OutPort(pc::kDacDataPort, 0);
  // The model's blue ramp.
  for (float i = 32; i <= 255; i = i + 1) {
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(pc::ToInt16(static_cast<LD>(i) / 10.05f)));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(pc::ToInt16(static_cast<LD>(i) / 8.05f)));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(pc::ToInt16(static_cast<LD>(i) / 4.05f)));
  }
  // The ground's dark green-blue ramp.
  for (float i = 1; i <= 31; i = i + 1) {
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(i));
    pc::OutPort(pc::kDacDataPort, 0);
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(pc::ToInt16(static_cast<LD>(i) / 1.05f)));
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(pc::ToInt16(static_cast<LD>(i) / 2.05f)));
  }
}

void InitScene(Gleamspin& g) {
  g.viewDistance = VIEW_DISTANCE;
  g.lightVector[0] = -10;
  g.lightVector[1] = -50;
  g.lightVector[2] = -80;
  // 100 + 2500 + 6400 = 9000 fits 16 bits. A longer vector could wrap to a negative sum, whose
  // root is NaN.
  const int16_t sumOfSquares =
      pc::Add16(pc::Add16(pc::Mul16(g.lightVector[0], g.lightVector[0]),
                          pc::Mul16(g.lightVector[1], g.lightVector[1])),
                pc::Mul16(g.lightVector[2], g.lightVector[2]));
  const float length = static_cast<float>(sqrtl(static_cast<LD>(sumOfSquares)));
  for (int k = 0; k < 3; ++k) {
    g.lightDir[k] = static_cast<float>(static_cast<LD>(g.lightVector[k]) / length);
  }

  LoadPlgModel(g, MODEL_FILE_NAME);

  // Scales in place and rounds to whole units, so it must run once per load and before
  // ComputeNormals, which works on the rounded points.
  for (int v = 1; v <= g.vertexCount; ++v) {
    Point3i& p = g.modelVertex(v);
    p.x = pc::ToInt16(static_cast<LD>(p.x) / MODEL_SCALE_DIVISOR);
    p.y = pc::ToInt16(static_cast<LD>(p.y) / MODEL_SCALE_DIVISOR);
    p.z = pc::ToInt16(static_cast<LD>(p.z) / MODEL_SCALE_DIVISOR);
  }

  ComputeNormals(g);

  for (int i = 0; i <= 720; ++i) {
    const LD radians = static_cast<LD>(i) * PI_APPROX / 180;
    g.sineTable(i) = static_cast<float>(sinl(radians));
    g.cosineTable(i) = static_cast<float>(cosl(radians));
  }
  // Indexed by a sum of five pixels, at most 5 x 255 = 1275. Rounds to nearest: 2 gives 0, 3 gives
  // 1.
  for (int i = 0; i <= 2000; ++i) g.fifthTable(i) = pc::ToInt16(static_cast<LD>(i) / 5);
  // The last entry, 32000, still fits int16_t; from 328 on the product would not.
  for (int i = 0; i <= 320; ++i) g.times100(i) = static_cast<int16_t>(100 * i);
  for (int i = 0; i <= 200; ++i) g.rowOffset(i) = 320 * i;

  // A VGA mode set loads default colours, so the palette is written after it.
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  WritePalette();
}

}  // namespace gleamspin
