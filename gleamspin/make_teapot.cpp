// Writes "teapot.plg": a teapot (body, lid, knob, spout and handle) as a
// triangle-only PLG model the spinner reads.
//
//   make_teapot <output file>
//
// The body, lid and knob are one surface of revolution; the spout and the
// handle are tubes swept along curves, their inner ends sunk just inside the
// body.  Every face is wound so that (b - a) x (c - a) points out of the
// model, which is what the spinner's back-face test and its light expect.  The
// model is centred on its bounding sphere and sized so that, once the
// spinner divides it by 4.5 and turns it any way, its perspective view stays
// inside the picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Unit(Vec a) { return (1.0 / Length(a)) * a; }

constexpr double kPi = 3.14159265358979323846;

// Model space as the spinner sees it: x to the right, y down, z away from the
// eye.  The teapot is built with h upward, so a point (x, h, z) is (x, -h, z).
Vec Upright(double x, double h, double z) { return {x, -h, z}; }

struct Model {
  std::vector<Vec> vertices;
  std::vector<Vec> outward;  // a rough outward direction at each vertex
  struct Face {
    int a, b, c;
  };
  std::vector<Face> faces;

  int Add(Vec p, Vec out) {
    vertices.push_back(p);
    outward.push_back(out);
    return static_cast<int>(vertices.size()) - 1;
  }
  // A triangle wound to face out, judged against its corners' outward hints.
  void Triangle(int a, int b, int c) {
    const Vec n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    const Vec hint = outward[a] + outward[b] + outward[c];
    if (Dot(n, hint) < 0)
      faces.push_back({a, c, b});
    else
      faces.push_back({a, b, c});
  }
  void Quad(int a, int b, int c, int d) {  // a-b-c-d around the quad
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

// Body, lid and knob: the profile (radius, height) from the bottom to the
// top, turned about the vertical axis.
void AddBody(Model& m, int segments) {
  struct RH {
    double r, h;
  };
  const std::vector<RH> profile = {
      {0.00, 0.00},                                            // bottom centre
      {0.56, 0.00}, {0.80, 0.07}, {0.95, 0.24}, {1.00, 0.44},  // belly
      {0.96, 0.64}, {0.84, 0.81}, {0.68, 0.93},                // shoulder, rim
      {0.56, 0.99}, {0.38, 1.08},                              // lid
      {0.11, 1.13}, {0.16, 1.20},                              // knob
      {0.00, 1.28},                                            // top centre
  };
  const int n = static_cast<int>(profile.size());
  // The outward normal of the profile at each point, from its neighbours.
  std::vector<RH> normal(n);
  for (int k = 0; k < n; ++k) {
    const RH prev = profile[k == 0 ? 0 : k - 1];
    const RH next = profile[k == n - 1 ? n - 1 : k + 1];
    double dr = next.r - prev.r, dh = next.h - prev.h;
    if (k == 0) dr = 1, dh = 0;
    if (k == n - 1) dr = -1, dh = 0;
    const double len = std::hypot(dr, dh);
    normal[k] = {dh / len, -dr / len};
  }
  const int bottom = m.Add(Upright(0, profile[0].h, 0), Upright(0, -1, 0));
  std::vector<std::vector<int>> ring(n);
  for (int k = 1; k < n - 1; ++k) {
    for (int s = 0; s < segments; ++s) {
      const double a = 2 * kPi * s / segments;
      const double c = std::cos(a), sn = std::sin(a);
      ring[k].push_back(m.Add(Upright(profile[k].r * c, profile[k].h, profile[k].r * sn),
                              Upright(normal[k].r * c, normal[k].h, normal[k].r * sn)));
    }
  }
  const int top = m.Add(Upright(0, profile[n - 1].h, 0), Upright(0, 1, 0));
  for (int s = 0; s < segments; ++s) {
    const int t = (s + 1) % segments;
    m.Triangle(bottom, ring[1][s], ring[1][t]);
    for (int k = 1; k < n - 2; ++k) m.Quad(ring[k][s], ring[k][t], ring[k + 1][t], ring[k + 1][s]);
    m.Triangle(top, ring[n - 2][t], ring[n - 2][s]);
  }
}

// A point on a cubic Bezier curve in the upright x-h plane, and its tangent.
struct Curve {
  double x[4], h[4];
  Vec At(double t) const {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return Upright(b0 * x[0] + b1 * x[1] + b2 * x[2] + b3 * x[3],
                   b0 * h[0] + b1 * h[1] + b2 * h[2] + b3 * h[3], 0);
  }
  Vec Tangent(double t) const {
    const double e = 1e-4;
    return Unit(At(std::min(1.0, t + e)) - At(std::max(0.0, t - e)));
  }
};

// A tube along `curve`: `rings` cross-sections of `sides` corners, each an
// ellipse of half-width `wide(t)` across the curve's plane and `thick(t)` in
// it.  Returns the corners of the last ring (for a cap).
template <class Wide, class Thick>
std::vector<int> AddTube(Model& m, const Curve& curve, int rings, int sides, Wide wide, Thick thick) {
  const Vec across{0, 0, 1};
  std::vector<std::vector<int>> ring(rings);
  for (int k = 0; k < rings; ++k) {
    const double t = static_cast<double>(k) / (rings - 1);
    const Vec centre = curve.At(t);
    const Vec tangent = curve.Tangent(t);
    const Vec inPlane = Unit(Cross(across, tangent));
    for (int s = 0; s < sides; ++s) {
      const double a = 2 * kPi * s / sides;
      const Vec offset = (thick(t) * std::cos(a)) * inPlane + (wide(t) * std::sin(a)) * across;
      ring[k].push_back(m.Add(centre + offset, offset));
    }
  }
  for (int k = 0; k + 1 < rings; ++k) {
    for (int s = 0; s < sides; ++s) {
      const int t = (s + 1) % sides;
      m.Quad(ring[k][s], ring[k][t], ring[k + 1][t], ring[k + 1][s]);
    }
  }
  return ring[rings - 1];
}

// The spout's mouth: a shallow funnel into the tube, read as its opening.
void AddMouth(Model& m, const Curve& curve, const std::vector<int>& rim, double depth) {
  const Vec tangent = curve.Tangent(1.0);
  const int centre = m.Add(curve.At(1.0) - depth * tangent, tangent);
  const int sides = static_cast<int>(rim.size());
  for (int s = 0; s < sides; ++s) m.Triangle(centre, rim[s], rim[(s + 1) % sides]);
}

// The spinner orders faces by depth with a pass that leaves its nearer half
// only roughly sorted, close to the file's order, and draws from the near
// end: the faces it shows are drawn much in the file's order.  The body comes
// first, so that a spout or handle in front of it is drawn over it.
Model BuildTeapot() {
  Model m;
  AddBody(m, 14);

  const Curve spout{{0.78, 1.32, 1.42, 1.74}, {0.30, 0.28, 0.84, 1.07}};
  const std::vector<int> mouth = AddTube(
      m, spout, 5, 8, [](double t) { return 0.23 - 0.14 * t; },
      [](double t) { return 0.23 - 0.14 * t; });
  AddMouth(m, spout, mouth, 0.05);

  const Curve handle{{-0.74, -1.55, -1.58, -0.90}, {0.86, 1.02, 0.22, 0.27}};
  AddTube(
      m, handle, 8, 8, [](double) { return 0.12; }, [](double) { return 0.07; });
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_teapot <output file>\n");
    return 2;
  }
  const Model m = BuildTeapot();

  // Centre on the bounding sphere (Ritter's estimate, refined) and size it:
  // the spinner divides by 4.5, and a radius of 95 pixels after that keeps
  // every turned, projected corner within rows 1 to 198.
  Vec lo = m.vertices[0], hi = m.vertices[0];
  for (const Vec& v : m.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  Vec centre = 0.5 * (lo + hi);
  double radius = 0;
  for (int pass = 0; pass < 200; ++pass) {
    size_t far = 0;
    radius = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      const double d = Length(m.vertices[i] - centre);
      if (d > radius) radius = d, far = i;
    }
    centre = centre + (0.02 / (1 + pass * 0.05)) * (m.vertices[far] - centre);
  }
  radius = 0;
  for (const Vec& v : m.vertices) radius = std::max(radius, Length(v - centre));
  const double kScaleDivisor = 4.5, kSphereRadius = 95.0;
  const double scale = kSphereRadius * kScaleDivisor / radius;

  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "teapot %zu %zu\n", m.vertices.size(), m.faces.size());
  for (const Vec& v : m.vertices) {
    const Vec p = scale * (v - centre);
    std::fprintf(out, "%ld %ld %ld\n", std::lround(p.x), std::lround(p.y), std::lround(p.z));
  }
  for (const Model::Face& f : m.faces) std::fprintf(out, "12 3 %d %d %d\n", f.a, f.b, f.c);
  const bool ok = std::fclose(out) == 0;
  if (m.vertices.size() > 500 || m.faces.size() > 500) {
    std::fprintf(stderr, "make_teapot: %zu vertices, %zu faces: over the limit of 500\n",
                 m.vertices.size(), m.faces.size());
    return 1;
  }
  return ok ? 0 : 1;
}
